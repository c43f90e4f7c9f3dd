// The JVM test's window into the library: natives of
// org.episode.host.test.Probe that call the system's wrappers by name, make
// host calls straight through the installed runtime, and report what the
// engine heard (custom events, touches, keys, samples, video events, log
// lines). It links the host library rather than the static libraries, so it
// sees the very engine, runtime and wrappers that the host classes talk to.
//
// Texts go back to Java as raw UTF-8 bytes, never through the library's own
// converter, so that a fault in the converter cannot hide behind a matching
// fault on the way back.

#include "engine/app/ApplicationDelegate.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/event/Accelerometer.h"
#include "engine/event/EventAcceleration.h"
#include "engine/event/EventCustom.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventKeyboard.h"
#include "engine/event/EventListenerAcceleration.h"
#include "engine/event/EventListenerKeyboard.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/event/Touch.h"
#include "engine/platform/HostRuntime.h"
#include "engine/render/OffscreenGlContext.h"
#include "engine/render/Renderer.h"
#include "engine/res/Image.h"
#include "engine/ui/VideoPlayer.h"
#include "host/HostBridge.h"
#include "host/HostEvents.h"
#include "host/HostNatives.h"
#include "host/ZYWebView.h"
#include "hosts/jvm/EngineBridge.h"
#include "hosts/jvm/JniHostRuntime.h"

#include <jni.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

// Filled by the delegate and by the listeners that `listen` and `makeVideoWidget` install, and
// emptied by `takeHeard`. There is no lock, so recording and taking belong on one thread.
std::vector<std::string> g_heard;

void hear(std::string line) { g_heard.push_back(std::move(line)); }

// An application that only says what happened to it.
class HeardDelegate : public engine::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override {
        hear("app launched");
        return true;
    }
    void applicationDidEnterBackground() override { hear("app background"); }
    void applicationWillEnterForeground() override { hear("app foreground"); }
};
// Stays empty until `captureLog` installs the sink that fills it; `takeLog` empties it. Like the
// list above it has no lock.
std::vector<std::string> g_log;
// Holds one reference count of its own from `makeVideoWidget` until `dropVideoWidget`, and is null
// outside that span.
engine::VideoPlayer* g_video = nullptr;

// The GL side of a device, off-screen: its context, and the renderer that
// draws the app into it when a picture is asked for.
std::unique_ptr<engine::OffscreenGlContext> g_context;
// Declared after the context on purpose of order: statics are destroyed in reverse, so at exit the
// renderer goes while its context still exists.
std::unique_ptr<engine::Renderer> g_renderer;

// --- Java values ------------------------------------------------------------

jclass findClass(JNIEnv* env, const char* name) { return env->FindClass(name); }

bool isA(JNIEnv* env, jobject value, const char* cls) {
    jclass c = findClass(env, cls);
    // JNI's IsInstanceOf answers true for a null reference whatever the class, so null is ruled
    // out first and counts as no type at all.
    const bool is = value != nullptr && env->IsInstanceOf(value, c);
    env->DeleteLocalRef(c);
    return is;
}

std::string bytesToString(JNIEnv* env, jbyteArray bytes) {
    const jsize n = env->GetArrayLength(bytes);
    std::string out(static_cast<std::size_t>(n), '\0');
    // The region call copies straight into the string, so there are no array elements to give back
    // afterwards. Java's signed bytes keep their bits: -61 arrives as 0xC3.
    env->GetByteArrayRegion(bytes, 0, n, reinterpret_cast<jbyte*>(out.data()));
    return out;
}

jbyteArray toBytes(JNIEnv* env, const std::string& text) {
    jbyteArray bytes = env->NewByteArray(static_cast<jsize>(text.size()));
    // The length comes from size(), not from a terminator, so a NUL inside the text crosses like
    // any other byte.
    env->SetByteArrayRegion(bytes, 0, static_cast<jsize>(text.size()),
                            reinterpret_cast<const jbyte*>(text.data()));
    return bytes;
}

// Only for the probe's own ASCII texts (names, log lines, event records).
jobjectArray toStrings(JNIEnv* env, const std::vector<std::string>& lines) {
    jclass stringClass = findClass(env, "java/lang/String");
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(lines.size()), stringClass, nullptr);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        jstring line = env->NewStringUTF(lines[i].c_str());
        env->SetObjectArrayElement(array, static_cast<jsize>(i), line);
        // The array now keeps the string alive. Without this, a long log would hold one local
        // reference per line until the native returns.
        env->DeleteLocalRef(line);
    }
    env->DeleteLocalRef(stringClass);
    return array;
}

