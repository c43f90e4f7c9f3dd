/*
 * Offers the host activity's static methods as plain C functions. Each wrapper gives HostCaller
 * its own name through `__func__`, for the log, with the host's method name and JNI signature, and
 * those that return a value add a fallback. HostCaller makes the call and checks the answer, so no
 * state is held here. The method name and signature must match the host's exactly, since the
 * compiler cannot check them.
 */
#include "host/HostActivityBridge.h"

#include "host/HostCaller.h"
#include "host/HostClasses.h"

namespace {

constexpr const char* ACTIVITY = HostClasses::HOST_ACTIVITY;
// One String argument and no result, shared by the wrappers that pass a single text.
constexpr const char* TEXT_TO_VOID = "(Ljava/lang/String;)V";

}  // namespace

extern "C" {

// The signature's return letter has to agree with the typed call: `()I` goes with callInt, as an
// answer of another kind is replaced by the fallback.
int isVoiceDetectedJni() { return HostCaller::callInt(__func__, ACTIVITY, "isVoiceDetected", "()I", 0); }

bool isBeginOfSpeechJni() {
    return HostCaller::callBool(__func__, ACTIVITY, "isBeginOfSpeech", "()Z", false);
}

bool isEndOfSpeechJni() { return HostCaller::callBool(__func__, ACTIVITY, "isEndOfSpeech", "()Z", false); }

float getRMSValueJni() { return HostCaller::callFloat(__func__, ACTIVITY, "getRMSValue", "()F", 0.0f); }

void showMessageBoxJNI(const char* message, const char* title) {
    // Returns before the host is reached and without a log line, unlike the null texts that go
    // through `textArgument`.
    if (message == nullptr) {
        return;
    }
    // The host takes the title first.
    HostCaller::callVoid(
        __func__, ACTIVITY, "showMessageBox", "(Ljava/lang/String;Ljava/lang/String;)V",
        {engine::HostValue::text(title != nullptr ? title : ""), engine::HostValue::text(message)});
}

void loadInterstitialAd(const char* kind) {
    HostCaller::callVoid(__func__, ACTIVITY, "createInterstitialAd", TEXT_TO_VOID,
                         {HostCaller::textArgument(__func__, kind)});
}

void showInterstitialAd(const char* kind) {
    HostCaller::callVoid(__func__, ACTIVITY, "showInterstitialAd", TEXT_TO_VOID,
                         {HostCaller::textArgument(__func__, kind)});
}

void loadBannerAd() { HostCaller::callVoid(__func__, ACTIVITY, "createBannerAd", "()V"); }

// The list must follow the signature's order. Width and height are both integers, so swapping them
// would still fit `(IIF)V` and pass unnoticed.
void showBannerAdJni(int width, int height, float scale) {
    HostCaller::callVoid(__func__, ACTIVITY, "showBannerAd", "(IIF)V",
                         {engine::HostValue::integer(width), engine::HostValue::integer(height),
                          engine::HostValue::real(scale)});
}

void hideBannerAdJni() { HostCaller::callVoid(__func__, ACTIVITY, "hideBannerAd", "()V"); }

bool isPreInterstitialAdLoadedJni() {
    return HostCaller::callBool(__func__, ACTIVITY, "isPreInterstitialAdLoaded", "()Z", false);
}

bool isPostInterstitialAdLoadedJni() {
    return HostCaller::callBool(__func__, ACTIVITY, "isPostInterstitialAdLoaded", "()Z", false);
}

bool isNetworkConnectedJni() {
    return HostCaller::callBool(__func__, ACTIVITY, "isNetworkConnected", "()Z", false);
}

void resetVoiceDetectionFlagJni() {
    HostCaller::callVoid(__func__, ACTIVITY, "resetVoiceDetectionFlag", "()V");
}

// The fallback of true also applies when the host answers with something other than a boolean, not
// just when the method is missing.
bool isMicPresentJni() { return HostCaller::callBool(__func__, ACTIVITY, "isMicPresent", "()Z", true); }

bool isOldKindleJni() { return HostCaller::callBool(__func__, ACTIVITY, "isOldKindleDevice", "()Z", false); }

bool isResetPrefValues() {
    return HostCaller::callBool(__func__, ACTIVITY, "isResetPrefValues", "()Z", false);
}

// The text goes to the host's openURL; the request to start listening is made by
// `getVoiceDetectedJni`.
void startVoiceDetection(const char* url) {
    HostCaller::callVoid(__func__, ACTIVITY, "openURL", TEXT_TO_VOID,
                         {HostCaller::textArgument(__func__, url)});
}

void getVoiceDetectedJni(const char* ignored) {
    (void)ignored;
    // The signature takes no argument, so the caller may pass anything, null included.
    HostCaller::callVoid(__func__, ACTIVITY, "startListeningAmazon", "()V");
}

void stopListening() { HostCaller::callVoid(__func__, ACTIVITY, "stopListeningAmazon", "()V"); }

void startAudioRecording() { HostCaller::callVoid(__func__, ACTIVITY, "startAudioRecording", "()V"); }

void stopAudioRecording() { HostCaller::callVoid(__func__, ACTIVITY, "stopAudioRecording", "()V"); }

bool isRecordedAudioPresentJni() {
    return HostCaller::callBool(__func__, ACTIVITY, "isRecordedFilePresent", "()Z", true);
}

}  // extern "C"
