package org.episode.host.test;

import java.util.ArrayList;
import java.util.List;

/**
 * One wrapper call: the probe's name and arguments, the host method it must
 * reach with the arguments it must pass, the answer the host is given, the
 * wrapper's result with that answer, and its result on a host without the
 * method.
 */
final class WrapperCase {
    /** The host is left with its own answer. */
    static final Object OWN_ANSWER = new Object();

    final String wrapper;
    final Object[] args;
    /** Null: the wrapper must call nothing. */
    final String hostMethod;
    final Object[] hostArgs;
    final Object answer;
    final Object result;
    final Object missingResult;

    private WrapperCase(String wrapper, Object[] args, String hostMethod, Object[] hostArgs, Object answer,
            Object result, Object missingResult) {
        this.wrapper = wrapper;
        this.args = args;
        this.hostMethod = hostMethod;
        this.hostArgs = hostArgs;
        this.answer = answer;
        this.result = result;
        this.missingResult = missingResult;
    }

    static Object[] args(Object... values) {
        return values;
    }

    static byte[] utf8(String text) {
        return text.getBytes(java.nio.charset.StandardCharsets.UTF_8);
    }

    /** A wrapper with an answer: the host answers `answer`, the wrapper gives it back. */
    static WrapperCase answering(String wrapper, String hostMethod, Object answer, Object missingResult) {
        return new WrapperCase(wrapper, args(), hostMethod, args(), answer, answer, missingResult);
    }

    /** A void wrapper: it passes `hostArgs` and gives back nothing either way. */
    static WrapperCase passing(String wrapper, Object[] args, String hostMethod, Object... hostArgs) {
        return new WrapperCase(wrapper, args, hostMethod, hostArgs, OWN_ANSWER, null, null);
    }

    /** The full form, for texts and cut buffers. */
    static WrapperCase of(String wrapper, Object[] args, String hostMethod, Object answer, Object result,
            Object missingResult) {
        return new WrapperCase(wrapper, args, hostMethod, args(), answer, result, missingResult);
    }

    String name() {
        return wrapper + Check.show(args);
    }

    /**
     * Every wrapper of the library. Answers differ from the desktop host's
     * own answers and from the defaults, so a result that did not come from
     * the host cannot pass.
     */
    static List<WrapperCase> all() {
        final String a = "HostActivity.";
        final String h = "HostHelper.";
        List<WrapperCase> cases = new ArrayList<>();
        cases.add(answering("isVoiceDetectedJni", a + "isVoiceDetected", 7, 0));
        cases.add(answering("isBeginOfSpeechJni", a + "isBeginOfSpeech", true, false));
        cases.add(answering("isEndOfSpeechJni", a + "isEndOfSpeech", true, false));
        cases.add(answering("getRMSValueJni", a + "getRMSValue", 0.25f, 0.0f));
        cases.add(passing("showMessageBoxJNI", args(utf8("message"), utf8("title")), a + "showMessageBox", "title",
                "message"));
        cases.add(passing("showMessageBoxJNI", args(utf8("message"), null), a + "showMessageBox", "", "message"));
        cases.add(passing("showMessageBoxJNI", args(null, utf8("title")), null));
        cases.add(passing("loadInterstitialAd", args(utf8("true")), a + "createInterstitialAd", "true"));
        cases.add(passing("showInterstitialAd", args(utf8("false")), a + "showInterstitialAd", "false"));
        cases.add(passing("loadBannerAd", args(), a + "createBannerAd"));
        cases.add(passing("showBannerAdJni", args(320, 50, 1.0f), a + "showBannerAd", 320, 50, 1.0f));
        cases.add(passing("showBannerAdJni", args(728, 90, 1.2f), a + "showBannerAd", 728, 90, 1.2f));
        cases.add(passing("hideBannerAdJni", args(), a + "hideBannerAd"));
        cases.add(answering("isPreInterstitialAdLoadedJni", a + "isPreInterstitialAdLoaded", true, false));
        cases.add(answering("isPostInterstitialAdLoadedJni", a + "isPostInterstitialAdLoaded", true, false));
        cases.add(answering("isNetworkConnectedJni", a + "isNetworkConnected", true, false));
        cases.add(passing("resetVoiceDetectionFlagJni", args(), a + "resetVoiceDetectionFlag"));
        cases.add(answering("isMicPresentJni", a + "isMicPresent", false, true));
        cases.add(answering("isOldKindleJni", a + "isOldKindleDevice", true, false));
        cases.add(answering("isResetPrefValues", a + "isResetPrefValues", true, false));
        cases.add(passing("startVoiceDetection", args(utf8("http://example.org/a")), a + "openURL",
                "http://example.org/a"));
        cases.add(passing("getVoiceDetectedJni", args(utf8("false")), a + "startListeningAmazon"));
        cases.add(passing("stopListening", args(), a + "stopListeningAmazon"));
        cases.add(passing("startAudioRecording", args(), a + "startAudioRecording"));
        cases.add(passing("stopAudioRecording", args(), a + "stopAudioRecording"));
        cases.add(answering("isRecordedAudioPresentJni", a + "isRecordedFilePresent", false, true));
        cases.add(answering("isFrontCameraPresentJni", "HostCameraView.isFrontCameraPresent", false, true));
        cases.add(passing("createCameraViewJni", args(), "HostCameraHelper.createCameraView"));
        cases.add(passing("removeCameraViewJni", args(), "HostCameraHelper.removeCameraView"));
        cases.add(of("getVersionNumberJNI", args(), h + "getVersionNumber", "4.2.0", "4.2.0", ""));
        cases.add(of("getVersionNumberJNI", args(), h + "getVersionNumber", null, "", ""));
        cases.add(of("getVersionNumberJNI(buffer)", args(4), h + "getVersionNumber", "4.2.0", "5:4.2", "0:"));
        cases.add(of("getVersionNumberJNI(buffer)", args(0), h + "getVersionNumber", "4.2.0", "5:", "0:"));
        cases.add(answering("isNetworkConnectedJNI", h + "isNetworkConnected", true, false));
        cases.add(passing("showExitConformationJNI", args(), h + "showExitConformation"));
        cases.add(of("getExternalStorageDirectoryJNI", args(), h + "getExternalStorageDirectory", "/sdcard/ep",
                "/sdcard/ep", ""));
        cases.add(of("getExternalStorageDirectoryJNI(buffer)", args(64), h + "getExternalStorageDirectory",
                "/sdcard/ep", "10:/sdcard/ep", "0:"));
        cases.add(passing("enableOrientationJNI", args(false), h + "setOrientation", false));
        cases.add(passing("enableOrientationJNI", args(true), h + "setOrientation", true));
        cases.add(passing("logActionEventJni", args(), h + "logActionEvent"));
        cases.add(answering("getAPI_LevelJni", h + "getAPI_Level", 19, 0));
        return cases;
    }
}
