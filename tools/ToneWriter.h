#pragma once
// Placeholder sounds: a quiet tone of a given length whose pitch comes from
// the sound's name, as 16-bit mono PCM and as a RIFF/WAVE file; and a clip's
// sound track, the same steady tone with a tick at the start of every
// second, so a clip's sound can be checked against its pictures.

#include <cstdint>
#include <string>
#include <vector>

class ToneWriter {
public:
    static constexpr int SAMPLE_RATE = 16000;
    static constexpr int CLIP_SAMPLE_RATE = 44100;
    // Each tick: a short, louder burst at a pitch of its own.
    static constexpr double TICK_SECONDS = 0.015;
    static constexpr double TICK_PITCH = 2000.0;

    // Little-endian 16-bit samples.
    [[nodiscard]] static std::vector<std::uint8_t> pcm(const std::string& name, double seconds);
    [[nodiscard]] static std::vector<std::uint8_t> wav(const std::string& name, double seconds);
    // `samples` samples at CLIP_SAMPLE_RATE.
    [[nodiscard]] static std::vector<std::uint8_t> clipTrack(const std::string& name, std::size_t samples);
    [[nodiscard]] static std::vector<std::uint8_t> wavOf(const std::vector<std::uint8_t>& pcm,
                                                         int sampleRate);
};
