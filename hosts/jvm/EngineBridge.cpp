#include "hosts/jvm/EngineBridge.h"

#include "app/AppDelegate.h"
#include "engine/app/ApplicationDelegate.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/event/Accelerometer.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventKeyboard.h"
#include "engine/platform/EngineThread.h"
#include "engine/platform/HostRuntime.h"
#include "engine/render/Renderer.h"
#include "engine/res/FileUtils.h"
#include "engine/store/UserDefault.h"
#include "hosts/jvm/JniHostRuntime.h"
#include "hosts/jvm/JniText.h"
#include "hosts/jvm/JniVm.h"

#include <jni.h>

#include <cmath>
#include <optional>

namespace {

engine::ApplicationDelegate* g_delegate = nullptr;
bool g_launched = false;
bool g_background = false;
// The renderer forgot its GL objects; the next frame rebuilds them first.
bool g_restorePending = false;
std::string g_assets;
std::string g_storage;
std::string g_data;

// Every native but init needs a running engine: before init the director
// would be built on whatever thread called, and that thread would become
// the engine's.
bool launched(const char* native) {
    if (!g_launched) {
        engine::log("EngineBridge::%s: the app is not launched (init comes first); ignored", native);
    }
    return g_launched;
}

void applyDirectories() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!g_storage.empty()) {
        files->setSearchPaths({g_storage});
    }
    if (!g_assets.empty()) {
        files->setDefaultResourceRootPath(g_assets);
    }
    if (!g_data.empty()) {
        files->setWritablePath(g_data);
        engine::UserDefault::setStorageDirectory(g_data);
    }
}

// Flips y from the window's top-left origin to the engine's bottom-left one; touch positions pass
// through here before they are dispatched.
engine::Vec2 toPoints(float x, float y) {
    return engine::Director::getInstance()->convertToGL(engine::Vec2(x, y));
}

}  // namespace

// Built on the first call and shared from then on; init relies on there being one instance when it
// compares addresses.
JniHostRuntime& EngineBridge::runtime() {
    // Never destroyed: at process exit the VM may already be going down, and
    // a destructor must not reach into it then.
    static auto* runtime = new JniHostRuntime();
    return *runtime;
}

void EngineBridge::setApplicationDelegate(engine::ApplicationDelegate* delegate) {
    // Swapping the delegate after launch would send pause and resume to an object that was never
    // launched.
    if (g_launched) {
        engine::log(
            "EngineBridge::setApplicationDelegate: an app is running already; set it before init. Ignored");
        return;
    }
    g_delegate = delegate;
}

bool EngineBridge::isLaunched() { return g_launched; }

void EngineBridge::setDirectories(const std::string& assets, const std::string& storage,
                                  const std::string& data) {
    if (g_launched) {
        engine::log(
            "EngineBridge::setDirectories: the app is running already; its files stay where they are");
        return;
    }
    g_assets = assets;
    g_storage = storage;
    g_data = data;
}

void EngineBridge::init(int width, int height) {
    if (engine::HostRuntime::current() != &runtime()) {
        engine::HostRuntime::setCurrent(&runtime());
    }
    engine::Director::getInstance()->setFrameSize(
        engine::Size(static_cast<float>(width), static_cast<float>(height)));
    // The thread that launches the app is the engine's, whichever thread
    // happened to build the director first.
    if (!engine::EngineThread::isCurrent()) {
        engine::log(
            "EngineBridge::init: the engine moves to the thread that launches it; calls that other "
            "threads left waiting are dropped");
        engine::EngineThread::bindToCurrentThread();
    }
    if (g_launched) {
        return;
    }
    g_launched = true;
    applyDirectories();
    if (g_delegate != nullptr) {
        if (!g_delegate->applicationDidFinishLaunching()) {
            engine::log("EngineBridge::init: the application refused to launch; frames run an empty engine");
        }
    }
}

void EngineBridge::step(float dt) {
    if (!launched("step")) {
        return;
    }
    // A host's clock can hand out anything; a NaN or endless step would
    // reach every timer and action of the frame.
    if (!std::isfinite(dt) || dt < 0.0f) {
        engine::log("EngineBridge::step: %g s is not a frame time; running the frame as 0 s",
                    static_cast<double>(dt));
        dt = 0.0f;
    }
    if (g_restorePending) {
        g_restorePending = false;
        if (engine::Renderer* renderer = engine::Renderer::current()) {
            renderer->contextRestored();
        }
    }
    engine::Director::getInstance()->stepFrame(dt);
}

void EngineBridge::contextRecreated() {
    if (!launched("contextRecreated")) {
        return;
    }
    engine::Renderer* renderer = engine::Renderer::current();
    if (renderer == nullptr) {
        engine::log("EngineBridge::contextRecreated: no renderer draws the app; nothing to rebuild");
        return;
    }
    renderer->contextLost();
    g_restorePending = true;
}

void EngineBridge::touchBegan(int id, float x, float y) {
    if (!launched("touchBegan")) {
        return;
    }
    engine::Vec2 at = toPoints(x, y);
    engine::Director::getInstance()->getEventDispatcher()->handleTouchBegan(id, at.x, at.y);
}

void EngineBridge::touchMoved(int id, float x, float y) {
    if (!launched("touchMoved")) {
        return;
    }
    engine::Vec2 at = toPoints(x, y);
    engine::Director::getInstance()->getEventDispatcher()->handleTouchMoved(id, at.x, at.y);
}

