/*
 * Checks the simulated device from both sides of the native boundary. One way, calls made directly
 * or through the bridge functions are matched by class, method, signature and arguments, then
 * answered from settings and device state and logged. The other way, the host raises natives that
 * come out as custom events of the engine's dispatcher. The bridge finds the host through the
 * global current runtime, so the fixture installs it before each test. Nothing here runs an app:
 * time moves only through ticks, and the settings can be changed between two calls.
 */
#include "SimTestSupport.h"
#include "engine/app/Director.h"
#include "engine/event/EventCustom.h"
#include "engine/event/EventDispatcher.h"
#include "host/HostActivityBridge.h"
#include "host/HostClasses.h"
#include "host/HostHelperBridge.h"
#include "host/ZYWebView.h"
#include "hosts/sim/SimHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using engine::HostValue;

namespace {

constexpr const char* ACTIVITY = HostClasses::HOST_ACTIVITY;
constexpr const char* HELPER = HostClasses::HOST_HELPER;

// One call and the answer it should get. An empty configure leaves the default settings as they
// are.
struct AnswerCase {
    const char* name;
    std::function<void(SimSettings&)> configure;
    const char* hostClass;
    const char* method;
    const char* signature;
    engine::HostRuntime::Args args;
    HostValue expected;
};

// The director and the current runtime are global, so both are put in order around each test;
// listeners added by one test must not hear the events of the next.
class SimHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::resetInstance();
        previous_ = engine::HostRuntime::setCurrent(&host_);
    }
    void TearDown() override {
        // TearDown runs before the fixture's members are destroyed, so the global never points at
        // a host that is gone.
        engine::HostRuntime::setCurrent(previous_);
        engine::Director::resetInstance();
    }

    SimHost host_;
    engine::HostRuntime* previous_ = nullptr;
};

TEST_F(SimHostTest, EveryMethodAnswersAsTheSettingsSay) {
    const std::vector<AnswerCase> cases = {
        {"mic present by default", {}, ACTIVITY, "isMicPresent", "()Z", {}, HostValue::boolean(true)},
        {"no mic",
         [](SimSettings& s) { s.mic = false; },
         ACTIVITY,
         "isMicPresent",
         "()Z",
         {},
         HostValue::boolean(false)},
        {"old device",
         [](SimSettings& s) { s.oldDevice = true; },
         ACTIVITY,
         "isOldKindleDevice",
         "()Z",
         {},
         HostValue::boolean(true)},
        {"reset flag",
         [](SimSettings& s) { s.resetPref = true; },
         ACTIVITY,
         "isResetPrefValues",
         "()Z",
         {},
         HostValue::boolean(true)},
        {"activity network off",
         [](SimSettings& s) { s.network = false; },
         ACTIVITY,
         "isNetworkConnected",
         "()Z",
         {},
         HostValue::boolean(false)},
        {"helper network on", {}, HELPER, "isNetworkConnected", "()Z", {}, HostValue::boolean(true)},
        {"api level",
         [](SimSettings& s) { s.apiLevel = 19; },
         HELPER,
         "getAPI_Level",
         "()I",
         {},
         HostValue::integer(19)},
        {"version",
         [](SimSettings& s) { s.versionText = "2.5.1"; },
         HELPER,
         "getVersionNumber",
         "()Ljava/lang/String;",
         {},
         HostValue::text("2.5.1")},
        {"storage",
         [](SimSettings& s) { s.storageDirectory = "/sdcard/episode"; },
         HELPER,
         "getExternalStorageDirectory",
         "()Ljava/lang/String;",
         {},
         HostValue::text("/sdcard/episode")},
        {"front camera",
         [](SimSettings& s) { s.frontCamera = false; },
         HostClasses::HOST_CAMERA_VIEW,
         "isFrontCameraPresent",
         "()Z",
         {},
         HostValue::boolean(false)},
        {"no recording yet", {}, ACTIVITY, "isRecordedFilePresent", "()Z", {}, HostValue::boolean(false)},
        {"no voice yet", {}, ACTIVITY, "isVoiceDetected", "()I", {}, HostValue::integer(0)},
        {"silence", {}, ACTIVITY, "getRMSValue", "()F", {}, HostValue::real(0.0f)},
        {"no ad loaded", {}, ACTIVITY, "isPreInterstitialAdLoaded", "()Z", {}, HostValue::boolean(false)},
        {"banner",
         {},
         ACTIVITY,
         "showBannerAd",
         "(IIF)V",
         {HostValue::integer(320), HostValue::integer(50), HostValue::real(0.8f)},
         HostValue::nothing()},
        {"orientation",
         {},
         HELPER,
         "setOrientation",
         "(Z)V",
         {HostValue::boolean(false)},
         HostValue::nothing()},
        {"message box",
         {},
         ACTIVITY,
         "showMessageBox",
         "(Ljava/lang/String;Ljava/lang/String;)V",
         {HostValue::text("Title"), HostValue::text("Text")},
         HostValue::nothing()},
        {"camera preview",
         {},
         HostClasses::HOST_CAMERA_HELPER,
         "createCameraView",
         "()V",
         {},
         HostValue::nothing()},
        // What a JNI lookup would not find.
        {"listed missing",
         [](SimSettings& s) { s.missing.insert("HostActivity.isMicPresent"); },
         ACTIVITY,
         "isMicPresent",
         "()Z",
         {},
         HostValue::missing()},
        {"whole class missing",
         [](SimSettings& s) { s.missing.insert("HostHelper.*"); },
         HELPER,
         "getAPI_Level",
         "()I",
         {},
         HostValue::missing()},
        {"wrong signature", {}, ACTIVITY, "isMicPresent", "()I", {}, HostValue::missing()},
        {"unknown method", {}, ACTIVITY, "isTabletFlat", "()Z", {}, HostValue::missing()},
        {"unknown class", {}, "org/other/Helper", "getAPI_Level", "()I", {}, HostValue::missing()},
        {"arguments that do not fit",
         {},
         HELPER,
         "setOrientation",
         "(Z)V",
         {HostValue::integer(1)},
         HostValue::missing()},
        {"too few arguments",
         {},
         ACTIVITY,
         "showBannerAd",
         "(IIF)V",
         {HostValue::integer(1)},
         HostValue::missing()},
        {"null text",
         [](SimSettings& s) { s.nullText.insert("HostHelper.getVersionNumber"); },
         HELPER,
         "getVersionNumber",
         "()Ljava/lang/String;",
         {},
         HostValue::object(engine::HostObject{})},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The host is shared by all the cases, so its settings go back to the defaults before each
        // one; otherwise "no mic" would still hold for the cases after it.
        host_.settings() = SimSettings{};
        // Calling an empty std::function throws, and many rows have none.
        if (c.configure) {
            c.configure(host_.settings());
        }
        EXPECT_EQ(host_.callStatic(c.hostClass, c.method, c.signature, c.args), c.expected);
    }
}

