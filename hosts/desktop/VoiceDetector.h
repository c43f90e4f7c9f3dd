#pragma once
// Tells speech from silence in microphone samples, as a device's recogniser
// tells the host: the root mean square of each 50-ms window against a noise
// floor that follows the room's steady level (so a hum or a fan is never a
// voice), with hysteresis (a voice starts well above the floor and ends only
// once it has dropped back for a while) and a minimum length before it
// counts as a voice. Works in sample time only: the caller feeds samples and
// gets the events with their times in seconds since the first sample.

#include <cstddef>
#include <vector>

class VoiceDetector {
public:
    static constexpr double WINDOW_SECONDS = 0.05;
    // A window this many times above the floor begins speech...
    static constexpr double START_RATIO = 4.0;
    // ...which ends after END_SECONDS of windows below this many times it.
    static constexpr double END_RATIO = 2.0;
    static constexpr double END_SECONDS = 0.4;
    // Speech that lasts this long is a voice.
    static constexpr double VOICE_SECONDS = 0.15;
    // The quietest level that can be speech: digital silence has no floor.
    static constexpr double MIN_LEVEL = 0.01;

    struct Event {
        enum class Kind { BeginOfSpeech, VoiceDetected, EndOfSpeech };
        Kind kind;
        // When the speech began, for all three: the start of its first loud
        // window; for the others, when they were decided.
        double seconds;
    };

    explicit VoiceDetector(int sampleRate);

    // Mono samples (-1..1); answers what they decided, in order.
    [[nodiscard]] std::vector<Event> feed(const float* samples, std::size_t count);
    // The last whole window's root mean square: the host's RMS value.
    [[nodiscard]] float rms() const { return static_cast<float>(lastRms_); }
    [[nodiscard]] bool isSpeaking() const { return speaking_; }
    // Forgets the room and any speech under way.
    void reset();

private:
    void endWindow(std::vector<Event>& events);

    std::size_t windowLength_;
    std::size_t inWindow_ = 0;
    double sumOfSquares_ = 0.0;
    std::size_t windowsSeen_ = 0;
    double floor_ = 0.0;
    double lastRms_ = 0.0;
    bool speaking_ = false;
    bool voiced_ = false;
    double speechStart_ = 0.0;
    int loudWindows_ = 0;
    int quietWindows_ = 0;
};