void EngineBridge::touchEnded(int id, float x, float y) {
    if (!launched("touchEnded")) {
        return;
    }
    engine::Vec2 at = toPoints(x, y);
    engine::Director::getInstance()->getEventDispatcher()->handleTouchEnded(id, at.x, at.y);
}

void EngineBridge::backKey() {
    if (!launched("backKey")) {
        return;
    }
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    engine::EventKeyboard pressed(engine::EventKeyboard::KeyCode::KEY_BACK, true);
    dispatcher->dispatchEvent(&pressed);
    engine::EventKeyboard released(engine::EventKeyboard::KeyCode::KEY_BACK, false);
    dispatcher->dispatchEvent(&released);
}

void EngineBridge::accelerometer(double x, double y, double z, double timestamp) {
    if (!launched("accelerometer")) {
        return;
    }
    engine::Accelerometer::getInstance()->feed(x, y, z, timestamp);
}

void EngineBridge::pause() {
    if (!launched("pause")) {
        return;
    }
    if (g_background) {
        engine::log("EngineBridge::pause: the app is in the background already; nothing happens");
        return;
    }
    g_background = true;
    if (g_delegate != nullptr) {
        g_delegate->applicationDidEnterBackground();
    } else {
        engine::Director::getInstance()->pause();
    }
}

void EngineBridge::resume() {
    if (!launched("resume")) {
        return;
    }
    if (!g_background) {
        engine::log("EngineBridge::resume: the app is not in the background; nothing happens");
        return;
    }
    g_background = false;
    if (g_delegate != nullptr) {
        g_delegate->applicationWillEnterForeground();
    } else {
        engine::Director::getInstance()->resume();
    }
}

// The VM's entry point, which makes the library the app, and the natives of
// org.episode.host.EngineBridge.
extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    // A second load in the same VM keeps the same VM again: harmless.
    JniVm::setVm(vm);
    // Installed here rather than at init: a host may call a native, and so
    // reach a wrapper, before it starts the engine.
    engine::HostRuntime::setCurrent(&EngineBridge::runtime());
    // One delegate for the process, never deleted, as the app expects.
    static auto* app = new AppDelegate();
    if (!EngineBridge::isLaunched()) {
        EngineBridge::setApplicationDelegate(app);
    }
    return JniVm::VERSION;
}

// The JVM finds this function by its name, which is built from the Java package, class and method.
// Renaming either side alone breaks the link and the Java call throws UnsatisfiedLinkError. The
// jclass parameter marks a static native method.
JNIEXPORT void JNICALL Java_org_episode_host_EngineBridge_init(JNIEnv* /*env*/, jclass /*cls*/, jint width,
                                                               jint height) {
    EngineBridge::init(width, height);
}

JNIEXPORT void JNICALL Java_org_episode_host_EngineBridge_step(JNIEnv* /*env*/, jclass /*cls*/, jfloat dt) {
    EngineBridge::step(dt);
}

JNIEXPORT void JNICALL Java_org_episode_host_EngineBridge_touchBegan(JNIEnv* /*env*/, jclass /*cls*/, jint id,
                                                                     jfloat x, jfloat y) {
    EngineBridge::touchBegan(id, x, y);
}

JNIEXPORT void JNICALL Java_org_episode_host_EngineBridge_touchMoved(JNIEnv* /*env*/, jclass /*cls*/, jint id,
                                                                     jfloat x, jfloat y) {
    EngineBridge::touchMoved(id, x, y);
}

JNIEXPORT void JNICALL Java_org_episode_host_EngineBridge_touchEnded(JNIEnv* /*env*/, jclass /*cls*/, jint id,
                                                                     jfloat x, jfloat y) {
    EngineBridge::touchEnded(id, x, y);
}

JNIEXPORT void JNICALL Java_org_episode_host_EngineBridge_backKey(JNIEnv* /*env*/, jclass /*cls*/) {
    EngineBridge::backKey();
}

// The samples stay doubles from Java to the engine, so the timestamp loses no precision on the
// way.
JNIEXPORT void JNICALL Java_org_episode_host_EngineBridge_accelerometer(JNIEnv* /*env*/, jclass /*cls*/,
                                                                        jdouble x, jdouble y, jdouble z,
                                                                        jdouble timestamp) {
    EngineBridge::accelerometer(x, y, z, timestamp);
}

// Adds no checks of its own: repeated pauses from Java are filtered by the background flag in
// EngineBridge::pause.
JNIEXPORT void JNICALL Java_org_episode_host_EngineBridge_pause(JNIEnv* /*env*/, jclass /*cls*/) {
    EngineBridge::pause();
}

JNIEXPORT void JNICALL Java_org_episode_host_EngineBridge_resume(JNIEnv* /*env*/, jclass /*cls*/) {
    EngineBridge::resume();
}

JNIEXPORT void JNICALL Java_org_episode_host_EngineBridge_contextRecreated(JNIEnv* /*env*/, jclass /*cls*/) {
    EngineBridge::contextRecreated();
}

JNIEXPORT void JNICALL Java_org_episode_host_EngineBridge_setDirectories(JNIEnv* env, jclass /*cls*/,
                                                                         jstring assets, jstring storage,
                                                                         jstring data) {
    // A null or unreadable text leaves that directory as it is.
    const auto text = [env](jstring value) {
        std::optional<std::string> utf8 = value != nullptr ? JniText::toUtf8(env, value) : std::nullopt;
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
        }
        return utf8.value_or(std::string());
    };
    EngineBridge::setDirectories(text(assets), text(storage), text(data));
}

}  // extern "C"