TEST_F(SimHostTest, TheBridgeGetsItsDefaultsFromAHostThatLacksOrBreaksAMethod) {
    host_.settings().missing = {"HostActivity.isMicPresent", "HostActivity.isRecordedFilePresent"};
    host_.settings().nullText = {"HostHelper.getVersionNumber"};
    host_.settings().apiLevel = 21;
    EXPECT_TRUE(isMicPresentJni());
    // The bridge's default is true here, while the host's own answer with no recording is false.
    // So the value can only have come from the default.
    EXPECT_TRUE(isRecordedAudioPresentJni());
    // The host finds this method but returns a null string, which the bridge turns into empty
    // text.
    EXPECT_EQ(getVersionNumberJNI(), "");
    // A method that is neither missing nor null still gets through, so the defaults do not replace
    // real answers.
    EXPECT_EQ(getAPI_LevelJni(), 21);
}

TEST_F(SimHostTest, AReplacedHandlerAnswersUnderTheSameChecksAndTheOwnOneCanBePutBack) {
    // The handler that was in place is returned, and it has to be kept if it is to be put back
    // later.
    SimHost::Handler own = host_.replaceHandler(
        ACTIVITY, "getRMSValue", [](const engine::HostRuntime::Args&) { return HostValue::real(0.25f); });
    ASSERT_TRUE(own);
    EXPECT_FLOAT_EQ(getRMSValueJni(), 0.25f);
    // The signature and the settings still decide first.
    EXPECT_TRUE(host_.callStatic(ACTIVITY, "getRMSValue", "()I", {}).isMissing());
    host_.settings().missing = {"HostActivity.getRMSValue"};
    // The replacement would say 0.25, but a method listed as missing is not run at all, and the
    // bridge falls back to 0.
    EXPECT_FLOAT_EQ(getRMSValueJni(), 0.0f);
    host_.settings().missing.clear();

    // Replacing works only for a method the host already has. An unknown name gives back an empty
    // handler and does not add the method, as the next call shows.
    EXPECT_FALSE(host_.replaceHandler(ACTIVITY, "noSuchMethod", own));
    EXPECT_TRUE(host_.callStatic(ACTIVITY, "noSuchMethod", "()F", {}).isMissing());
    host_.replaceHandler(ACTIVITY, "getRMSValue", own);
    EXPECT_FLOAT_EQ(getRMSValueJni(), 0.0f);
    // A reading of 0 could also be the bridge's default. Speech raises the level, which proves
    // that the host's own handler is answering again.
    host_.voice().speechBegin(true);
    EXPECT_FLOAT_EQ(getRMSValueJni(), SimVoice::SPEAKING_RMS);
}

