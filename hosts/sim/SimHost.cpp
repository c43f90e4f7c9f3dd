/*
 * Answers the app's host calls in place of a device's Java side, from a table that maps class,
 * method and static or instance to a signature and a handler. A call enters through callStatic or
 * callInstance, is checked by answer(), runs its handler on the device state or on the video,
 * voice and recorder parts, and leaves through finishCall. Video events raised by a handler wait
 * in a queue until the call is finished and noted, so the app's callback does not run inside the
 * handler. Time moves by tick(), which ad loading and recording read as now_. Notifications go the
 * other way, through raiseNative to the app's natives.
 */
#include "hosts/sim/SimHost.h"

#include "engine/base/Log.h"
#include "host/HostClasses.h"
#include "host/HostNatives.h"

#include <optional>

using engine::HostValue;

namespace {

using Kind = HostValue::Kind;

// Written without the leading L and the closing semicolon, because parameterKinds compares what
// stands between them.
constexpr const char* STRING_TYPE = "java/lang/String";

// The parameter kinds of a JNI signature; nullopt when it does not parse.
std::optional<std::vector<Kind>> parameterKinds(const std::string& signature) {
    if (signature.empty() || signature[0] != '(') {
        return std::nullopt;
    }
    std::vector<Kind> kinds;
    // Starts past the opening bracket and stops at the closing one; the return type after it is
    // not looked at.
    std::size_t i = 1;
    while (i < signature.size() && signature[i] != ')') {
        switch (signature[i]) {
            // The integer types of all widths share one kind, so a call cannot be told apart here
            // by passing a long for an int.
            case 'I':
            case 'J':
            case 'B':
            case 'C':
            case 'S':
                kinds.push_back(Kind::Int);
                break;
            case 'Z':
                kinds.push_back(Kind::Bool);
                break;
            case 'F':
            case 'D':
                kinds.push_back(Kind::Float);
                break;
            case 'L': {
                // An object type runs to its semicolon. In (IILjava/lang/String;)V the L is at 3
                // and the semicolon at 20, so the 16 characters from 4 are compared and the
                // parameter is Text; any other class gives Object.
                const std::size_t end = signature.find(';', i);
                if (end == std::string::npos) {
                    return std::nullopt;
                }
                kinds.push_back(signature.compare(i + 1, end - i - 1, STRING_TYPE) == 0 ? Kind::Text
                                                                                        : Kind::Object);
                // Leaves i on the semicolon, so that the common ++i below lands on the next
                // parameter.
                i = end;
                break;
            }
            default:
                // Arrays and anything else: no host method here takes them.
                return std::nullopt;
        }
        ++i;
    }
    // The loop ran off the end without meeting a closing bracket, so the kinds gathered so far are
    // not to be trusted.
    if (i >= signature.size()) {
        return std::nullopt;
    }
    return kinds;
}

// Kinds must match exactly and in number, with no conversion: an integer given for an F parameter
// does not fit. The one exception is a null object where text is expected.
bool argumentsFit(const std::vector<Kind>& kinds, const engine::HostRuntime::Args& args) {
    if (kinds.size() != args.size()) {
        return false;
    }
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const Kind given = args[i].kind();
        // A null Java string is a null object.
        const bool nullText = kinds[i] == Kind::Text && given == Kind::Object && args[i].objectOr().isNull();
        if (given != kinds[i] && !nullText) {
            return false;
        }
    }
    return true;
}

// Tests the tail of the signature, so a String among the parameters does not count as a text
// answer.
bool returnsText(const std::string& signature) { return signature.ends_with(")Ljava/lang/String;"); }

std::string describeArgs(const engine::HostRuntime::Args& args) {
    std::string text;
    for (const HostValue& value : args) {
        text += text.empty() ? "" : ", ";
        text += value.describe();
    }
    return text;
}

// answer() has checked number and kinds against the signature before a handler runs, so the index
// exists and the fallbacks of these three are a last resort. A null string is the exception: it
// passes the check as an object, not as text, and so relies on the fallback in textArg.
int intArg(const engine::HostRuntime::Args& args, std::size_t i) { return args.at(i).intOr(-1); }
bool boolArg(const engine::HostRuntime::Args& args, std::size_t i) { return args.at(i).boolOr(false); }
std::string textArg(const engine::HostRuntime::Args& args, std::size_t i) { return args.at(i).textOr(""); }

}  // namespace

