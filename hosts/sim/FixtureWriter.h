#pragma once
// Real files for tests and placeholder packs, written from a few numbers: a
// minimal MP4 clip of a given length (a file-type box and a movie box with
// its movie header, no media), a PNG of a given size, a sprite sheet (a
// property list of named frames and its PNG atlas) and a WAVE sound. They
// are real enough for the engine's loaders and the simulated host's header
// readers; they show nothing but flat colour and sound nothing but a tone.
// Every writer answers false, with a log line, when it cannot write.

#include <cstdint>
#include <string>
#include <vector>

struct FixtureRgba {
    std::uint8_t r = 128, g = 128, b = 128, a = 255;
};

class FixtureWriter {
public:
    // Pictures larger than this on a side are refused.
    static constexpr int MAX_SIDE = 8192;

    // `version` 0 or 1 of the movie header; the length in `timescale` units.
    [[nodiscard]] static std::vector<std::uint8_t> mp4Bytes(double seconds, int version = 0,
                                                            std::uint32_t timescale = 1000);
    static bool writeMp4(const std::string& path, double seconds, int version = 0,
                         std::uint32_t timescale = 1000);
    static bool writePng(const std::string& path, int width, int height, FixtureRgba colour = {});
    // Writes `plistPath` and, beside it, the atlas named after it with
    // ".png" (sheet.plist -> sheet.png): every frame `frameWidth` x
    // `frameHeight`, in a grid, each in its own colour.
    static bool writeSpriteSheet(const std::string& plistPath, const std::vector<std::string>& frameNames,
                                 int frameWidth, int frameHeight);
    static bool writeWav(const std::string& path, double seconds, double toneHz = 440.0);

    static bool writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
};