// Calls the class's static valueOf. `signature` must take the one primitive whose member is set in
// `value`, and name the boxed type as its result; the address of that single jvalue serves as the
// argument array.
jobject box(JNIEnv* env, const char* cls, const char* signature, jvalue value) {
    jclass c = findClass(env, cls);
    jmethodID valueOf = env->GetStaticMethodID(c, "valueOf", signature);
    jobject boxed = env->CallStaticObjectMethodA(c, valueOf, &value);
    (void)env->ExceptionCheck();  // valueOf throws nothing; the checked VM wants the question asked
    env->DeleteLocalRef(c);
    return boxed;
}

jobject boxBool(JNIEnv* env, bool b) {
    jvalue v;
    v.z = b ? JNI_TRUE : JNI_FALSE;
    return box(env, "java/lang/Boolean", "(Z)Ljava/lang/Boolean;", v);
}

jobject boxInt(JNIEnv* env, int i) {
    jvalue v;
    v.i = i;
    return box(env, "java/lang/Integer", "(I)Ljava/lang/Integer;", v);
}

jobject boxFloat(JNIEnv* env, float f) {
    jvalue v;
    v.f = f;
    return box(env, "java/lang/Float", "(F)Ljava/lang/Float;", v);
}

// The arguments of one probe call: Integer, Float, Boolean, byte[] (a UTF-8
// text) or null (a null text).
class ProbeArgs {
public:
    // Keeps the caller's environment and local array reference as they are, so the object must
    // stay on this thread and within the current native call.
    ProbeArgs(JNIEnv* env, jobjectArray array) : env_(env), array_(array) {}

    // A null array counts as empty. `repeat` relies on this: with no array, integer and real
    // answer 0, boolean answers false and text answers nothing.
    [[nodiscard]] jsize size() const { return array_ == nullptr ? 0 : env_->GetArrayLength(array_); }

    [[nodiscard]] int integer(jsize i) const {
        return unbox<jint>(i, "java/lang/Integer", "intValue", "()I");
    }
    [[nodiscard]] float real(jsize i) const {
        return unbox<jfloat>(i, "java/lang/Float", "floatValue", "()F");
    }
    [[nodiscard]] bool boolean(jsize i) const {
        return unbox<jboolean>(i, "java/lang/Boolean", "booleanValue", "()Z") != JNI_FALSE;
    }
    // A position past the end and a null element give the same answer, nothing, which `cText` then
    // passes to a wrapper as a null pointer. Any other element must be a byte[], since the cast
    // below is not checked.
    [[nodiscard]] std::optional<std::string> text(jsize i) const {
        if (i >= size()) {
            return std::nullopt;
        }
        jobject value = env_->GetObjectArrayElement(array_, i);
        if (value == nullptr) {
            return std::nullopt;
        }
        std::string out = bytesToString(env_, static_cast<jbyteArray>(value));
        env_->DeleteLocalRef(value);
        return out;
    }

    // Picks the engine type from the Java type of the element. The boxed types are tested first
    // because `text` treats whatever remains as a byte[]. A null element keeps the starting value
    // and so crosses as a null object, not as a text. Unlike the other accessors this one does not
    // check the index.
    [[nodiscard]] engine::HostValue hostValue(jsize i) const {
        jobject value = env_->GetObjectArrayElement(array_, i);
        engine::HostValue out = engine::HostValue::object(engine::HostObject{});
        if (isA(env_, value, "java/lang/Integer")) {
            out = engine::HostValue::integer(integer(i));
        } else if (isA(env_, value, "java/lang/Float")) {
            out = engine::HostValue::real(real(i));
        } else if (isA(env_, value, "java/lang/Boolean")) {
            out = engine::HostValue::boolean(boolean(i));
        } else if (value != nullptr) {
            // The element is known to be there and not null, so the optional holds a text.
            out = engine::HostValue::text(*text(i));
        }
        env_->DeleteLocalRef(value);
        return out;
    }

private:
    template <class T>
    T unbox(jsize i, const char* cls, const char* method, const char* signature) const {
        // A missing argument becomes zero or false. One that is present must be a non-null
        // instance of `cls`, as the method is called on it directly.
        if (i >= size()) {
            return T{};
        }
        jobject value = env_->GetObjectArrayElement(array_, i);
        jclass c = findClass(env_, cls);
        jmethodID id = env_->GetMethodID(c, method, signature);
        T out{};
        // T selects the Call<Type>Method that fits the signature's result; the last branch serves
        // jboolean, the third type in use.
        if constexpr (std::is_same_v<T, jint>) {
            out = env_->CallIntMethod(value, id);
        } else if constexpr (std::is_same_v<T, jfloat>) {
            out = env_->CallFloatMethod(value, id);
        } else {
            out = env_->CallBooleanMethod(value, id);
        }
        (void)env_->ExceptionCheck();  // unboxing throws nothing; the checked VM wants the question asked
        env_->DeleteLocalRef(c);
        env_->DeleteLocalRef(value);
        return out;
    }