// The parts are built from settings_, as the parameter has been moved from by then. The event
// callback and the handlers in the table capture this, so the host has to stay at one address for
// as long as they are used.
SimHost::SimHost(SimSettings settings)
    : settings_(std::move(settings)),
      video_(settings_, [this](int index, int event) { postVideoEvent(index, event); }),
      voice_(*this),
      recorder_(settings_) {
    defineActivity();
    defineHelper();
    defineCamera();
    defineWebView();
    defineVideo();
}

SimHost::~SimHost() = default;

// Gives the last part of a slash-separated path, a/b/C becoming C; a path without a slash comes
// back whole. The settings name classes in this short form, while the table is keyed by the full
// path.
std::string SimHost::shortClassName(const std::string& classPath) {
    const std::size_t slash = classPath.rfind('/');
    return slash == std::string::npos ? classPath : classPath.substr(slash + 1);
}

// The signature is not part of the key, so a class cannot have two overloads of one name here:
// defining the name again replaces the earlier entry. A static and an instance method of the same
// name can stand side by side.
void SimHost::define(const char* hostClass, const char* method, const char* signature, Handler handler,
                     bool instance) {
    methods_[Key{hostClass, method, instance}] = Method{signature, std::move(handler)};
}

// Answers the handler that was in place, so a caller can wrap it or put it back later; an empty
// one means there was no such method. The signature stays as defined, so calls are checked as
// before the swap.
SimHost::Handler SimHost::replaceHandler(const std::string& hostClass, const std::string& method,
                                         Handler handler, bool instance) {
    auto found = methods_.find(Key{hostClass, method, instance});
    if (found == methods_.end()) {
        engine::log("SimHost::replaceHandler: %s has no %s method %s; nothing replaced", hostClass.c_str(),
                    instance ? "instance" : "static", method.c_str());
        return {};
    }
    // After the swap the parameter holds the old handler, which is what is returned.
    std::swap(found->second.handler, handler);
    return handler;
}

// --- the table --------------------------------------------------------------

