#pragma once
// Placeholder sounds: a quiet tone of a given length whose pitch comes from
// the sound's name, as 16-bit mono PCM and as a RIFF/WAVE file.

#include <cstdint>
#include <string>
#include <vector>

class ToneWriter {
public:
    static constexpr int SAMPLE_RATE = 16000;

    // Little-endian 16-bit samples.
    [[nodiscard]] static std::vector<std::uint8_t> pcm(const std::string& name, double seconds);
    [[nodiscard]] static std::vector<std::uint8_t> wav(const std::string& name, double seconds);
};
