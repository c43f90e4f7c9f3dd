#pragma once
// Wrappers over the static methods of the host's main activity: ads, speech
// detection, audio recording, microphone facts, message boxes and the
// stored-progress reset flag. Each one is exported under its own unmangled
// name, calls exactly one host method and answers that method's result, or
// its fixed default when the host has no such method. Text arguments may be
// null; see each one for what that does.

extern "C" {

// "isVoiceDetected" ()I; 0 when missing.
int isVoiceDetectedJni();
// "isBeginOfSpeech" ()Z; false when missing.
bool isBeginOfSpeechJni();
// "isEndOfSpeech" ()Z; false when missing.
bool isEndOfSpeechJni();
// "getRMSValue" ()F; 0 when missing.
float getRMSValueJni();
// "showMessageBox" with the title first, then the message. A null message
// shows nothing; a null title is passed as the empty text.
void showMessageBoxJNI(const char* message, const char* title);
// "createInterstitialAd" with the kind ("true" before the episode, "false"
// after it). A null kind is passed as the empty text.
void loadInterstitialAd(const char* kind);
// "showInterstitialAd" with the kind, as above.
void showInterstitialAd(const char* kind);
// "createBannerAd" ()V.
void loadBannerAd();
// "showBannerAd" (IIF)V with width, height and scale in that order.
void showBannerAdJni(int width, int height, float scale);
// "hideBannerAd" ()V.
void hideBannerAdJni();
// "isPreInterstitialAdLoaded" ()Z; false when missing.
bool isPreInterstitialAdLoadedJni();
// "isPostInterstitialAdLoaded" ()Z; false when missing.
bool isPostInterstitialAdLoadedJni();
// The activity's "isNetworkConnected" ()Z; false when missing. The helper
// class has its own, `isNetworkConnectedJNI`.
bool isNetworkConnectedJni();
// "resetVoiceDetectionFlag" ()V.
void resetVoiceDetectionFlagJni();
// "isMicPresent" ()Z; true when missing: a host that cannot say is taken to
// have a microphone.
bool isMicPresentJni();
// "isOldKindleDevice" ()Z; false when missing.
bool isOldKindleJni();
// "isResetPrefValues" ()Z; false when missing.
bool isResetPrefValues();
// "openURL" with the address; a null address is passed as the empty text.
void startVoiceDetection(const char* url);
// "startListeningAmazon" ()V: asks the host to listen. The text is ignored.
void getVoiceDetectedJni(const char* ignored);
// "stopListeningAmazon" ()V.
void stopListening();
// "startAudioRecording" ()V.
void startAudioRecording();
// "stopAudioRecording" ()V.
void stopAudioRecording();
// "isRecordedFilePresent" ()Z; true when missing: a host that cannot say is
// taken to have a recording.
bool isRecordedAudioPresentJni();

}  // extern "C"