    JNIEnv* env_;
    jobjectArray array_;
};

// Null for a void wrapper.
using Wrapper = std::function<jobject(JNIEnv*, const ProbeArgs&)>;

// The pointer reaches into the optional it is given. In the table below that is a temporary, which
// lives until the full expression ends, so the wrapper must be called in the same expression, as
// in `loadInterstitialAd(cText(a.text(0)))`.
const char* cText(const std::optional<std::string>& text) { return text ? text->c_str() : nullptr; }

template <class F>
Wrapper voidCall(F f) {
    // The callable is copied into the lambda, so a table entry owns what it runs. The null answer
    // is what `call` hands to Java and what `repeat` knows not to delete.
    return [f](JNIEnv*, const ProbeArgs& a) -> jobject {
        f(a);
        return nullptr;
    };
}

// A wrapper's text answer from its caller-buffer form, as "length:copied".
jobject bufferText(JNIEnv* env, const ProbeArgs& a, std::size_t (*wrapper)(char*, std::size_t)) {
    const auto capacity = static_cast<std::size_t>(a.integer(0));
    // The '#' filling makes bytes that the wrapper left alone differ from a terminator. One byte
    // more than the stated capacity is allocated, so the vector is never empty, even for capacity
    // 0.
    std::vector<char> buffer(capacity + 1, '#');
    // Capacity 0 passes a null buffer, and the answer is then the length alone: a wrapper that
    // answers 5 gives "5:". For other capacities the copied part is read up to its first NUL.
    const std::size_t length = wrapper(capacity == 0 ? nullptr : buffer.data(), capacity);
    return toBytes(env, std::to_string(length) + ":" + (capacity == 0 ? std::string() : buffer.data()));
}

// A web-view operation on a fresh object, which the pool lets go at the end
// of the next frame (closing the view, as its owner's release would).
template <class F>
Wrapper webViewCall(F f) {
    // The view is created when the entry is called, not when the table is built, so each call
    // works on an object of its own.
    return voidCall([f](const ProbeArgs& a) { f(ZYWebView::create(), a); });
}

