#pragma once
// Pixels laid out as GLES 2 uploads them: one of the formats it takes
// directly, rows from the top down with no padding, colour premultiplied by
// alpha. What the decoders hand the renderer; Image stays the straight RGBA
// form for everything that reads pixels on the CPU.

#include "engine/res/Image.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

struct TexturePixels {
    enum class Format : std::uint8_t { RGBA8888, RGB888, RGBA4444, RGBA5551, RGB565, A8, L8, LA88 };

    Format format = Format::RGBA8888;
    int width = 0;
    int height = 0;
    // 16-bit formats hold one little-endian value per pixel, red in the high bits.
    std::vector<std::uint8_t> bytes;

    [[nodiscard]] static int bytesPerPixel(Format format);
    [[nodiscard]] static const char* formatName(Format format);
    [[nodiscard]] static bool hasAlpha(Format format);
    [[nodiscard]] bool isEmpty() const { return bytes.empty(); }
    // width x height x bytes per pixel, as the GL holds it.
    [[nodiscard]] std::size_t byteSize() const;

    // Straight alpha to premultiplied, in place; nothing for opaque formats.
    void premultiply();
    // No pixel lets anything beneath it show: a format without alpha, or
    // every alpha at its most.
    [[nodiscard]] bool isOpaque() const;
    // Premultiplied RGBA8888 from a straight Image.
    [[nodiscard]] static TexturePixels fromImage(const Image& image);
    // The same, taking the image's pixels over instead of copying them.
    [[nodiscard]] static TexturePixels fromImage(Image&& image);
    // BGRA8888 rows (as some PVR files hold them) swapped to RGBA8888 in place.
    static void swapRedAndBlue(std::vector<std::uint8_t>& bytes);
    // Turns bottom-up rows top-down.
    void flipVertically();
};

}  // namespace engine
