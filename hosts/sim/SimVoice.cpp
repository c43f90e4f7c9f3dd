/*
 * Keeps the flags that the host's speech queries answer from and raises the matching natives
 * through the host. Each raising method sets its flags first, so a query made from inside a native
 * sees the new state. Only speak checks for listening.
 */
#include "hosts/sim/SimVoice.h"

#include "engine/base/Log.h"
#include "host/HostNatives.h"
#include "hosts/sim/SimHost.h"

void SimVoice::startListening() {
    ++listenRequests_;
    if (!host_.settings().mic) {
        engine::log("SimVoice::startListeningAmazon: the device has no microphone; nothing will be heard");
        return;
    }
    listening_ = true;
}

void SimVoice::stopListening() {
    ++stopRequests_;
    // The detected flag stays set, so a voice heard before the stop can still be queried.
    listening_ = false;
    rms_ = 0.0f;
}

bool SimVoice::speak() {
    if (!listening_) {
        engine::log("SimVoice::speak: the host is not listening; nobody hears the child");
        return false;
    }
    // The order matters: speechEnd must come last to leave the level at 0 and the end flag set.
    speechBegin(true);
    voiceDetected();
    speechEnd(true);
    return true;
}

void SimVoice::speechBegin(bool flag) {
    // Begin and end are never both set; a false flag clears both.
    beginOfSpeech_ = flag;
    endOfSpeech_ = false;
    rms_ = flag ? SPEAKING_RMS : 0.0f;
    host_.raiseNative("onBeginningOfSpeechNative", {engine::HostValue::boolean(flag)},
                      [flag] { onBeginningOfSpeechNative(flag); });
}

void SimVoice::speechEnd(bool flag) {
    endOfSpeech_ = flag;
    beginOfSpeech_ = false;
    rms_ = 0.0f;
    host_.raiseNative("onEndOfSpeechNative", {engine::HostValue::boolean(flag)},
                      [flag] { onEndOfSpeechNative(flag); });
}

void SimVoice::voiceDetected() {
    voiceDetected_ = true;
    host_.raiseNative("onVoiceDetectedNative", {}, [] { onVoiceDetectedNative(); });
}

void SimVoice::reset() {
    // The request counters are kept across a process death.
    listening_ = false;
    beginOfSpeech_ = false;
    endOfSpeech_ = false;
    voiceDetected_ = false;
    rms_ = 0.0f;
}