TEST_F(SimHostTest, KeepsEveryCallWithItsArgumentsAndAnswer) {
    std::vector<SimHostCall> observed;
    host_.setCallObserver([&](const SimHostCall& call) { observed.push_back(call); });
    host_.settings().missing = {"HostActivity.hideBannerAd"};

    showBannerAdJni(300, 40, 1.5f);
    // Listed as missing, yet the call is still logged and passed to the observer, with an answer
    // that says so. That makes three entries for three calls.
    hideBannerAdJni();
    enableOrientationJNI(false);

    ASSERT_EQ(host_.calls().size(), 3u);
    const SimHostCall& banner = host_.calls()[0];
    EXPECT_EQ(banner.hostClass, ACTIVITY);
    EXPECT_EQ(banner.method, "showBannerAd");
    EXPECT_EQ(banner.signature, "(IIF)V");
    EXPECT_EQ(banner.args, (engine::HostRuntime::Args{HostValue::integer(300), HostValue::integer(40),
                                                      HostValue::real(1.5f)}));
    EXPECT_TRUE(banner.answer.isVoid());
    EXPECT_TRUE(host_.calls()[1].isMissing());
    EXPECT_EQ(observed.size(), 3u);
    // Beyond being logged, the calls change the device's state, which keeps the size, the scale
    // and the orientation switch that were passed.
    EXPECT_TRUE(host_.device().bannerVisible);
    EXPECT_EQ(host_.device().bannerWidth, 300);
    EXPECT_FLOAT_EQ(host_.device().bannerScale, 1.5f);
    EXPECT_FALSE(host_.device().orientationEnabled);
}

TEST_F(SimHostTest, InterstitialsLoadAfterADelayOnlyWithNetworkAndAreUsedUp) {
    host_.settings().adLoadSeconds = 1.0;
    // The text "true" stands for the advertisement before the episode and "false" for the one
    // after it. Loading the first leaves the second unloaded.
    loadInterstitialAd("true");
    EXPECT_FALSE(isPreInterstitialAdLoadedJni());
    host_.tick(0.5);
    EXPECT_FALSE(isPreInterstitialAdLoadedJni());
    // The delay adds up over ticks: two halves reach the full second, and the advertisement counts
    // as loaded from exactly then.
    host_.tick(0.5);
    EXPECT_TRUE(isPreInterstitialAdLoadedJni());
    EXPECT_FALSE(isPostInterstitialAdLoadedJni());

    // Showing uses the advertisement up, so the same question answers false straight afterwards.
    showInterstitialAd("true");
    EXPECT_EQ(host_.device().interstitialsShown, std::vector<std::string>{"true"});
    EXPECT_FALSE(isPreInterstitialAdLoadedJni());
    // The host readies the one after the episode once the first is used.
    host_.tick(1.0);
    EXPECT_TRUE(isPostInterstitialAdLoadedJni());

    host_.settings().network = false;
    // The advertisement after the episode had loaded, but without a network the host reports it as
    // not loaded and the request to show it is ignored. The list stays at one entry.
    EXPECT_FALSE(isPostInterstitialAdLoadedJni());
    showInterstitialAd("false");
    EXPECT_EQ(host_.device().interstitialsShown.size(), 1u);
}