// The table behind `call`, `repeat` and `wrapperNames`, built on first use and unchanged
// afterwards. Keys are compared exactly, so isNetworkConnectedJni and isNetworkConnectedJNI are
// two entries. Those ending in "(buffer)" reach an overload of the same function: the parameter
// type of `bufferText` decides which one the address means. Value entries answer an Integer,
// Boolean, Float or byte[].
const std::map<std::string, Wrapper>& wrappers() {
    static const std::map<std::string, Wrapper> table = {
        {"isVoiceDetectedJni",
         [](JNIEnv* env, const ProbeArgs&) { return boxInt(env, isVoiceDetectedJni()); }},
        {"isBeginOfSpeechJni",
         [](JNIEnv* env, const ProbeArgs&) { return boxBool(env, isBeginOfSpeechJni()); }},
        {"isEndOfSpeechJni", [](JNIEnv* env, const ProbeArgs&) { return boxBool(env, isEndOfSpeechJni()); }},
        {"getRMSValueJni", [](JNIEnv* env, const ProbeArgs&) { return boxFloat(env, getRMSValueJni()); }},
        {"showMessageBoxJNI",
         voidCall([](const ProbeArgs& a) { showMessageBoxJNI(cText(a.text(0)), cText(a.text(1))); })},
        {"loadInterstitialAd", voidCall([](const ProbeArgs& a) { loadInterstitialAd(cText(a.text(0))); })},
        {"showInterstitialAd", voidCall([](const ProbeArgs& a) { showInterstitialAd(cText(a.text(0))); })},
        {"loadBannerAd", voidCall([](const ProbeArgs&) { loadBannerAd(); })},
        {"showBannerAdJni",
         voidCall([](const ProbeArgs& a) { showBannerAdJni(a.integer(0), a.integer(1), a.real(2)); })},
        {"hideBannerAdJni", voidCall([](const ProbeArgs&) { hideBannerAdJni(); })},
        {"isPreInterstitialAdLoadedJni",
         [](JNIEnv* env, const ProbeArgs&) { return boxBool(env, isPreInterstitialAdLoadedJni()); }},
        {"isPostInterstitialAdLoadedJni",
         [](JNIEnv* env, const ProbeArgs&) { return boxBool(env, isPostInterstitialAdLoadedJni()); }},
        {"isNetworkConnectedJni",
         [](JNIEnv* env, const ProbeArgs&) { return boxBool(env, isNetworkConnectedJni()); }},
        {"resetVoiceDetectionFlagJni", voidCall([](const ProbeArgs&) { resetVoiceDetectionFlagJni(); })},
        {"isMicPresentJni", [](JNIEnv* env, const ProbeArgs&) { return boxBool(env, isMicPresentJni()); }},
        {"isOldKindleJni", [](JNIEnv* env, const ProbeArgs&) { return boxBool(env, isOldKindleJni()); }},
        {"isResetPrefValues",
         [](JNIEnv* env, const ProbeArgs&) { return boxBool(env, isResetPrefValues()); }},
        {"startVoiceDetection", voidCall([](const ProbeArgs& a) { startVoiceDetection(cText(a.text(0))); })},
        {"getVoiceDetectedJni", voidCall([](const ProbeArgs& a) { getVoiceDetectedJni(cText(a.text(0))); })},
        {"stopListening", voidCall([](const ProbeArgs&) { stopListening(); })},
        {"startAudioRecording", voidCall([](const ProbeArgs&) { startAudioRecording(); })},
        {"stopAudioRecording", voidCall([](const ProbeArgs&) { stopAudioRecording(); })},
        {"isRecordedAudioPresentJni",
         [](JNIEnv* env, const ProbeArgs&) { return boxBool(env, isRecordedAudioPresentJni()); }},
        {"isFrontCameraPresentJni",
         [](JNIEnv* env, const ProbeArgs&) { return boxBool(env, isFrontCameraPresentJni()); }},
        {"createCameraViewJni", voidCall([](const ProbeArgs&) { createCameraViewJni(); })},
        {"removeCameraViewJni", voidCall([](const ProbeArgs&) { removeCameraViewJni(); })},
        {"getVersionNumberJNI",
         [](JNIEnv* env, const ProbeArgs&) { return toBytes(env, getVersionNumberJNI()); }},
        {"getVersionNumberJNI(buffer)",
         [](JNIEnv* env, const ProbeArgs& a) { return bufferText(env, a, &getVersionNumberJNI); }},
        {"isNetworkConnectedJNI",
         [](JNIEnv* env, const ProbeArgs&) { return boxBool(env, isNetworkConnectedJNI()); }},
        {"showExitConformationJNI", voidCall([](const ProbeArgs&) { showExitConformationJNI(); })},
        {"getExternalStorageDirectoryJNI",
         [](JNIEnv* env, const ProbeArgs&) { return toBytes(env, getExternalStorageDirectoryJNI()); }},
        {"getExternalStorageDirectoryJNI(buffer)",
         [](JNIEnv* env, const ProbeArgs& a) { return bufferText(env, a, &getExternalStorageDirectoryJNI); }},
        {"enableOrientationJNI", voidCall([](const ProbeArgs& a) { enableOrientationJNI(a.boolean(0)); })},
        {"logActionEventJni", voidCall([](const ProbeArgs&) { logActionEventJni(); })},
        {"getAPI_LevelJni", [](JNIEnv* env, const ProbeArgs&) { return boxInt(env, getAPI_LevelJni()); }},
        {"ZYWebView.updateURL",
         webViewCall([](ZYWebView* v, const ProbeArgs& a) { v->updateURL(cText(a.text(0))); })},
        {"ZYWebView.updateMoreTolvaryURL",
         webViewCall([](ZYWebView* v, const ProbeArgs&) { v->updateMoreTolvaryURL(); })},
        {"ZYWebView.removeWebView", webViewCall([](ZYWebView* v, const ProbeArgs&) { v->removeWebView(); })},
    };
    return table;
}