void SimHost::defineActivity() {
    const char* const cls = HostClasses::HOST_ACTIVITY;
    // Wraps an action without a result into a handler, which has to answer a HostValue; the action
    // is copied into the handler, so it outlives this function.
    const auto nothing = [](auto&& action) {
        return [action](const Args& args) {
            action(args);
            return HostValue::nothing();
        };
    };

    define(cls, "isVoiceDetected", "()I",
           [this](const Args&) { return HostValue::integer(voice_.isVoiceDetected()); });
    define(cls, "isBeginOfSpeech", "()Z",
           [this](const Args&) { return HostValue::boolean(voice_.isBeginOfSpeech()); });
    define(cls, "isEndOfSpeech", "()Z",
           [this](const Args&) { return HostValue::boolean(voice_.isEndOfSpeech()); });
    define(cls, "getRMSValue", "()F", [this](const Args&) { return HostValue::real(voice_.rmsValue()); });
    define(cls, "showMessageBox", "(Ljava/lang/String;Ljava/lang/String;)V",
           nothing([this](const Args& args) {
               device_.messageBoxes.emplace_back(textArg(args, 0), textArg(args, 1));
           }));
    define(cls, "createInterstitialAd", "(Ljava/lang/String;)V", nothing([this](const Args& args) {
               // Asking again does not restart a load under way.
               device_.interstitialRequests.try_emplace(textArg(args, 0), now_);
           }));
    define(cls, "showInterstitialAd", "(Ljava/lang/String;)V", nothing([this](const Args& args) {
               // The kind is the text the app passes, "true" for the interstitial before the
               // episode and "false" for the one after; the two loaded queries below look up the
               // same words.
               const std::string kind = textArg(args, 0);
               if (!interstitialLoaded(kind)) {
                   engine::log("SimHost::showInterstitialAd: no '%s' interstitial is loaded; nothing shown",
                               kind.c_str());
                   return;
               }
               device_.interstitialsShown.push_back(kind);
               // Showing uses the ad up: the same kind has to be requested again, and its loading
               // time passes anew, before it can be shown once more.
               device_.interstitialRequests.erase(kind);
               // Once the one before the episode is used, the host readies the
               // one after it.
               if (kind == "true") {
                   // If the app has already asked for the later one, try_emplace keeps that
                   // request and its earlier start time.
                   device_.interstitialRequests.try_emplace("false", now_);
               }
           }));
    define(cls, "createBannerAd", "()V", nothing([this](const Args&) { device_.bannerCreated = true; }));
    define(cls, "showBannerAd", "(IIF)V", nothing([this](const Args& args) {
               device_.bannerVisible = true;
               device_.bannerWidth = intArg(args, 0);
               device_.bannerHeight = intArg(args, 1);
               device_.bannerScale = args.at(2).floatOr(0.0f);
           }));
    define(cls, "hideBannerAd", "()V", nothing([this](const Args&) { device_.bannerVisible = false; }));
    define(cls, "isPreInterstitialAdLoaded", "()Z",
           [this](const Args&) { return HostValue::boolean(interstitialLoaded("true")); });
    define(cls, "isPostInterstitialAdLoaded", "()Z",
           [this](const Args&) { return HostValue::boolean(interstitialLoaded("false")); });
    // Settings are read when the call comes, not when the table is filled, so a change made during
    // a run shows in the next answer.
    define(cls, "isNetworkConnected", "()Z",
           [this](const Args&) { return HostValue::boolean(settings_.network); });
    define(cls, "resetVoiceDetectionFlag", "()V",
           nothing([this](const Args&) { voice_.resetVoiceDetectionFlag(); }));
    define(cls, "isMicPresent", "()Z", [this](const Args&) { return HostValue::boolean(settings_.mic); });
    define(cls, "isOldKindleDevice", "()Z",
           [this](const Args&) { return HostValue::boolean(settings_.oldDevice); });
    define(cls, "isResetPrefValues", "()Z",
           [this](const Args&) { return HostValue::boolean(settings_.resetPref); });
    define(cls, "openURL", "(Ljava/lang/String;)V",
           nothing([this](const Args& args) { device_.openedUrls.push_back(textArg(args, 0)); }));
    define(cls, "startListeningAmazon", "()V", nothing([this](const Args&) { voice_.startListening(); }));
    define(cls, "stopListeningAmazon", "()V", nothing([this](const Args&) { voice_.stopListening(); }));
    // Start and stop are stamped with now_, so the recorder works in virtual time and a run gives
    // the same result however fast it executes.
    define(cls, "startAudioRecording", "()V", nothing([this](const Args&) { recorder_.start(now_); }));
    define(cls, "stopAudioRecording", "()V", nothing([this](const Args&) { recorder_.stop(now_); }));
    // Both are needed: with the recording setting off the answer is false even when the recorder
    // has a file.
    define(cls, "isRecordedFilePresent", "()Z", [this](const Args&) {
        return HostValue::boolean(settings_.recording && recorder_.isFilePresent());
    });
}

void SimHost::defineHelper() {
    const char* const cls = HostClasses::HOST_HELPER;
    define(cls, "getVersionNumber", "()Ljava/lang/String;",
           [this](const Args&) { return HostValue::text(settings_.versionText); });
    define(cls, "isNetworkConnected", "()Z",
           [this](const Args&) { return HostValue::boolean(settings_.network); });
    // The count goes on rising over repeated requests, while the open flag is cleared again by
    // exitConfirmed().
    define(cls, "showExitConformation", "()V", [this](const Args&) {
        ++device_.exitDialogs;
        device_.exitDialogOpen = true;
        return HostValue::nothing();
    });
    define(cls, "getExternalStorageDirectory", "()Ljava/lang/String;",
           [this](const Args&) { return HostValue::text(settings_.storageDirectory); });
    define(cls, "setOrientation", "(Z)V", [this](const Args& args) {
        device_.orientationEnabled = boolArg(args, 0);
        return HostValue::nothing();
    });
    define(cls, "logActionEvent", "()V", [this](const Args&) {
        ++device_.actionEvents;
        return HostValue::nothing();
    });
    define(cls, "getAPI_Level", "()I",
           [this](const Args&) { return HostValue::integer(settings_.apiLevel); });
}

void SimHost::defineCamera() {
    define(HostClasses::HOST_CAMERA_VIEW, "isFrontCameraPresent", "()Z",
           [this](const Args&) { return HostValue::boolean(settings_.frontCamera); });
    define(HostClasses::HOST_CAMERA_HELPER, "createCameraView", "()V", [this](const Args&) {
        device_.cameraOpen = true;
        return HostValue::nothing();
    });
    define(HostClasses::HOST_CAMERA_HELPER, "removeCameraView", "()V", [this](const Args&) {
        device_.cameraOpen = false;
        return HostValue::nothing();
    });
}

