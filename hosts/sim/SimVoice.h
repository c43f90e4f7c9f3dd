#pragma once
// The simulated host's speech detection. The app asks it to listen and to
// stop; the child (a script or the scripted child) speaks, and a listening
// host with a microphone then raises the speech and voice natives as a real
// detector would: speech began, voice detected, speech ended. The single
// natives can also be raised on their own, as a host with a quirky detector
// might. The host's query methods answer from what was raised last.

class SimHost;

class SimVoice {
public:
    // Speech level reported while the child speaks.
    static constexpr float SPEAKING_RMS = 12.0f;

    // `host` must outlive the voice; natives go through it so they are seen.
    explicit SimVoice(SimHost& host) : host_(host) {}

    // --- the host methods ------------------------------------------------
    void startListening();
    void stopListening();
    [[nodiscard]] bool isBeginOfSpeech() const { return beginOfSpeech_; }
    [[nodiscard]] bool isEndOfSpeech() const { return endOfSpeech_; }
    [[nodiscard]] int isVoiceDetected() const { return voiceDetected_ ? 1 : 0; }
    [[nodiscard]] float rmsValue() const { return rms_; }
    void resetVoiceDetectionFlag() { voiceDetected_ = false; }

    // --- the child and the detector --------------------------------------
    // Heard only while listening with a microphone; answers whether it was.
    bool speak();
    void speechBegin(bool flag);
    void speechEnd(bool flag);
    void voiceDetected();

    [[nodiscard]] bool isListening() const { return listening_; }
    [[nodiscard]] int listenRequests() const { return listenRequests_; }
    [[nodiscard]] int stopRequests() const { return stopRequests_; }
    // The process died: nothing listens any more.
    void reset();

private:
    SimHost& host_;
    bool listening_ = false;
    bool beginOfSpeech_ = false;
    bool endOfSpeech_ = false;
    bool voiceDetected_ = false;
    float rms_ = 0.0f;
    int listenRequests_ = 0;
    int stopRequests_ = 0;
};