std::string number(double value) {
    char buffer[32];
    // %g keeps six significant digits and drops trailing zeros, which gives short, stable records:
    // 160.0 reads "160", and a float 0.1, slightly off once widened to double, still reads "0.1".
    // A large value turns to exponent form, 1234567 to "1.23457e+06".
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

}  // namespace

extern "C" {

JNIEXPORT jobject JNICALL Java_org_episode_host_test_Probe_call(JNIEnv* env, jclass, jstring name,
                                                                jobjectArray args) {
    const char* chars = env->GetStringUTFChars(name, nullptr);
    // Copied before the release, after which the VM may reuse the characters.
    const std::string wrapper = chars;
    env->ReleaseStringUTFChars(name, chars);
    auto found = wrappers().find(wrapper);
    if (found == wrappers().end()) {
        jclass error = findClass(env, "java/lang/IllegalArgumentException");
        // ThrowNew only marks the exception as pending; Java sees it once this native has
        // returned, and the null returned with it is ignored.
        env->ThrowNew(error, ("no wrapper named " + wrapper).c_str());
        return nullptr;
    }
    return found->second(env, ProbeArgs(env, args));
}

JNIEXPORT jobjectArray JNICALL Java_org_episode_host_test_Probe_wrapperNames(JNIEnv* env, jclass) {
    std::vector<std::string> names;
    // The names come out in the map's byte order, where capitals precede small letters: the
    // ZYWebView entries stand before getAPI_LevelJni.
    for (const auto& [name, wrapper] : wrappers()) {
        names.push_back(name);
    }
    return toStrings(env, names);
}

// Many calls of one wrapper within this one native frame: a call that left
// a local reference behind would pile them up here.
JNIEXPORT void JNICALL Java_org_episode_host_test_Probe_repeat(JNIEnv* env, jclass, jstring name,
                                                               jint times) {
    const char* chars = env->GetStringUTFChars(name, nullptr);
    // Looked up while the characters are still held. The reference stays good through the loop
    // because the table is static and does not change.
    const Wrapper& wrapper = wrappers().at(chars);
    env->ReleaseStringUTFChars(name, chars);
    for (jint i = 0; i < times; ++i) {
        // With no argument array each wrapper gets zeros, false and null texts. The answer's own
        // reference is deleted in every round, so whatever piles up comes from inside the wrapper.
        jobject result = wrapper(env, ProbeArgs(env, nullptr));
        if (result != nullptr) {
            env->DeleteLocalRef(result);
        }
    }
}

// A host call straight through the installed runtime, described as the
// engine describes values; an object answer is released at once.
JNIEXPORT jstring JNICALL Java_org_episode_host_test_Probe_callRuntime(JNIEnv* env, jclass, jbyteArray cls,
                                                                       jbyteArray method,
                                                                       jbyteArray signature,
                                                                       jobjectArray args) {
    ProbeArgs probeArgs(env, args);
    engine::HostRuntime::Args hostArgs;
    // The bound matters here, as `hostValue` does not check its index.
    for (jsize i = 0; i < probeArgs.size(); ++i) {
        hostArgs.push_back(probeArgs.hostValue(i));
    }
    engine::HostRuntime* runtime = engine::HostRuntime::current();
    engine::HostValue answer = runtime->callStatic(bytesToString(env, cls), bytesToString(env, method),
                                                   bytesToString(env, signature), hostArgs);
    std::string described = answer.describe();
    if (answer.isObject()) {
        // An object is reduced to one of two fixed words, so the answer does not depend on the
        // handle's value.
        described = answer.objectOr().isNull() ? "null" : "object";
        // Gives the global reference back, so a call made here does not add to the count that
        // `liveObjects` reports.
        runtime->releaseObject(answer.objectOr());
    }
    return env->NewStringUTF(described.c_str());
}

// The same call, made from a thread the VM has never seen; the text answer
// comes back as bytes.
JNIEXPORT jbyteArray JNICALL Java_org_episode_host_test_Probe_versionFromNewThread(JNIEnv* env, jclass) {
    std::string version;
    // The worker takes no `env`, since a JNIEnv belongs to one thread; the wrapper has to obtain
    // its own through the runtime. `version` is captured by reference and read only after the
    // join, which both keeps it alive and makes the write visible here.
    std::thread worker([&version] { version = getVersionNumberJNI(); });
    worker.join();
    return toBytes(env, version);
}

JNIEXPORT jbyteArray JNICALL Java_org_episode_host_test_Probe_greeting(JNIEnv* env, jclass) {
    // The constant itself, byte for byte, without passing through JniText, so it can stand as the
    // expected value for a text that did.
    return toBytes(env, NATIVE_EXAMPLE_GREETING);
}

JNIEXPORT void JNICALL Java_org_episode_host_test_Probe_listen(JNIEnv*, jclass) {
    // Every call adds a fresh set of listeners and nothing here removes them, so one call per
    // process is enough.
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    for (const char* name :
         {HostEvents::EXIT_GAME, HostEvents::FIRST_TIME_LAUNCH, HostEvents::NOTIFICATION_BAR,
          HostEvents::BEGIN_OF_SPEECH, HostEvents::END_OF_SPEECH, HostEvents::VOICE_DETECTED,
          HostEvents::RESET_ACTIVITY_STATE, HostEvents::PLAY_HEAD}) {
        dispatcher->addCustomEventListener(name, [](engine::EventCustom* event) {
            // An event may carry no data, and the record shows the difference: "event NAME"
            // without it, "event NAME=" followed by the text with it, even when that text is
            // empty.
            const std::string* data = event->getUserData();
            hear("event " + event->getEventName() + (data != nullptr ? "=" + *data : std::string()));
        });
    }
    auto* touches = engine::EventListenerTouchOneByOne::create();
    auto where = [](const char* phase, engine::Touch* touch) {
        // A touch with id 0 located at (160, 240) is recorded as "touch-began 0 160 240".
        hear(std::string("touch-") + phase + " " + std::to_string(touch->getId()) + " " +
             number(touch->getLocation().x) + " " + number(touch->getLocation().y));
    };
    touches->onTouchBegan = [where](engine::Touch* touch, engine::Event*) {
        where("began", touch);
        return true;
    };
    touches->onTouchMoved = [where](engine::Touch* touch, engine::Event*) { where("moved", touch); };
    touches->onTouchEnded = [where](engine::Touch* touch, engine::Event*) { where("ended", touch); };
    dispatcher->addEventListenerWithFixedPriority(touches, -1);

    auto* keys = engine::EventListenerKeyboard::create();
    auto key = [](engine::EventKeyboard::KeyCode code) {
        // Only the back key is told apart; any other code is heard as "other".
        return code == engine::EventKeyboard::KeyCode::KEY_BACK ? std::string("back") : std::string("other");
    };
    keys->onKeyPressed = [key](engine::EventKeyboard::KeyCode code, engine::Event*) {
        hear("key-down " + key(code));
    };
    keys->onKeyReleased = [key](engine::EventKeyboard::KeyCode code, engine::Event*) {
        hear("key-up " + key(code));
    };
    dispatcher->addEventListenerWithFixedPriority(keys, -1);

    auto* samples = engine::EventListenerAcceleration::create([](engine::Acceleration* a, engine::Event*) {
        hear("accel " + number(a->x) + " " + number(a->y) + " " + number(a->z) + " " + number(a->timestamp));
    });
    dispatcher->addEventListenerWithFixedPriority(samples, -1);
    // Switched on after the listener is registered, so the first sample to arrive finds it in
    // place.
    engine::Accelerometer::getInstance()->setEnabled(true);
}

JNIEXPORT void JNICALL Java_org_episode_host_test_Probe_installDelegate(JNIEnv*, jclass) {
    // The bridge keeps a bare pointer and does not own the delegate; a static lives until the
    // process ends and so outlasts its use. The call has to precede the first init.
    static HeardDelegate delegate;
    EngineBridge::setApplicationDelegate(&delegate);
}

// No application: the library runs a bare engine.
JNIEXPORT void JNICALL Java_org_episode_host_test_Probe_noDelegate(JNIEnv*, jclass) {
    EngineBridge::setApplicationDelegate(nullptr);
}

// The running scene drawn by the engine's renderer at the frame size, as
// straight RGBA bytes, top row first, after the width and the height (four
// bytes each, big-endian); null, with the reason thrown, when it cannot be
// drawn. The context and renderer are made on the first picture.
JNIEXPORT jbyteArray JNICALL Java_org_episode_host_test_Probe_shot(JNIEnv* env, jclass) {
    // Callers return this result at once, as hardly any JNI call is allowed while the exception is
    // pending.
    const auto fail = [env](const std::string& why) -> jbyteArray {
        env->ThrowNew(findClass(env, "java/lang/IllegalStateException"), why.c_str());
        return nullptr;
    };
    const engine::Size frame = engine::Director::getInstance()->getFrameSize();
    const int width = static_cast<int>(frame.width);
    const int height = static_cast<int>(frame.height);
    // Made once, at the frame size of the first picture, and reused for later ones.
    if (!g_context) {
        std::string error;
        g_context = engine::OffscreenGlContext::create(width, height, error);
        if (!g_context) {
            return fail(error);
        }
    }
    // Needed before the renderer is created as well as before each drawing, because both work on
    // whichever context is current on this thread.
    if (!g_context->makeCurrent()) {
        return fail("the off-screen context cannot be made current");
    }
    // Kept between pictures, so it is the live renderer that contextRecreated reaches and whose
    // textures `glTextures` counts.
    if (!g_renderer) {
        g_renderer = engine::Renderer::create();
        if (!g_renderer) {
            return fail("the renderer could not start");
        }
    }
    g_renderer->render();
    g_renderer->finishFrame();
    // Read back last, once the frame has been drawn and finished.
    const engine::Image image = g_renderer->readFrame();
    const std::vector<std::uint8_t>& pixels = image.getData();
    std::vector<std::uint8_t> out;
    // Eight bytes for the two four-byte sizes, then the pixels.
    out.reserve(8 + pixels.size());
    for (int value : {image.getWidth(), image.getHeight()}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            // Shifts of 24, 16, 8 and 0 send the highest byte first, and the cast keeps the low
            // eight bits of each: a width of 320, or 0x140, becomes 0, 0, 1, 64.
            out.push_back(static_cast<std::uint8_t>(static_cast<unsigned>(value) >> shift));
        }
    }
    out.insert(out.end(), pixels.begin(), pixels.end());
    jbyteArray bytes = env->NewByteArray(static_cast<jsize>(out.size()));
    // A null array means the VM has left an OutOfMemoryError pending; returning null lets it reach
    // the caller.
    if (bytes != nullptr) {
        env->SetByteArrayRegion(bytes, 0, static_cast<jsize>(out.size()),
                                reinterpret_cast<const jbyte*>(out.data()));
    }
    return bytes;
}

