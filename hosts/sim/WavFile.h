#pragma once
// RIFF/WAVE PCM files: written for the host's recordings and for test
// fixtures, and read back for their length so the silent sound backend knows
// when a sound has ended. Writes mono 16-bit PCM only; reads the length of
// any PCM file from its format and data chunks. No resampling or decoding.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ByteSource;

class WavFile {
public:
    static constexpr int SAMPLE_RATE = 16000;
    // Longer sounds are refused: nothing the host records comes close.
    static constexpr double MAX_SECONDS = 600.0;

    // Mono 16-bit PCM at `sampleRate`: a quiet sine at `toneHz`, or silence
    // for 0. Empty when the length or rate is out of range.
    [[nodiscard]] static std::vector<std::uint8_t> encode(double seconds, int sampleRate, double toneHz);
    // Writes the file whole through a temporary beside it, so a reader never
    // sees half a file. False, with `error` set, when that fails.
    [[nodiscard]] static bool write(const std::string& path, double seconds, double toneHz,
                                    std::string& error);

    [[nodiscard]] static std::optional<double> readSeconds(const ByteSource& source, std::string& error);
    [[nodiscard]] static std::optional<double> readSeconds(const std::uint8_t* data, std::size_t size,
                                                           std::string& error);
    [[nodiscard]] static std::optional<double> readFileSeconds(const std::string& path, std::string& error);
};
