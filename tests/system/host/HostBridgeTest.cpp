/*
 * Calls the free functions that reach static methods of the host's Java classes, with a fake host
 * that records each call and answers as the test tells it. wrapperTable holds one row per wrapper,
 * and WrapperTest runs every row three ways: with the right answer, with no answer set, and with
 * an answer of the wrong kind. HostBridgeTest adds what a row cannot express, such as no host at
 * all, null texts and copies into a caller's buffer. The shared fixture installs the fake before
 * the test body and puts the earlier runtime back afterwards, while its log capture tells a silent
 * default from a reported one.
 */
#include "host/HostBridge.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FakeHostRuntime.h"
#include "tests/support/LogCapture.h"

namespace {

using engine::FakeHostRuntime;
using engine::HostCall;
using engine::HostObject;
using engine::HostRuntime;
using engine::HostValue;

// The class paths are spelled out here, not taken from HostClasses, so a
// wrapper aimed at the wrong class shows.
constexpr const char* ACTIVITY = "org/episode/host/HostActivity";
constexpr const char* HELPER = "org/episode/host/HostHelper";
constexpr const char* CAMERA_VIEW = "org/episode/host/HostCameraView";
constexpr const char* CAMERA_HELPER = "org/episode/host/HostCameraHelper";

// Makers short enough to keep a table row readable. The maker's name picks the kind of the value,
// so nothing depends on overload resolution for a literal such as 0 or false.
HostValue T(const char* text) { return HostValue::text(text); }
HostValue I(int value) { return HostValue::integer(value); }
HostValue B(bool value) { return HostValue::boolean(value); }
HostValue F(float value) { return HostValue::real(value); }
HostValue V() { return HostValue::nothing(); }

// One exported wrapper: what it must ask of the host, what the host answers,
// and what the wrapper gives back with and without that method.
struct WrapperCase {
    // Used as the suffix of the gtest name and as the prefix its log line must have, so it has to
    // be a valid identifier, unique in the table and spelled exactly like the function.
    const char* wrapper;
    const char* hostClass;
    const char* method;
    // A JNI descriptor: the argument types in parentheses, then the return type. "(IIF)V" takes
    // two ints and a float and returns nothing.
    const char* signature;
    // In the order of the host method, which can differ from the wrapper's: showMessageBoxJNI
    // takes the message first, while the host receives the title first.
    HostRuntime::Args args;
    // The host's answer; wrappers with a result pass it through unchanged.
    HostValue answer;
    // The wrapper's result when the host has no such method.
    HostValue whenMissing;
    // Calls the wrapper with the arguments behind `args`; its result as a
    // value (void for wrappers without one).
    std::function<HostValue()> call;
};

// GoogleTest finds this through the argument's namespace and prints the wrapper's name in a
// failure, in place of a dump of the row's bytes.
void PrintTo(const WrapperCase& row, std::ostream* out) { *out << row.wrapper; }

// Gives a void wrapper a result, so that all rows fit one call type and one comparison. For such a
// row V() is compared with V(), which says nothing by itself; the recorded call or the log line
// does the checking.
HostValue returnsNothing(const std::function<void()>& wrapper) {
    wrapper();
    return V();
}

// Laid out by hand: a wrapper a row.
// clang-format off
const std::vector<WrapperCase>& wrapperTable() {
    // Built at the first call and kept for later ones. In the rows with a result, answer and
    // whenMissing differ on purpose of the check: isMicPresentJni has false and true, so a wrapper
    // that returned its default without listening to the host would fail the first test.
    static const std::vector<WrapperCase> table = {
        // The main activity.
        {"isVoiceDetectedJni", ACTIVITY, "isVoiceDetected", "()I", {}, I(3), I(0),
         [] { return I(isVoiceDetectedJni()); }},
        {"isBeginOfSpeechJni", ACTIVITY, "isBeginOfSpeech", "()Z", {}, B(true), B(false),
         [] { return B(isBeginOfSpeechJni()); }},
        {"isEndOfSpeechJni", ACTIVITY, "isEndOfSpeech", "()Z", {}, B(true), B(false),
         [] { return B(isEndOfSpeechJni()); }},
        {"getRMSValueJni", ACTIVITY, "getRMSValue", "()F", {}, F(6.5f), F(0.0f), [] { return F(getRMSValueJni()); }},
        {"showMessageBoxJNI", ACTIVITY, "showMessageBox", "(Ljava/lang/String;Ljava/lang/String;)V",
         {T("Title"), T("Message")}, V(), V(), [] { return returnsNothing([] { showMessageBoxJNI("Message", "Title"); }); }},
        {"loadInterstitialAd", ACTIVITY, "createInterstitialAd", "(Ljava/lang/String;)V", {T("true")}, V(), V(),
         [] { return returnsNothing([] { loadInterstitialAd("true"); }); }},
        {"showInterstitialAd", ACTIVITY, "showInterstitialAd", "(Ljava/lang/String;)V", {T("false")}, V(), V(),
         [] { return returnsNothing([] { showInterstitialAd("false"); }); }},
        {"loadBannerAd", ACTIVITY, "createBannerAd", "()V", {}, V(), V(), [] { return returnsNothing(loadBannerAd); }},
        {"showBannerAdJni", ACTIVITY, "showBannerAd", "(IIF)V", {I(320), I(50), F(1.25f)}, V(), V(),
         [] { return returnsNothing([] { showBannerAdJni(320, 50, 1.25f); }); }},
        {"hideBannerAdJni", ACTIVITY, "hideBannerAd", "()V", {}, V(), V(),
         [] { return returnsNothing(hideBannerAdJni); }},
        {"isPreInterstitialAdLoadedJni", ACTIVITY, "isPreInterstitialAdLoaded", "()Z", {}, B(true), B(false),
         [] { return B(isPreInterstitialAdLoadedJni()); }},
        {"isPostInterstitialAdLoadedJni", ACTIVITY, "isPostInterstitialAdLoaded", "()Z", {}, B(true), B(false),
         [] { return B(isPostInterstitialAdLoadedJni()); }},
        {"isNetworkConnectedJni", ACTIVITY, "isNetworkConnected", "()Z", {}, B(true), B(false),
         [] { return B(isNetworkConnectedJni()); }},
        {"resetVoiceDetectionFlagJni", ACTIVITY, "resetVoiceDetectionFlag", "()V", {}, V(), V(),
         [] { return returnsNothing(resetVoiceDetectionFlagJni); }},
        {"isMicPresentJni", ACTIVITY, "isMicPresent", "()Z", {}, B(false), B(true),
         [] { return B(isMicPresentJni()); }},
        {"isOldKindleJni", ACTIVITY, "isOldKindleDevice", "()Z", {}, B(true), B(false),
         [] { return B(isOldKindleJni()); }},
        {"isResetPrefValues", ACTIVITY, "isResetPrefValues", "()Z", {}, B(true), B(false),
         [] { return B(isResetPrefValues()); }},
        {"startVoiceDetection", ACTIVITY, "openURL", "(Ljava/lang/String;)V", {T("https://example.org/")}, V(), V(),
         [] { return returnsNothing([] { startVoiceDetection("https://example.org/"); }); }},
        {"getVoiceDetectedJni", ACTIVITY, "startListeningAmazon", "()V", {}, V(), V(),
         [] { return returnsNothing([] { getVoiceDetectedJni("false"); }); }},
        {"stopListening", ACTIVITY, "stopListeningAmazon", "()V", {}, V(), V(),
         [] { return returnsNothing(stopListening); }},
        {"startAudioRecording", ACTIVITY, "startAudioRecording", "()V", {}, V(), V(),
         [] { return returnsNothing(startAudioRecording); }},
        {"stopAudioRecording", ACTIVITY, "stopAudioRecording", "()V", {}, V(), V(),
         [] { return returnsNothing(stopAudioRecording); }},
        {"isRecordedAudioPresentJni", ACTIVITY, "isRecordedFilePresent", "()Z", {}, B(false), B(true),
         [] { return B(isRecordedAudioPresentJni()); }},
        // The camera classes.
        {"isFrontCameraPresentJni", CAMERA_VIEW, "isFrontCameraPresent", "()Z", {}, B(false), B(true),
         [] { return B(isFrontCameraPresentJni()); }},
        {"createCameraViewJni", CAMERA_HELPER, "createCameraView", "()V", {}, V(), V(),
         [] { return returnsNothing(createCameraViewJni); }},
        {"removeCameraViewJni", CAMERA_HELPER, "removeCameraView", "()V", {}, V(), V(),
         [] { return returnsNothing(removeCameraViewJni); }},
        // The helper class.
        {"getVersionNumberJNI", HELPER, "getVersionNumber", "()Ljava/lang/String;", {}, T("2.4.1"), T(""),
         [] { return HostValue::text(getVersionNumberJNI()); }},
        {"isNetworkConnectedJNI", HELPER, "isNetworkConnected", "()Z", {}, B(true), B(false),
         [] { return B(isNetworkConnectedJNI()); }},
        {"showExitConformationJNI", HELPER, "showExitConformation", "()V", {}, V(), V(),
         [] { return returnsNothing(showExitConformationJNI); }},
        {"getExternalStorageDirectoryJNI", HELPER, "getExternalStorageDirectory", "()Ljava/lang/String;", {},
         T("/sdcard/episode"), T(""), [] { return HostValue::text(getExternalStorageDirectoryJNI()); }},
        {"enableOrientationJNI", HELPER, "setOrientation", "(Z)V", {B(false)}, V(), V(),
         [] { return returnsNothing([] { enableOrientationJNI(false); }); }},
        {"logActionEventJni", HELPER, "logActionEvent", "()V", {}, V(), V(),
         [] { return returnsNothing(logActionEventJni); }},
        {"getAPI_LevelJni", HELPER, "getAPI_Level", "()I", {}, I(23), I(0), [] { return I(getAPI_LevelJni()); }},
    };
    return table;
}
// clang-format on

// A fake host installed for the test, and the log lines written meanwhile.
class HostBridgeFixture {
protected:
    HostBridgeFixture() { previousRuntime_ = HostRuntime::setCurrent(&fake_); }
    // The destructor body runs before the members are destroyed, so the current runtime is
    // switched away while fake_ is still alive.
    ~HostBridgeFixture() { HostRuntime::setCurrent(previousRuntime_); }

