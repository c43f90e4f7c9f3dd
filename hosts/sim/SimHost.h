#pragma once
// The simulated host: every host class and method the app calls, as a table
// of C++ functions keyed by class path, method name and JNI signature, behind
// the engine's host runtime. A method that is not in the table, that the
// settings list as missing, or that is asked for with another signature (or
// with arguments that do not fit its signature) answers "no such method", as
// a JNI lookup would. Every call is kept with its arguments and answer and
// told to an observer, and so is every native the host raises.
//
// The host keeps the device's state that the calls change (ads, exit dialog,
// web view, orientation lock, action log, camera preview), and owns the video
// helper, the speech detector and the recorder. Its time moves only with
// `tick`. Video events are queued and delivered to the engine, through the
// video native, as soon as the host call that caused them has been recorded,
// so a trace always shows the call before its events.

#include "engine/platform/HostRuntime.h"
#include "hosts/sim/SimRecorder.h"
#include "hosts/sim/SimSettings.h"
#include "hosts/sim/SimVideoHelper.h"
#include "hosts/sim/SimVoice.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

struct SimHostCall {
    bool instance = false;
    // The class path; for an instance call, the class of the target.
    std::string hostClass;
    std::string method;
    std::string signature;
    engine::HostRuntime::Args args;
    // Missing when the host has no such method, nothing for a void method.
    engine::HostValue answer;

    [[nodiscard]] bool isMissing() const { return answer.isMissing(); }
};

// What the app's calls have done to the device, for tests and traces.
struct SimDeviceState {
    bool bannerCreated = false;
    bool bannerVisible = false;
    int bannerWidth = 0;
    int bannerHeight = 0;
    float bannerScale = 0.0f;
    // Interstitial kind -> host time it was asked for; loaded after a delay.
    std::map<std::string, double> interstitialRequests;
    std::vector<std::string> interstitialsShown;
    int exitDialogs = 0;
    bool exitDialogOpen = false;
    bool webViewOpen = false;
    std::string webViewUrl;
    int webViewReleases = 0;
    bool orientationEnabled = true;
    int actionEvents = 0;
    bool cameraOpen = false;
    // (title, message) in the order shown.
    std::vector<std::pair<std::string, std::string>> messageBoxes;
    std::vector<std::string> openedUrls;
};

class SimHost : public engine::HostRuntime {
public:
    using Handler = std::function<engine::HostValue(const Args& args)>;
    using CallObserver = std::function<void(const SimHostCall& call)>;
    using NativeObserver = std::function<void(const std::string& name, const Args& args)>;
    using VideoObserver = std::function<void(int index, int event)>;

    // The web view's one instance.
    static constexpr std::uintptr_t WEB_VIEW_HANDLE = 0x5eb;
    // What "updateMoreTolvaryURL" opens.
    static constexpr const char* MORE_APPS_URL = "https://more-apps.invalid/";

    explicit SimHost(SimSettings settings = {});
    // Uninstalls itself when installed (the runtime base does).
    ~SimHost() override;

    [[nodiscard]] SimSettings& settings() { return settings_; }
    [[nodiscard]] const SimSettings& settings() const { return settings_; }

    engine::HostValue callStatic(const std::string& hostClass, const std::string& method,
                                 const std::string& jniSignature, const Args& args) override;
    engine::HostValue callInstance(engine::HostObject target, const std::string& method,
                                   const std::string& jniSignature, const Args& args) override;
    void releaseObject(engine::HostObject object) override;

    // Lets `seconds` of device time pass: clips play on, seeks finish.
    void tick(double seconds);
    [[nodiscard]] double now() const { return now_; }

    [[nodiscard]] SimVideoHelper& video() { return video_; }
    [[nodiscard]] SimVoice& voice() { return voice_; }
    [[nodiscard]] SimRecorder& recorder() { return recorder_; }
    [[nodiscard]] SimDeviceState& device() { return device_; }
    [[nodiscard]] const SimDeviceState& device() const { return device_; }

    // Puts `handler` in place of a method's own (its signature stays) and
    // answers the one it replaced, so that a host built on this one can run
    // it as well, or put it back; an empty answer when the table has no such
    // method, which is then left as it is.
    Handler replaceHandler(const std::string& hostClass, const std::string& method, Handler handler,
                           bool instance = false);

    // --- what was called -------------------------------------------------
    [[nodiscard]] const std::vector<SimHostCall>& calls() const { return calls_; }
    [[nodiscard]] std::vector<SimHostCall> callsTo(const std::string& method) const;
    void clearCalls() { calls_.clear(); }
    // Long runs that trace to a file need not keep every call in memory.
    void setKeepCalls(bool keep) { keepCalls_ = keep; }
    void setCallObserver(CallObserver observer) { callObserver_ = std::move(observer); }
    void setNativeObserver(NativeObserver observer) { nativeObserver_ = std::move(observer); }
    void setVideoObserver(VideoObserver observer) { videoObserver_ = std::move(observer); }

    // --- the host's notifications ---------------------------------------
    // Tells the native observer, then runs the native.
    void raiseNative(const std::string& name, const Args& args, const std::function<void()>& native);
    // The user confirmed the exit dialog (or a script says so).
    void exitConfirmed();
    void firstLaunchPopUp();
    void windowFocusChanged(bool hasFocus);
    void headsetPlugged(bool plugged);
    void resetActivityState();
    // Queues a video event for the engine; it is delivered once the host
    // call under way has returned, or at once outside a call.
    void postVideoEvent(int index, int event);

    // The process died: widgets, listening, a running recording, ads and the
    // web view are gone. Settings, time and the kept calls stay.
    void processDied();

    // "org/episode/host/HostActivity" -> "HostActivity".
    [[nodiscard]] static std::string shortClassName(const std::string& classPath);

private:
    struct Method {
        std::string signature;
        Handler handler;
    };
    // (class path, method name, instance?)
    using Key = std::tuple<std::string, std::string, bool>;

    void define(const char* hostClass, const char* method, const char* signature, Handler handler,
                bool instance = false);
    void defineActivity();
    void defineHelper();
    void defineCamera();
    void defineWebView();
    void defineVideo();

    engine::HostValue answer(bool instance, const std::string& hostClass, const std::string& method,
                             const std::string& signature, const Args& args);
    engine::HostValue finishCall(SimHostCall call);
    void flushVideoEvents();
    [[nodiscard]] bool interstitialLoaded(const std::string& kind) const;

    SimSettings settings_;
    std::map<Key, Method> methods_;
    double now_ = 0.0;
    SimDeviceState device_;
    SimVideoHelper video_;
    SimVoice voice_;
    SimRecorder recorder_;

    std::vector<SimHostCall> calls_;
    bool keepCalls_ = true;
    CallObserver callObserver_;
    NativeObserver nativeObserver_;
    VideoObserver videoObserver_;

    std::deque<std::pair<int, int>> pendingVideoEvents_;
    int callDepth_ = 0;
    bool flushing_ = false;
};
