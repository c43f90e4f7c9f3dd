// Whether pixels in the GL's layout let anything beneath them show: a format
// without alpha never does; one with alpha does as soon as one pixel is not
// at its most.

#include "engine/res/TexturePixels.h"

#include <gtest/gtest.h>

namespace {

using Format = engine::TexturePixels::Format;

TEST(TexturePixelsTest, OpaqueOnlyWhenEveryPixelsAlphaIsAtItsMost) {
    const struct {
        const char* what;
        Format format;
        std::vector<std::uint8_t> bytes;  // three pixels
        bool opaque;
    } cases[] = {
        {"RGBA8888 all opaque", Format::RGBA8888, {1, 2, 3, 255, 4, 5, 6, 255, 0, 0, 0, 255}, true},
        {"RGBA8888 the last almost", Format::RGBA8888, {1, 2, 3, 255, 4, 5, 6, 255, 0, 0, 0, 254}, false},
        {"LA88", Format::LA88, {9, 255, 9, 255, 9, 128}, false},
        {"A8 all opaque", Format::A8, {255, 255, 255}, true},
        // Alpha in the low nibble, the low byte first.
        {"RGBA4444 one at 14", Format::RGBA4444, {0x0F, 0xF0, 0x0E, 0xF0, 0xFF, 0xFF}, false},
        {"RGBA4444 all opaque", Format::RGBA4444, {0x0F, 0x00, 0x0F, 0x12, 0xFF, 0xFF}, true},
        {"RGBA5551 one clear", Format::RGBA5551, {0x01, 0x00, 0xFE, 0xFF, 0x01, 0x80}, false},
        {"RGB565 has no alpha", Format::RGB565, {0, 0, 0, 0, 0, 0}, true},
        {"RGB888 has no alpha", Format::RGB888, {0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
    };
    for (const auto& c : cases) {
        engine::TexturePixels pixels;
        pixels.format = c.format;
        pixels.width = 3;
        pixels.height = 1;
        pixels.bytes = c.bytes;
        EXPECT_EQ(pixels.isOpaque(), c.opaque) << c.what;
    }
}

}  // namespace