// The device lost its GL context: the old one goes with every GL object in
// it, and a new one is current, as when a surface comes back. The library
// hears of it through EngineBridge.contextRecreated, which the test calls.
JNIEXPORT void JNICALL Java_org_episode_host_test_Probe_replaceContext(JNIEnv* env, jclass) {
    // The new context takes the old one's size; with none made yet, one pixel each way is enough.
    const int width = g_context ? g_context->width() : 1;
    const int height = g_context ? g_context->height() : 1;
    // The old context goes before the new one is made, so its GL objects are really gone. The
    // renderer is left untouched and still holds their names until the library tells it of the
    // loss.
    g_context.reset();
    std::string error;
    g_context = engine::OffscreenGlContext::create(width, height, error);
    if (!g_context || !g_context->makeCurrent()) {
        env->ThrowNew(findClass(env, "java/lang/IllegalStateException"), error.c_str());
    }
}

// GL objects the renderer holds now.
JNIEXPORT jint JNICALL Java_org_episode_host_test_Probe_glTextures(JNIEnv*, jclass) {
    // Zero before the first `shot`, when there is no renderer.
    return g_renderer ? static_cast<jint>(g_renderer->getTextureCount()) : 0;
}

JNIEXPORT jobjectArray JNICALL Java_org_episode_host_test_Probe_takeHeard(JNIEnv* env, jclass) {
    // Copied to Java first and cleared after, so each record is handed out once and the next call
    // starts from an empty list.
    jobjectArray out = toStrings(env, g_heard);
    g_heard.clear();
    return out;
}