void SimHost::defineWebView() {
    const char* const cls = HostClasses::ZY_WEB_VIEW;
    // Hands out one fixed handle each time, the one callInstance and releaseObject recognise; no
    // object is created, and asking for it does not open the view.
    define(cls, WEB_VIEW_GETTER, WEB_VIEW_GETTER_SIGNATURE,
           [](const Args&) { return HostValue::object(engine::HostObject{WEB_VIEW_HANDLE}); });
    // The trailing true files this under instance methods: it is reached through callInstance with
    // the handle from the getter, and a static call of the same name finds nothing.
    define(
        cls, "updateURL", "(Ljava/lang/String;)V",
        [this](const Args& args) {
            device_.webViewOpen = true;
            device_.webViewUrl = textArg(args, 0);
            return HostValue::nothing();
        },
        true);
    define(
        cls, "updateMoreTolvaryURL", "()V",
        [this](const Args&) {
            device_.webViewOpen = true;
            device_.webViewUrl = MORE_APPS_URL;
            return HostValue::nothing();
        },
        true);
    define(
        cls, "removeWebView", "()V",
        [this](const Args&) {
            device_.webViewOpen = false;
            return HostValue::nothing();
        },
        true);
}

void SimHost::defineVideo() {
    const char* const cls = HostClasses::HOST_VIDEO_HELPER;
    // The same wrapping as in defineActivity, for the video calls that answer nothing.
    const auto done = [](auto&& action) {
        return [action](const Args& args) {
            action(args);
            return HostValue::nothing();
        };
    };
    // The number answered is the widget index that the app passes back as the first argument of
    // the calls on that widget.
    define(cls, "createVideoWidget", "()I",
           [this](const Args&) { return HostValue::integer(video_.create(false)); });
    define(cls, "createVideoWidgetWithMediaOverLay", "()I",
           [this](const Args&) { return HostValue::integer(video_.create(true)); });
    define(cls, "removeVideoWidget", "(I)V", done([this](const Args& a) { video_.remove(intArg(a, 0)); }));
    define(cls, "setScreenSize", "(II)V",
           done([this](const Args& a) { video_.setScreenSize(intArg(a, 0), intArg(a, 1)); }));
    define(cls, "setVideoRect", "(IIIII)V", done([this](const Args& a) {
               video_.setVideoRect(intArg(a, 0), intArg(a, 1), intArg(a, 2), intArg(a, 3), intArg(a, 4));
           }));
    define(cls, "setVideoPosX", "(II)V",
           done([this](const Args& a) { video_.setVideoPosX(intArg(a, 0), intArg(a, 1)); }));
    define(cls, "setFullScreenEnabled", "(IZII)V", done([this](const Args& a) {
               video_.setFullScreenEnabled(intArg(a, 0), boolArg(a, 1), intArg(a, 2), intArg(a, 3));
           }));
    define(cls, "setVideoUrl", "(IILjava/lang/String;)V",
           done([this](const Args& a) { video_.setVideoUrl(intArg(a, 0), intArg(a, 1), textArg(a, 2)); }));
    define(cls, "startVideo", "(I)V", done([this](const Args& a) { video_.start(intArg(a, 0)); }));
    define(cls, "pauseVideo", "(I)V", done([this](const Args& a) { video_.pause(intArg(a, 0)); }));
    define(cls, "resumeVideo", "(I)V", done([this](const Args& a) { video_.resume(intArg(a, 0)); }));
    define(cls, "stopVideo", "(I)V", done([this](const Args& a) { video_.stop(intArg(a, 0)); }));
    define(cls, "seekVideoTo", "(II)V",
           done([this](const Args& a) { video_.seekTo(intArg(a, 0), intArg(a, 1)); }));
    // Does the same as seekVideoTo; the two names differ only in what the trace and the recorded
    // calls show.
    define(cls, "seekVideoToOnExternalEvent", "(II)V",
           done([this](const Args& a) { video_.seekTo(intArg(a, 0), intArg(a, 1)); }));
    define(cls, "setVideoVisible", "(IZ)V",
           done([this](const Args& a) { video_.setVisible(intArg(a, 0), boolArg(a, 1)); }));
    define(cls, "getCurrentPosition", "(I)I",
           [this](const Args& a) { return HostValue::integer(video_.currentPosition(intArg(a, 0))); });
    define(cls, "setCurrentPositionToValue", "(II)V",
           done([this](const Args& a) { video_.setCurrentPositionToValue(intArg(a, 0), intArg(a, 1)); }));
}