    // Reports a count other than one without stopping the test, as a fatal assertion cannot be
    // used in a function that returns a value. With no call recorded it hands back an empty
    // HostCall, so front() is not reached on an empty list.
    HostCall onlyCall() const {
        EXPECT_EQ(fake_.calls().size(), 1u);
        return fake_.calls().empty() ? HostCall{} : fake_.calls().front();
    }

    FakeHostRuntime fake_;
    testsupport::LogCapture capture_;
    // Refers into capture_, which has to be declared first so that it exists when the reference is
    // bound. Lines logged later show through it.
    std::vector<std::string>& logs_ = capture_.lines;

private:
    HostRuntime* previousRuntime_ = nullptr;
};

// HostBridgeFixture is a plain class because TestWithParam already derives from ::testing::Test; a
// fixture that did so too would bring in that base twice.
class WrapperTest : public HostBridgeFixture, public ::testing::TestWithParam<WrapperCase> {};

TEST_P(WrapperTest, CallsItsHostMethodAndPassesTheAnswerThrough) {
    const WrapperCase& row = GetParam();
    fake_.setAnswer(row.hostClass, row.method, row.signature, row.answer);

    EXPECT_EQ(row.call(), row.answer);

    HostCall call = onlyCall();
    EXPECT_EQ(call.kind, HostCall::Kind::Static);
    EXPECT_EQ(call.hostClass, row.hostClass);
    EXPECT_EQ(call.method, row.method);
    EXPECT_EQ(call.signature, row.signature);
    EXPECT_EQ(call.args, row.args);
    // An answer of the expected kind leaves no log line, which is what sets this case apart from
    // the wrong-kind one further down.
    EXPECT_TRUE(logs_.empty());
}

TEST_P(WrapperTest, GivesItsDefaultSilentlyWhenTheMethodIsMissing) {
    const WrapperCase& row = GetParam();

    // No answer was set for the row, and that is how the fake stands for a host without the
    // method.
    EXPECT_EQ(row.call(), row.whenMissing);
    // Still asked for, every time: the host may gain the method later.
    EXPECT_EQ(onlyCall().method, row.method);
    EXPECT_TRUE(logs_.empty());
}

TEST_P(WrapperTest, GivesItsDefaultAndLogsAnAnswerOfTheWrongKind) {
    const WrapperCase& row = GetParam();
    // An object handle is never a right answer: no wrapper returns one.
    fake_.setAnswer(row.hostClass, row.method, row.signature, HostValue::object(HostObject{7}));

    EXPECT_EQ(row.call(), row.whenMissing);
    // Fatal, because logs_[0] is read next and an empty list has no such element.
    ASSERT_EQ(logs_.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // the line has to begin with the wrapper's name.
    EXPECT_EQ(logs_[0].rfind(row.wrapper, 0), 0u) << logs_[0];
}

INSTANTIATE_TEST_SUITE_P(EveryWrapper, WrapperTest, ::testing::ValuesIn(wrapperTable()),
                         [](const ::testing::TestParamInfo<WrapperCase>& info) {
                             // Test names must be unique, and they are compared with case:
                             // isNetworkConnectedJni and isNetworkConnectedJNI are two tests, one
                             // for the activity and one for the helper class.
                             return info.param.wrapper;
                         });

class HostBridgeTest : public HostBridgeFixture, public ::testing::Test {};

TEST_F(HostBridgeTest, WithNoHostInstalledEveryQueryGivesItsDefault) {
    // setCurrent returns the runtime it replaces, here the fixture's fake. It is put back before
    // the final checks, and the checks in between are non-fatal, so the restoring line is reached
    // even when a default is wrong.
    HostRuntime* installed = HostRuntime::setCurrent(nullptr);
    // Three queries answer true without a host, for the microphone, the recording and the front
    // camera; the others checked here fall back to false, zero or the empty text.
    EXPECT_TRUE(isMicPresentJni());
    EXPECT_TRUE(isRecordedAudioPresentJni());
    EXPECT_TRUE(isFrontCameraPresentJni());
    EXPECT_FALSE(isResetPrefValues());
    EXPECT_EQ(getAPI_LevelJni(), 0);
    EXPECT_EQ(getVersionNumberJNI(), "");
    showMessageBoxJNI("Message", "Title");
    HostRuntime::setCurrent(installed);
    EXPECT_TRUE(fake_.calls().empty());
    EXPECT_TRUE(logs_.empty());
}

TEST_F(HostBridgeTest, MessageBoxWithANullMessageShowsNothing) {
    fake_.setAnswer(ACTIVITY, "showMessageBox", "(Ljava/lang/String;Ljava/lang/String;)V", V());
    // The message alone decides. When it is null the wrapper returns before it reaches the host,
    // whether or not there is a title.
    showMessageBoxJNI(nullptr, "Title");
    showMessageBoxJNI(nullptr, nullptr);
    EXPECT_TRUE(fake_.calls().empty());
}

TEST_F(HostBridgeTest, MessageBoxWithANullTitlePassesTheEmptyTitleFirst) {
    showMessageBoxJNI("Message", nullptr);
    // The fake records a call even for a method with no answer set, so the arguments can be
    // checked without a setAnswer.
    EXPECT_EQ(onlyCall().args, (HostRuntime::Args{T(""), T("Message")}));
}

TEST_F(HostBridgeTest, NullTextArgumentsArePassedAsTheEmptyTextWithALogLine) {
    loadInterstitialAd(nullptr);
    showInterstitialAd(nullptr);
    startVoiceDetection(nullptr);
    getVoiceDetectedJni(nullptr);

    ASSERT_EQ(fake_.calls().size(), 4u);
    EXPECT_EQ(fake_.calls()[0].args, HostRuntime::Args{T("")});
    EXPECT_EQ(fake_.calls()[1].args, HostRuntime::Args{T("")});
    EXPECT_EQ(fake_.calls()[2].args, HostRuntime::Args{T("")});
    // Its text is ignored anyway, so a null one is nothing to report.
    EXPECT_TRUE(fake_.calls()[3].args.empty());
    // Four null texts but three lines: one each from loadInterstitialAd, showInterstitialAd and
    // startVoiceDetection. None of these methods has an answer set, and that adds no line of its
    // own.
    ASSERT_EQ(logs_.size(), 3u);
    EXPECT_EQ(logs_[0].rfind("loadInterstitialAd", 0), 0u) << logs_[0];
}

TEST_F(HostBridgeTest, BannerScaleOfAFullWidthScreenIsExactlyOneAsAFloat) {
    // 1024.0f / 1024.0f is exactly 1.0f, so the float argument can be compared for equality with
    // no tolerance.
    showBannerAdJni(728, 90, 1024.0f / 1024.0f);
    EXPECT_EQ(onlyCall().args, (HostRuntime::Args{I(728), I(90), F(1.0f)}));
}

TEST_F(HostBridgeTest, ANullOrMissingStringFromTheHostIsTheEmptyText) {
    // A handle made without an object and an answer of nothing both arrive where a text is due.
    // Each counts as an answer of the wrong kind, so unlike a missing method each is logged, which
    // makes two lines.
    fake_.setAnswer(HELPER, "getVersionNumber", "()Ljava/lang/String;", HostValue::object(HostObject{}));
    fake_.setAnswer(HELPER, "getExternalStorageDirectory", "()Ljava/lang/String;", V());
    EXPECT_EQ(getVersionNumberJNI(), "");
    EXPECT_EQ(getExternalStorageDirectoryJNI(), "");
    EXPECT_EQ(logs_.size(), 2u);
}

TEST_F(HostBridgeTest, TextResultsCopyIntoTheCallersBufferCutToFit) {
    fake_.setAnswer(HELPER, "getVersionNumber", "()Ljava/lang/String;", T("2.4.1"));

    // The filling shows whether the copy ends its own text: without a terminator after the fifth
    // character the remaining x's would be part of the string.
    char roomy[16] = "xxxxxxxxxxxxxxx";
    EXPECT_EQ(getVersionNumberJNI(roomy, sizeof roomy), 5u);
    EXPECT_STREQ(roomy, "2.4.1");

    char tight[4] = "xxx";
    // Four bytes hold three characters and the terminator, so "2.4.1" becomes "2.4". The result is
    // still the full length, 5, and a caller sees the cut because 5 is not less than the buffer's
    // size of 4.
    EXPECT_EQ(getVersionNumberJNI(tight, sizeof tight), 5u);
    EXPECT_STREQ(tight, "2.4");

    // Asking for the length only writes nothing.
    EXPECT_EQ(getVersionNumberJNI(nullptr, 0), 5u);
    // With a size of zero there is no room even for a terminator, so the buffer must stay as it
    // was although the pointer is valid.
    char untouched[2] = "x";
    EXPECT_EQ(getVersionNumberJNI(untouched, 0), 5u);
    EXPECT_STREQ(untouched, "x");
}

TEST_F(HostBridgeTest, AMissingDirectoryCopiesTheEmptyText) {
    // No answer is set, so the length is 0. The x's prove that the terminator is really written to
    // path[0] and the buffer is not just left alone.
    char path[8] = "xxxxxxx";
    EXPECT_EQ(getExternalStorageDirectoryJNI(path, sizeof path), 0u);
    EXPECT_STREQ(path, "");
    EXPECT_TRUE(logs_.empty());
}

}  // namespace
