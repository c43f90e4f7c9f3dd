#pragma once
// Encodes a Canvas as an 8-bit PNG in memory: RGB when every pixel is
// opaque (as optimised exports of backgrounds are), RGBA otherwise. Favours
// speed over size: a whole placeholder pack is written in seconds.

#include <cstdint>
#include <string>
#include <vector>

class Canvas;

class PngWriter {
public:
    // Empty, with `error` set, when libpng refuses.
    [[nodiscard]] static std::vector<std::uint8_t> encode(const Canvas& canvas, std::string& error);
};