// Log lines from now on are kept for takeLog, and still printed.
JNIEXPORT void JNICALL Java_org_episode_host_test_Probe_captureLog(JNIEnv*, jclass) {
    engine::setLogSink([](std::string_view line) {
        // The view is copied into a string of its own, as its characters need not last beyond this
        // call. The print below passes an explicit length because a string_view need not end in
        // NUL.
        g_log.emplace_back(line);
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    });
}

JNIEXPORT jobjectArray JNICALL Java_org_episode_host_test_Probe_takeLog(JNIEnv* env, jclass) {
    jobjectArray out = toStrings(env, g_log);
    g_log.clear();
    return out;
}

JNIEXPORT jboolean JNICALL Java_org_episode_host_test_Probe_runtimeInstalled(JNIEnv*, jclass) {
    // Compares addresses: an equal runtime is not enough, it must be the bridge's own object.
    return engine::HostRuntime::current() == &EngineBridge::runtime() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jint JNICALL Java_org_episode_host_test_Probe_liveObjects(JNIEnv*, jclass) {
    return static_cast<jint>(EngineBridge::runtime().liveObjects());
}

JNIEXPORT jlong JNICALL Java_org_episode_host_test_Probe_frames(JNIEnv*, jclass) {
    return static_cast<jlong>(engine::Director::getInstance()->getTotalFrames());
}

JNIEXPORT jdouble JNICALL Java_org_episode_host_test_Probe_totalTime(JNIEnv*, jclass) {
    return engine::Director::getInstance()->getTotalTime();
}

JNIEXPORT jboolean JNICALL Java_org_episode_host_test_Probe_paused(JNIEnv*, jclass) {
    return engine::Director::getInstance()->isPaused() ? JNI_TRUE : JNI_FALSE;
}

// A video widget as the engine makes one; its events are heard as
// "video INDEX EVENT". Answers the index the host gave it.
JNIEXPORT jint JNICALL Java_org_episode_host_test_Probe_makeVideoWidget(JNIEnv*, jclass,
                                                                        jboolean withMediaOverlay) {
    g_video = withMediaOverlay != JNI_FALSE ? engine::VideoPlayer::createWithMediaOverlay()
                                            : engine::VideoPlayer::create();
    // What `create` returns belongs to the autorelease pool, which would let it go after the
    // frame; this count keeps the widget for the later `video` calls. `dropVideoWidget` gives it
    // back, so it should run before another widget is made.
    g_video->retain();
    g_video->addEventListener([](engine::VideoPlayer* sender, engine::VideoPlayer::EventType event) {
        // The event is recorded as its enum number, so index 2 with event 1 reads "video 2 1".
        hear("video " + std::to_string(sender->getIndex()) + " " + std::to_string(static_cast<int>(event)));
    });
    return g_video->getIndex();
}

// One operation of the widget made above, by name; the position comes back
// as an Integer, everything else as null.
JNIEXPORT jobject JNICALL Java_org_episode_host_test_Probe_video(JNIEnv* env, jclass, jstring name,
                                                                 jobjectArray args) {
    const char* chars = env->GetStringUTFChars(name, nullptr);
    const std::string op = chars;
    env->ReleaseStringUTFChars(name, chars);
    const ProbeArgs a(env, args);
    engine::VideoPlayer* v = g_video;
    if (op == "setFileName") {
        // The file name must be given and not null, as the optional is read without a check.
        v->setFileName(*a.text(0));
    } else if (op == "play") {
        v->play();
    } else if (op == "pauseVideo") {
        v->pauseVideo();
    } else if (op == "resumeVideo") {
        v->resumeVideo();
    } else if (op == "stop") {
        v->stop();
    } else if (op == "seekTo") {
        v->seekTo(a.real(0));
    } else if (op == "seekToOnExternalEvent") {
        v->seekToOnExternalEvent(a.real(0));
    } else if (op == "setVisible") {
        v->setVisible(a.boolean(0));
    } else if (op == "getCurrentPosition") {
        // The one operation that returns a value; the others fall through to the null at the end.
        return boxInt(env, v->getCurrentPosition());
    } else if (op == "setCurrentPositionToValue") {
        v->setCurrentPositionToValue(a.integer(0));
    } else if (op == "setVideoPosX") {
        v->setVideoPosX(a.integer(0));
    } else if (op == "setFullScreenEnabled") {
        v->setFullScreenEnabled(a.boolean(0), a.real(1));
    } else if (op == "setScreenSize") {
        // A static setter: it acts on the class and not on the widget held here.
        engine::VideoPlayer::setScreenSize(a.real(0));
    } else {
        jclass error = findClass(env, "java/lang/IllegalArgumentException");
        env->ThrowNew(error, ("no video operation named " + op).c_str());
    }
    return nullptr;
}

JNIEXPORT void JNICALL Java_org_episode_host_test_Probe_dropVideoWidget(JNIEnv*, jclass) {
    if (g_video != nullptr) {
        // Releases the count taken in `makeVideoWidget`. Setting the pointer to null afterwards
        // makes a second drop do nothing.
        g_video->release();
        g_video = nullptr;
    }
}

}  // extern "C"