TEST_F(SimHostTest, WebViewIsOneInstanceThatOpensClosesAndIsReleased) {
    ZYWebView* webView = ZYWebView::create();
    // Held by the test for as long as it uses the view; the release further down gives this
    // reference back.
    webView->retain();
    webView->updateURL("https://example.invalid/terms");
    EXPECT_TRUE(host_.device().webViewOpen);
    EXPECT_EQ(host_.device().webViewUrl, "https://example.invalid/terms");
    webView->updateMoreTolvaryURL();
    EXPECT_EQ(host_.device().webViewUrl, SimHost::MORE_APPS_URL);
    webView->removeWebView();
    EXPECT_FALSE(host_.device().webViewOpen);
    // Three operations on the view, two page changes and the removal, have let go of the host's
    // object three times.
    EXPECT_EQ(host_.device().webViewReleases, 3);
    ASSERT_FALSE(host_.callsTo("updateURL").empty());
    // These calls go to an object and not to a class, and the log keeps the two apart.
    EXPECT_TRUE(host_.callsTo("updateURL")[0].instance);
    webView->release();

    // An object the host never handed out answers missing.
    EXPECT_TRUE(host_.callInstance(engine::HostObject{77}, "removeWebView", "()V", {}).isMissing());
    // Without the getter there is no instance to call.
    host_.settings().missing = {"ZYWebView.getZYWebView"};
    // The log still holds the earlier updateURL calls, which would make the check for an empty
    // list fail.
    host_.clearCalls();
    // The wrapper can still be made and called without the getter; the call simply does not reach
    // the host.
    ZYWebView::create()->updateURL("https://example.invalid/");
    EXPECT_TRUE(host_.callsTo("updateURL").empty());
}

TEST_F(SimHostTest, NativesAreSeenAndDispatchedAsTheirEvents) {
    std::vector<std::string> natives;
    host_.setNativeObserver(
        [&](const std::string& name, const engine::HostRuntime::Args&) { natives.push_back(name); });
    std::vector<std::string> events;
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // Event names differ from the native names, so the test listens to both sides and compares the
    // two lists: exitConfirmed, for example, arrives as exit_Game.
    for (const char* name : {"exit_Game", "playHead_event", "notificationBar_event", "resetActivityState"}) {
        dispatcher->addCustomEventListener(name, [&events](engine::EventCustom* event) {
            events.push_back(event->getEventName() + ":" + event->getUserDataText());
        });
    }

    // The dialog stays open until the confirmation comes from the host's side, and that same
    // confirmation closes it.
    showExitConformationJNI();
    EXPECT_TRUE(host_.device().exitDialogOpen);
    host_.exitConfirmed();
    EXPECT_FALSE(host_.device().exitDialogOpen);
    host_.headsetPlugged(true);
    host_.windowFocusChanged(false);
    host_.resetActivityState();

    EXPECT_EQ(natives, (std::vector<std::string>{"exitConfirmed", "onHeadsetPluged",
                                                 "onWindowFocusChangedNative", "resetActivityStateNative"}));
    // Events arrive in the order the natives were raised, with no tick in between. The boolean
    // ones carry their value as text; the other two carry none.
    EXPECT_EQ(events, (std::vector<std::string>{"exit_Game:", "playHead_event:true",
                                                "notificationBar_event:false", "resetActivityState:"}));
}

TEST_F(SimHostTest, TheChildIsHeardOnlyWhileTheHostListensWithAMicrophone) {
    std::vector<std::string> events;
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    for (const char* name : {"isBeginOfSpeech_event", "onVoiceDetected_event", "isEndOfSpeech_event"}) {
        dispatcher->addCustomEventListener(name, [&events](engine::EventCustom* event) {
            events.push_back(event->getEventName() + ":" + event->getUserDataText());
        });
    }

    // Nobody has asked to listen yet, so the speech is refused and sends no events.
    EXPECT_FALSE(host_.voice().speak());
    EXPECT_TRUE(events.empty());

    getVoiceDetectedJni("false");
    EXPECT_TRUE(host_.voice().isListening());
    // One utterance raises the whole sequence at once: begin, detection, end. The event in the
    // middle carries no text.
    EXPECT_TRUE(host_.voice().speak());
    EXPECT_EQ(events, (std::vector<std::string>{"isBeginOfSpeech_event:true",
                                                "onVoiceDetected_event:", "isEndOfSpeech_event:true"}));
    // The flag outlasts the end of the speech and stays at 1 until it is reset explicitly.
    EXPECT_EQ(isVoiceDetectedJni(), 1);
    resetVoiceDetectionFlagJni();
    EXPECT_EQ(isVoiceDetectedJni(), 0);

    stopListening();
    EXPECT_FALSE(host_.voice().speak());
    // Without a microphone the request is still counted but listening does not start. That gives
    // two listen requests, the one above and the one below, against a single stop.
    host_.settings().mic = false;
    getVoiceDetectedJni("false");
    EXPECT_FALSE(host_.voice().isListening());
    EXPECT_EQ(host_.voice().listenRequests(), 2);
    EXPECT_EQ(host_.voice().stopRequests(), 1);
}

}  // namespace
