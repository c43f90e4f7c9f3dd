/*
 * Encodes small PNG images in memory with libpng, decodes them through PngDecoder and compares the
 * RGBA result with values worked out by hand. A PngFixture describes the image, encodePng turns it
 * into bytes, and pixelsOf flattens the decoded Image so that one comparison covers the whole
 * picture. One test takes a palette atlas from disk instead. The last test feeds in damaged,
 * foreign or oversized bytes and expects a false return, a non-empty error and an Image that is
 * still empty.
 */
#include "engine/res/Image.h"
#include "engine/res/PngDecoder.h"
#include "tests/engine/res/ResTestSupport.h"

#include <gtest/gtest.h>

namespace {

using engine::Color4B;
using engine::Image;
using engine::PngDecoder;
using restest::PngFixture;

// Row by row from the top, so pixel (x, y) lands at index y * width + x and the expected lists
// read like the picture.
std::vector<Color4B> pixelsOf(const Image& image) {
    std::vector<Color4B> pixels;
    for (int y = 0; y < image.getHeight(); ++y) {
        for (int x = 0; x < image.getWidth(); ++x) {
            pixels.push_back(image.getPixel(x, y));
        }
    }
    return pixels;
}

// The row holds packed bytes, not pixels: at depth 2 four pixels share one byte, so the width
// cannot be derived from row.size() and is passed separately.
PngFixture oneRow(int width, int colorType, int bitDepth, std::vector<std::uint8_t> row) {
    PngFixture fixture;
    fixture.width = width;
    fixture.height = 1;
    fixture.colorType = colorType;
    fixture.bitDepth = bitDepth;
    fixture.rows = {std::move(row)};
    return fixture;
}

TEST(PngDecoderTest, EveryColourTypeBecomesRgba8888) {
    PngFixture palette8 = oneRow(3, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 2});
    palette8.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    palette8.paletteAlpha = {255, 128};  // the third entry has no alpha: opaque
    // The leftmost pixel sits in the highest bits: 11 10 01 00 gives the indices 3, 2, 1, 0, so
    // the expected colours are the palette in reverse.
    PngFixture palette2 = oneRow(4, PNG_COLOR_TYPE_PALETTE, 2, {0b11100100});
    palette2.palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {100, 110, 120}};
    // One sample equals the key and its neighbour misses it by one, which shows that the match is
    // exact. The keyed pixel keeps its grey of 100 and only loses its alpha.
    PngFixture greyKeyed = oneRow(2, PNG_COLOR_TYPE_GRAY, 8, {100, 101});
    greyKeyed.hasColorKey = true;
    greyKeyed.colorKey.gray = 100;
    PngFixture rgbKeyed = oneRow(2, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 250, 251, 252});
    rgbKeyed.hasColorKey = true;
    rgbKeyed.colorKey.red = 1;
    rgbKeyed.colorKey.green = 2;
    rgbKeyed.colorKey.blue = 3;

    // Samples of other depths are scaled to 8 bits. A 1-bit grey of 1 becomes 255, and the last
    // four bits of that row are padding because the image is 4 wide. The 16-bit sample 0x0A0A
    // becomes 10, since both of its bytes are equal and rounding plays no part.
    const struct {
        const char* what;
        PngFixture fixture;
        std::vector<Color4B> expected;
    } cases[] = {
        {"palette 8-bit with tRNS", palette8, {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 255}}},
        {"palette 2-bit",
         palette2,
         {{100, 110, 120, 255}, {70, 80, 90, 255}, {40, 50, 60, 255}, {10, 20, 30, 255}}},
        {"grey 1-bit",
         oneRow(4, PNG_COLOR_TYPE_GRAY, 1, {0b10100000}),
         {{255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}}},
        {"grey 8-bit",
         oneRow(3, PNG_COLOR_TYPE_GRAY, 8, {0, 100, 255}),
         {{0, 0, 0, 255}, {100, 100, 100, 255}, {255, 255, 255, 255}}},
        {"grey with colour key", greyKeyed, {{100, 100, 100, 0}, {101, 101, 101, 255}}},
        {"grey 16-bit",
         oneRow(2, PNG_COLOR_TYPE_GRAY, 16, {0x0A, 0x0A, 0xFF, 0xFF}),
         {{10, 10, 10, 255}, {255, 255, 255, 255}}},
        {"grey + alpha", oneRow(1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {50, 200}), {{50, 50, 50, 200}}},
        {"RGB",
         oneRow(2, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 250, 251, 252}),
         {{1, 2, 3, 255}, {250, 251, 252, 255}}},
        {"RGB with colour key", rgbKeyed, {{1, 2, 3, 0}, {250, 251, 252, 255}}},
        {"RGBA", oneRow(1, PNG_COLOR_TYPE_RGBA, 8, {10, 20, 30, 40}), {{10, 20, 30, 40}}},
        {"RGBA 16-bit",
         oneRow(1, PNG_COLOR_TYPE_RGBA, 16, {0x14, 0x14, 0x28, 0x28, 0x3C, 0x3C, 0x50, 0x50}),
         {{20, 40, 60, 80}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> png = restest::encodePng(c.fixture);
        int width = 0, height = 0;
        std::string error;
        ASSERT_TRUE(PngDecoder::readSize(png.data(), png.size(), width, height, error)) << error;
        EXPECT_EQ(width, c.fixture.width);
        EXPECT_EQ(height, 1);
        Image image;
        ASSERT_TRUE(PngDecoder::decode(png.data(), png.size(), image, error)) << error;
        EXPECT_EQ(pixelsOf(image), c.expected);
    }
}