// --- calls ------------------------------------------------------------------

HostValue SimHost::answer(bool instance, const std::string& hostClass, const std::string& method,
                          const std::string& signature, const Args& args) {
    // The checks run in a fixed order: the settings' missing methods, the table, the signature,
    // the arguments, the null text setting, and last the handler. A call that fails one of them
    // has no effect on the device.
    const std::string shortClass = shortClassName(hostClass);
    // Comes first and without a log line here, since a method the settings declare missing is an
    // intended condition of the run, unlike the failures below.
    if (settings_.isMissing(shortClass, method)) {
        return HostValue::missing();
    }
    auto found = methods_.find(Key{hostClass, method, instance});
    if (found == methods_.end()) {
        engine::log("SimHost: %s has no %s method %s; answering missing", hostClass.c_str(),
                    instance ? "instance" : "static", method.c_str());
        return HostValue::missing();
    }
    const Method& entry = found->second;
    if (signature != entry.signature) {
        engine::log("SimHost: %s.%s has the signature %s, not %s; answering missing, as a JNI lookup would",
                    shortClass.c_str(), method.c_str(), entry.signature.c_str(), signature.c_str());
        return HostValue::missing();
    }
    // The signature equals the table's at this point, so one that does not parse means an entry
    // defined with a type parameterKinds does not take.
    std::optional<std::vector<Kind>> kinds = parameterKinds(signature);
    if (!kinds || !argumentsFit(*kinds, args)) {
        engine::log("SimHost: %s.%s%s was given (%s), which does not fit its signature; answering missing",
                    shortClass.c_str(), method.c_str(), signature.c_str(), describeArgs(args).c_str());
        return HostValue::missing();
    }
    // A null object stands for a null Java string. It replaces the handler's answer only after the
    // call has proved valid, and the handler does not run.
    if (returnsText(signature) && settings_.answersNullText(shortClass, method)) {
        return HostValue::object(engine::HostObject{});
    }
    return entry.handler(args);
}

HostValue SimHost::callStatic(const std::string& hostClass, const std::string& method,
                              const std::string& jniSignature, const Args& args) {
    // While the depth is above zero postVideoEvent only queues. It is lowered before finishCall,
    // which delivers the queue once the outermost call is done.
    ++callDepth_;
    HostValue value = answer(false, hostClass, method, jniSignature, args);
    --callDepth_;
    return finishCall(SimHostCall{false, hostClass, method, jniSignature, args, value});
}

// The web view is the one object this host hands out, so the target's class follows from its
// handle. A foreign handle answers missing, but the call still goes through finishCall and is
// observed and kept, with an empty class name because none is known.
HostValue SimHost::callInstance(engine::HostObject target, const std::string& method,
                                const std::string& jniSignature, const Args& args) {
    if (target.handle != WEB_VIEW_HANDLE) {
        engine::log("SimHost: object#%ju is no object of this host; %s answers missing",
                    static_cast<std::uintmax_t>(target.handle), method.c_str());
        return finishCall(SimHostCall{true, std::string(), method, jniSignature, args, HostValue::missing()});
    }
    ++callDepth_;
    HostValue value = answer(true, HostClasses::ZY_WEB_VIEW, method, jniSignature, args);
    --callDepth_;
    return finishCall(SimHostCall{true, HostClasses::ZY_WEB_VIEW, method, jniSignature, args, value});
}

// Counts releases without ending the handle: the web view can still be called afterwards. Null is
// passed over silently, an unknown handle is logged.
void SimHost::releaseObject(engine::HostObject object) {
    if (object.handle == WEB_VIEW_HANDLE) {
        ++device_.webViewReleases;
    } else if (!object.isNull()) {
        engine::log("SimHost::releaseObject: object#%ju is no object of this host; ignored",
                    static_cast<std::uintmax_t>(object.handle));
    }
}

