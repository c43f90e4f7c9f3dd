package org.episode.host;

/**
 * The host's main activity on the desktop: ads, speech detection, audio
 * recording, microphone facts, message boxes and the stored-progress reset
 * flag, each a static method that records its call (see HostCalls) and
 * answers from the device (HostDevice) unless told otherwise. The
 * natives are the library's: the host calls them for its notifications.
 */
public final class HostActivity {
    private static final String C = "HostActivity.";

    private HostActivity() {}

    // --- natives the host calls -------------------------------------------

    public static native String nativeExample();

    public static native void exitConfirmed();

    public static native void firstLaunchPopUp();

    public static native void onWindowFocusChangedNative(boolean hasFocus);

    public static native void onBeginningOfSpeechNative(boolean flag);

    public static native void onEndOfSpeechNative(boolean flag);

    public static native void onVoiceDetectedNative();

    public static native void resetActivityStateNative();

    // --- methods the library calls ----------------------------------------

    public static int isVoiceDetected() {
        return HostCalls.integer(C + "isVoiceDetected", HostDevice.isVoiceDetected());
    }

    public static boolean isBeginOfSpeech() {
        return HostCalls.bool(C + "isBeginOfSpeech", HostDevice.isBeginOfSpeech());
    }

    public static boolean isEndOfSpeech() {
        return HostCalls.bool(C + "isEndOfSpeech", HostDevice.isEndOfSpeech());
    }

    public static float getRMSValue() {
        return HostCalls.real(C + "getRMSValue", HostDevice.rms());
    }

    public static void showMessageBox(String title, String message) {
        HostCalls.run(C + "showMessageBox", title, message);
    }

    public static void createInterstitialAd(String kind) {
        HostCalls.run(C + "createInterstitialAd", kind);
        HostDevice.requestInterstitial(kind);
    }

    public static void showInterstitialAd(String kind) {
        HostCalls.run(C + "showInterstitialAd", kind);
        HostDevice.showInterstitial(kind);
    }

    public static void createBannerAd() {
        HostCalls.run(C + "createBannerAd");
    }

    public static void showBannerAd(int width, int height, float scale) {
        HostCalls.run(C + "showBannerAd", width, height, scale);
    }

    public static void hideBannerAd() {
        HostCalls.run(C + "hideBannerAd");
    }

    public static boolean isPreInterstitialAdLoaded() {
        return HostCalls.bool(C + "isPreInterstitialAdLoaded", HostDevice.interstitialLoaded("true"));
    }

    public static boolean isPostInterstitialAdLoaded() {
        return HostCalls.bool(C + "isPostInterstitialAdLoaded", HostDevice.interstitialLoaded("false"));
    }

    public static boolean isNetworkConnected() {
        return HostCalls.bool(C + "isNetworkConnected", false);
    }

    public static void resetVoiceDetectionFlag() {
        HostCalls.run(C + "resetVoiceDetectionFlag");
        HostDevice.resetVoiceDetectionFlag();
    }

    public static boolean isMicPresent() {
        return HostCalls.bool(C + "isMicPresent", true);
    }

    public static boolean isOldKindleDevice() {
        return HostCalls.bool(C + "isOldKindleDevice", false);
    }

    public static boolean isResetPrefValues() {
        return HostCalls.bool(C + "isResetPrefValues", false);
    }

    public static void openURL(String url) {
        HostCalls.run(C + "openURL", url);
    }

    public static void startListeningAmazon() {
        HostCalls.run(C + "startListeningAmazon");
        HostDevice.startListening();
    }

    public static void stopListeningAmazon() {
        HostCalls.run(C + "stopListeningAmazon");
        HostDevice.stopListening();
    }

    public static void startAudioRecording() {
        HostCalls.run(C + "startAudioRecording");
        HostDevice.startRecording();
    }

    public static void stopAudioRecording() {
        HostCalls.run(C + "stopAudioRecording");
        HostDevice.stopRecording();
    }

    public static boolean isRecordedFilePresent() {
        return HostCalls.bool(C + "isRecordedFilePresent", HostDevice.isRecordedFilePresent());
    }
}