TEST(PngDecoderTest, InterlacedRowsLandInPlace) {
    PngFixture fixture;
    // Adam7 repeats every 8 pixels, so a 9 x 9 image also covers a ninth column and row that begin
    // a new, partial block.
    fixture.width = 9;
    fixture.height = 9;
    fixture.interlaced = true;
    std::vector<Color4B> expected;
    for (int y = 0; y < 9; ++y) {
        std::vector<std::uint8_t> row;
        for (int x = 0; x < 9; ++x) {
            // The colour encodes the position, so a misplaced pixel cannot match by chance: (3, 2)
            // is {60, 40, 5, 255}. The largest product, 8 * 20 = 160, still fits a byte.
            Color4B c{static_cast<std::uint8_t>(x * 20), static_cast<std::uint8_t>(y * 20),
                      static_cast<std::uint8_t>(x + y), 255};
            row.insert(row.end(), {c.r, c.g, c.b, c.a});
            expected.push_back(c);
        }
        fixture.rows.push_back(row);
    }
    std::vector<std::uint8_t> png = restest::encodePng(fixture);
    Image image;
    std::string error;
    ASSERT_TRUE(PngDecoder::decode(png.data(), png.size(), image, error)) << error;
    EXPECT_EQ(pixelsOf(image), expected);
}

TEST(PngDecoderTest, RealPaletteAtlas) {
    std::vector<std::uint8_t> png = restest::readFile(restest::realSheets() + "/TexturePacker-PNG.png");
    // Guards the read of byte 25 below: 8 bytes of signature, 8 of chunk length and type, 4 each
    // of width and height and 1 of bit depth come before the colour type.
    ASSERT_GE(png.size(), 26u);
    EXPECT_EQ(png[25], PNG_COLOR_TYPE_PALETTE);  // IHDR colour type: the case this file is here for
    Image image;
    std::string error;
    ASSERT_TRUE(PngDecoder::decode(png.data(), png.size(), image, error)) << error;
    EXPECT_EQ(image.getWidth(), 1024);
    EXPECT_EQ(image.getHeight(), 2048);
    // Inside "200x200.png" (frame {{4,4},{800,800}}): its opaque blue box.
    EXPECT_EQ(image.getPixel(40, 40), (Color4B{85, 153, 255, 255}));
    // Right of "200x150.png" and below "200x50.png": nothing packed there.
    EXPECT_EQ(image.getPixel(1010, 1500).a, 0);
}

TEST(PngDecoderTest, DamagedOrOversizedInputIsRefusedWithAReason) {
    std::vector<std::uint8_t> good = restest::encodePng(oneRow(2, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6}));
    std::vector<std::uint8_t> truncated(good.begin(),
                                        good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    std::vector<std::uint8_t> badCrc = good;
    // The 13 bytes of IHDR data occupy offsets 16 to 28, so the CRC starts at 29. The header
    // fields stay intact and only the checksum disagrees.
    badCrc[29] ^= 0xFF;  // inside the IHDR CRC
    // A consistent file whose single row needs just 9000 / 8 = 1125 bytes, so the width is what
    // gets it refused, not missing data.
    std::vector<std::uint8_t> wide =
        restest::encodePng(oneRow(9000, PNG_COLOR_TYPE_GRAY, 1, std::vector<std::uint8_t>(9000 / 8, 0)));
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"truncated", truncated},
        {"bad CRC", badCrc},
        {"9000 pixels wide", wide},
        {"signature only", std::vector<std::uint8_t>(good.begin(), good.begin() + 8)},
        {"not a PNG", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Image image;
        std::string error;
        EXPECT_FALSE(PngDecoder::decode(c.bytes.data(), c.bytes.size(), image, error));
        EXPECT_FALSE(error.empty());
        // A refused file must not leave a partly filled image behind, even when decoding had
        // already begun, as it may for the truncated file.
        EXPECT_TRUE(image.isEmpty());
    }
}

}  // namespace