HostValue SimHost::finishCall(SimHostCall call) {
    // Copied out first, because the call may be moved into calls_ below.
    HostValue value = call.answer;
    // The observer hears of the call before its video events are delivered, so a start that raises
    // an event is noted ahead of that event.
    if (callObserver_) {
        callObserver_(call);
    }
    if (keepCalls_) {
        calls_.push_back(std::move(call));
    }
    // In a call made from inside another handler the depth is still above zero, and the events
    // wait for the outer call to finish.
    if (callDepth_ == 0) {
        flushVideoEvents();
    }
    return value;
}

// Answers copies in the order the calls were made, matched by method name alone, whatever the
// class. Calls made while keepCalls_ was off are not among them.
std::vector<SimHostCall> SimHost::callsTo(const std::string& method) const {
    std::vector<SimHostCall> found;
    for (const SimHostCall& call : calls_) {
        if (call.method == method) {
            found.push_back(call);
        }
    }
    return found;
}

bool SimHost::interstitialLoaded(const std::string& kind) const {
    auto request = device_.interstitialRequests.find(kind);
    // Loaded from the moment the load time is reached: asked for at 10 with 2 seconds to load, the
    // ad is there from 12 on. Losing the network makes it count as not loaded, but the request and
    // its start time stay, so it is back at once when the network returns.
    return settings_.network && request != device_.interstitialRequests.end() &&
           now_ - request->second >= settings_.adLoadSeconds;
}

// --- time and notifications -------------------------------------------------

void SimHost::tick(double seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative steps; it
    // would otherwise spoil now_ for good.
    if (!(seconds > 0.0)) {
        return;
    }
    // The clock moves before the video does, so a callback raised by this step already finds the
    // new time when it asks the host about ads or recordings.
    now_ += seconds;
    video_.tick(seconds);
    flushVideoEvents();
}

// Outside a call the event goes out at once, unless a delivery is already running; then the loop
// in flushVideoEvents picks it up.
void SimHost::postVideoEvent(int index, int event) {
    pendingVideoEvents_.emplace_back(index, event);
    if (callDepth_ == 0) {
        flushVideoEvents();
    }
}

void SimHost::flushVideoEvents() {
    // Events raised while one is delivered (the widget's listener calls the
    // host again) wait their turn in this loop, in order.
    if (flushing_) {
        return;
    }
    flushing_ = true;
    while (!pendingVideoEvents_.empty()) {
        // Taken by value, so that it can be popped before delivery; the callbacks may add to the
        // queue or clear it meanwhile, and the loop tests it afresh each round.
        const auto [index, event] = pendingVideoEvents_.front();
        pendingVideoEvents_.pop_front();
        // The observer comes before the native, so the event is noted ahead of the host calls the
        // app makes in response.
        if (videoObserver_) {
            videoObserver_(index, event);
        }
        nativeExecuteVideoCallback(index, event);
    }
    flushing_ = false;
}

// Tells the observer first, then runs the native, for the same order in the trace as with video
// events. An empty native leaves just the note.
void SimHost::raiseNative(const std::string& name, const Args& args, const std::function<void()>& native) {
    if (nativeObserver_) {
        nativeObserver_(name, args);
    }
    if (native) {
        native();
    }
}

void SimHost::exitConfirmed() {
    device_.exitDialogOpen = false;
    // The leading colons pick the global native; without them the name would mean this member
    // function, which would call itself.
    raiseNative("exitConfirmed", {}, [] { ::exitConfirmed(); });
}

void SimHost::firstLaunchPopUp() {
    raiseNative("firstLaunchPopUp", {}, [] { ::firstLaunchPopUp(); });
}

void SimHost::windowFocusChanged(bool hasFocus) {
    raiseNative("onWindowFocusChangedNative", {HostValue::boolean(hasFocus)},
                [hasFocus] { onWindowFocusChangedNative(hasFocus); });
}

void SimHost::headsetPlugged(bool plugged) {
    raiseNative("onHeadsetPluged", {HostValue::boolean(plugged)}, [plugged] { onHeadsetPluged(plugged); });
}

void SimHost::resetActivityState() {
    raiseNative("resetActivityStateNative", {}, [] { resetActivityStateNative(); });
}

// Waiting video events are dropped undelivered, since the app they were meant for is gone, and a
// recording under way is aborted rather than stopped. The whole device state returns to its
// defaults, so ads have to be requested again. The clock, the settings, the table and the recorded
// calls are left as they are, and no native is raised from here.
void SimHost::processDied() {
    pendingVideoEvents_.clear();
    video_.reset();
    voice_.reset();
    recorder_.abort();
    device_ = SimDeviceState{};
}
