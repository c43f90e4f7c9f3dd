/*
 * Collects samples into windows and runs a small state machine at the end of each. While nobody
 * speaks, windows either start speech or adjust the noise floor; during speech the floor stays
 * frozen, so the voice cannot raise it. Samples may arrive in pieces of any size, since a
 * part-filled window carries over between calls.
 */
#include "hosts/desktop/VoiceDetector.h"

#include <algorithm>
#include <cmath>

// Five hundredths of a second, matching WINDOW_SECONDS: 800 samples at 16000 Hz.
VoiceDetector::VoiceDetector(int sampleRate)
    : windowLength_(static_cast<std::size_t>(std::max(1, sampleRate)) * 5 / 100) {
    windowLength_ = std::max<std::size_t>(windowLength_, 1);
}

void VoiceDetector::reset() {
    inWindow_ = 0;
    sumOfSquares_ = 0.0;
    windowsSeen_ = 0;
    floor_ = 0.0;
    lastRms_ = 0.0;
    speaking_ = false;
    voiced_ = false;
    loudWindows_ = 0;
    quietWindows_ = 0;
}

std::vector<VoiceDetector::Event> VoiceDetector::feed(const float* samples, std::size_t count) {
    std::vector<Event> events;
    for (std::size_t i = 0; i < count; ++i) {
        // One NaN or infinity would spoil the window's sum, so it counts as silence.
        const double s = std::isfinite(samples[i]) ? samples[i] : 0.0;
        sumOfSquares_ += s * s;
        if (++inWindow_ == windowLength_) {
            endWindow(events);
        }
    }
    return events;
}

void VoiceDetector::endWindow(std::vector<Event>& events) {
    const double rms = std::sqrt(sumOfSquares_ / static_cast<double>(windowLength_));
    const double start = static_cast<double>(windowsSeen_) * WINDOW_SECONDS;
    sumOfSquares_ = 0.0;
    inWindow_ = 0;
    ++windowsSeen_;
    lastRms_ = rms;
    if (windowsSeen_ == 1) {
        // The room as it is when listening begins.
        floor_ = rms;
    }
    // In a silent room the level is 0.01, so speech starts above 0.04 and counts as quiet below
    // 0.02.
    const double level = std::max(floor_, MIN_LEVEL);
    const auto endWindows = static_cast<int>(std::lround(END_SECONDS / WINDOW_SECONDS));
    // Rounded because 0.15 / 0.05 can fall just under 3 in floating point.
    const auto voiceWindows = static_cast<int>(std::lround(VOICE_SECONDS / WINDOW_SECONDS));

    if (!speaking_) {
        if (rms > level * START_RATIO) {
            speaking_ = true;
            voiced_ = false;
            speechStart_ = start;
            loudWindows_ = 1;
            quietWindows_ = 0;
            events.push_back({Event::Kind::BeginOfSpeech, start});
        } else {
            // Steady sound becomes the floor: quickly downwards, slowly up,
            // so a hum that starts is learnt within a second or two.
            floor_ = rms < floor_ ? rms : floor_ + (rms - floor_) * 0.1;
        }
        return;
    }
    if (rms < level * END_RATIO) {
        if (++quietWindows_ >= endWindows) {
            speaking_ = false;
            events.push_back({Event::Kind::EndOfSpeech, start + WINDOW_SECONDS});
        }
        return;
    }
    // Any window that is not quiet restarts the wait for the end, but quiet ones do not reset the
    // loud count.
    quietWindows_ = 0;
    if (++loudWindows_ >= voiceWindows && !voiced_) {
        voiced_ = true;
        events.push_back({Event::Kind::VoiceDetected, start + WINDOW_SECONDS});
    }
}
