/*
 * Checks PvrDecoder on PVR files of versions 2 and 3: pixel formats, row order, metadata, mipmap
 * levels and refused headers. The first tests build their files byte by byte with pvrV2 and pvrV3
 * and compare single pixels with known colours. The later ones load exported textures through
 * decodeFile, which first removes a CCZ or gzip wrapper, and compare whole images with
 * opaqueDifference, because lossy formats match only within a tolerance.
 */
#include "engine/res/CompressedData.h"
#include "engine/res/Image.h"
#include "engine/res/PngDecoder.h"
#include "engine/res/PvrDecoder.h"
#include "tests/engine/res/ResTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using engine::Color4B;
using engine::Image;
using engine::PvrDecoder;
using engine::PvrHeader;
using engine::PvrPixelFormat;

// One pixel format with both of its header spellings. The same two pixels are wrapped in a v2 and
// a v3 file, and both must decode to the same two colours.
struct FormatCase {
    PvrPixelFormat format;
    std::uint32_t v2Code;
    // Four channel letters in storage order, then the bit count of each; an unused channel has 0
    // in both halves.
    std::uint8_t v3Format[8];
    // Stored bytes; the 16-bit formats are little-endian with the first channel in the highest
    // bits. For RGBA4444, 0x34 0x12 is 0x1234, whose nibbles 1, 2, 3, 4 times 17 give 17, 34, 51,
    // 68. For RGB565, 0x1F 0x04 is 0x041F: red 0, green 32, blue 31. Green widens to 32 * 4 + 32 /
    // 16 = 130 and blue to 255.
    std::vector<std::uint8_t> twoPixels;
    // Channels that a format lacks are filled in: alpha becomes 255, A8 gets white as its colour,
    // and I8 and AI88 repeat their one intensity in red, green and blue.
    Color4B first;
    Color4B second;
};

// Two pixels per format, chosen so that every channel and bit expansion shows.
const FormatCase kFormats[] = {
    {PvrPixelFormat::RGBA8888,
     0x12,
     {'r', 'g', 'b', 'a', 8, 8, 8, 8},
     {10, 20, 30, 40, 250, 251, 252, 253},
     {10, 20, 30, 40},
     {250, 251, 252, 253}},
    {PvrPixelFormat::RGBA4444,
     0x10,
     {'r', 'g', 'b', 'a', 4, 4, 4, 4},
     {0x34, 0x12, 0xF0, 0xF0},
     {17, 34, 51, 68},
     {255, 0, 255, 0}},
    {PvrPixelFormat::RGBA5551,
     0x11,
     {'r', 'g', 'b', 'a', 5, 5, 5, 1},
     {0x01, 0xF8, 0xC0, 0x07},
     {255, 0, 0, 255},
     {0, 255, 0, 0}},
    {PvrPixelFormat::RGB565,
     0x13,
     {'r', 'g', 'b', 0, 5, 6, 5, 0},
     {0x00, 0xF8, 0x1F, 0x04},
     {255, 0, 0, 255},
     {0, 130, 255, 255}},
    {PvrPixelFormat::RGB888,
     0x15,
     {'r', 'g', 'b', 0, 8, 8, 8, 0},
     {1, 2, 3, 4, 5, 6},
     {1, 2, 3, 255},
     {4, 5, 6, 255}},
    {PvrPixelFormat::A8,
     0x1B,
     {'a', 0, 0, 0, 8, 0, 0, 0},
     {0, 200},
     {255, 255, 255, 0},
     {255, 255, 255, 200}},
    {PvrPixelFormat::I8, 0x16, {'l', 0, 0, 0, 8, 0, 0, 0}, {7, 250}, {7, 7, 7, 255}, {250, 250, 250, 255}},
    {PvrPixelFormat::AI88,
     0x17,
     {'l', 'a', 0, 0, 8, 8, 0, 0},
     {9, 100, 200, 0},
     {9, 9, 9, 100},
     {200, 200, 200, 0}},
};

// Uses EXPECT because ASSERT works only in functions returning void. The result is handed back so
// that the caller can stop with ASSERT_TRUE before it reads pixels from a failed decode.
bool decodes(const std::vector<std::uint8_t>& file, Image& image) {
    std::string error;
    const bool ok = PvrDecoder::decode(file.data(), file.size(), image, error);
    EXPECT_TRUE(ok) << error;
    return ok;
}

TEST(PvrDecoderTest, EveryPixelFormatDecodesToRgbaInBothVersions) {
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(PvrDecoder::formatName(c.format));
        // The format code sits in the low byte of the v2 flags. The extra 0x8000 must not change
        // which format is recognised.
        const std::vector<std::uint8_t> files[] = {restest::pvrV2(2, 1, 0x8000 | c.v2Code, c.twoPixels),
                                                   restest::pvrV3(2, 1, c.v3Format, c.twoPixels)};
        for (const auto& file : files) {
            PvrHeader header;
            std::string error;
            ASSERT_TRUE(PvrDecoder::readHeader(file.data(), file.size(), header, error)) << error;
            EXPECT_EQ(header.format, c.format);
            // The level size is in bytes: two pixels take 8 in RGBA8888, 6 in RGB888 and 2 in A8.
            EXPECT_EQ(header.levelSize, c.twoPixels.size());
            Image image;
            ASSERT_TRUE(decodes(file, image));
            EXPECT_EQ(image.getPixel(0, 0), c.first);
            EXPECT_EQ(image.getPixel(1, 0), c.second);
        }
    }
}

TEST(PvrDecoderTest, BottomUpRowsAreTurnedTopDownAndMetadataIsSkipped) {
    const std::vector<std::uint8_t> rows = {1, 2};  // I8, 1x2: top row 1, bottom row 2 once upright
    const std::uint8_t i8[8] = {'l', 0, 0, 0, 8, 0, 0, 0};
    // Both versions can mark their rows as bottom-up: v2 with the flag 0x10000, v3 with a metadata
    // block of key 3 whose second byte is 1. Without either mark the rows are taken as top-down.
    const struct {
        const char* what;
        std::vector<std::uint8_t> file;
        std::uint8_t top;
    } cases[] = {
        {"v2 as stored", restest::pvrV2(1, 2, 0x16, rows), 1},
        {"v2 with the vertical-flip flag", restest::pvrV2(1, 2, 0x10000 | 0x16, rows), 2},
        {"v3 without metadata", restest::pvrV3(1, 2, i8, rows), 1},
        {"v3, orientation says top-down",
         restest::pvrV3(1, 2, i8, rows, restest::pvrV3Metadata(3, {0, 0, 0})), 1},
        {"v3, orientation says bottom-up",
         restest::pvrV3(1, 2, i8, rows, restest::pvrV3Metadata(3, {0, 1, 0})), 2},
        {"v3, other metadata before it",
         restest::pvrV3(1, 2, i8, rows,
                        [] {
                            // This block is 12 + 5 = 17 bytes long, so the orientation block after
                            // it is found only if the reader steps by the declared data size and
                            // does not assume alignment.
                            auto meta = restest::pvrV3Metadata(7, {9, 9, 9, 9, 9});
                            auto orientation = restest::pvrV3Metadata(3, {0, 1, 0});
                            meta.insert(meta.end(), orientation.begin(), orientation.end());
                            return meta;
                        }()),
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Image image;
        ASSERT_TRUE(decodes(c.file, image));
        EXPECT_EQ(image.getPixel(0, 0).r, c.top);
        // The rows hold 1 and 2, so the bottom one is 3 minus the top one. Checking both shows
        // that rows were swapped and not merely copied twice.
        EXPECT_EQ(image.getPixel(0, 1).r, 3 - c.top);
    }
}

TEST(PvrDecoderTest, OnlyTheFirstMipmapLevelIsRead) {
    // 2x2 RGBA8888 level, then a 1x1 level that must not show up.
    std::vector<std::uint8_t> pixels(16, 0x11);
    // The first level takes 2 * 2 * 4 = 16 bytes; these four belong to the 1x1 level after it.
    pixels.insert(pixels.end(), {0xEE, 0xEE, 0xEE, 0xEE});
    const std::uint8_t rgba[8] = {'r', 'g', 'b', 'a', 8, 8, 8, 8};
    std::vector<std::uint8_t> file = restest::pvrV3(2, 2, rgba, pixels);
    // Offset 44 is the mipmap count, which pvrV3 sets to 1.
    restest::putLE32(file, 44, 2);
    Image image;
    ASSERT_TRUE(decodes(file, image));
    EXPECT_EQ(image.getWidth(), 2);
    EXPECT_EQ(image.getPixel(1, 1), (Color4B{0x11, 0x11, 0x11, 0x11}));
}

TEST(PvrDecoderTest, BadHeadersAreRefusedWithAReason) {
    const std::uint8_t pvrtc[8] = {3, 0, 0, 0, 0, 0, 0, 0};  // PVRTC 4bpp RGBA: compressed
    const std::uint8_t rgba[8] = {'r', 'g', 'b', 'a', 8, 8, 8, 8};
    // Each file breaks one rule. The 9000 x 9000 header carries no pixels, though it would call
    // for 324,000,000 bytes. The short file brings 10 bytes where 4 x 4 RGBA8888 needs 64.
    const struct {
        const char* what;
        std::vector<std::uint8_t> file;
    } cases[] = {
        {"v2 PVRTC", restest::pvrV2(4, 4, 0x19, std::vector<std::uint8_t>(8))},
        {"v2 unknown code", restest::pvrV2(1, 1, 0x7F, {0, 0, 0, 0})},
        {"v3 compressed format", restest::pvrV3(4, 4, pvrtc, std::vector<std::uint8_t>(8))},
        {"9000 x 9000", restest::pvrV2(9000, 9000, 0x12, {})},
        {"zero wide", restest::pvrV3(0, 4, rgba, {})},
        {"short pixel data", restest::pvrV2(4, 4, 0x12, std::vector<std::uint8_t>(10))},
        {"metadata beyond the file",
         [&] {
             auto file = restest::pvrV3(1, 1, rgba, {1, 2, 3, 4});
             // The metadata size is close to the 32-bit limit: 52 + 0xFFFFFFF0 wraps to 36 in 32
             // bits, which lies inside this 56-byte file. The bounds check has to hold without
             // such a wrap.
             restest::putLE32(file, 48, 0xFFFFFFF0u);
             return file;
         }()},
        {"header cut short",
         [] {
             auto file = restest::pvrV2(1, 1, 0x12, {0, 0, 0, 0});
             // A v2 header is 52 bytes long, and its "PVR!" mark at offset 44 is cut off as well.
             file.resize(40);
             return file;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Image image;
        std::string error;
        EXPECT_FALSE(PvrDecoder::decode(c.file.data(), c.file.size(), image, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(image.isEmpty());
    }
}

// The wrapper is recognised from the bytes, not from the file name, and just one layer is removed.
// A failure is recorded with EXPECT and an image is still returned, so callers assert its size
// before they rely on its pixels.
Image decodeFile(const std::string& path) {
    std::vector<std::uint8_t> bytes = restest::readFile(path);
    std::vector<std::uint8_t> inflated;
    std::string error;
    if (engine::CompressedData::isCcz(bytes.data(), bytes.size())) {
        EXPECT_TRUE(engine::CompressedData::inflateCcz(bytes.data(), bytes.size(), inflated, error)) << error;
        bytes = inflated;
    } else if (engine::CompressedData::isGzip(bytes.data(), bytes.size())) {
        EXPECT_TRUE(engine::CompressedData::inflateGzip(bytes.data(), bytes.size(), inflated, error))
            << error;
        bytes = inflated;
    }
    Image image;
    EXPECT_TRUE(PvrDecoder::decode(bytes.data(), bytes.size(), image, error)) << path << ": " << error;
    return image;
}

// Channel differences over the pixels that both show opaque: the colour
// under fully transparent pixels is arbitrary in every exporter.
struct Difference {
    int worst = 0;
    // Averaged over colour channels, not over pixels: differences of 0, 8 and 16 in one pixel give
    // 8, with worst at 16.
    double mean = 0.0;
};
// Walks the size of a, so b must be at least as large. With flipB, row y of a meets row height - 1
// - y of b; in an atlas 2048 high, row 0 meets row 2047.
Difference opaqueDifference(const Image& a, const Image& b, bool flipB = false) {
    Difference d;
    long total = 0, count = 0;
    for (int y = 0; y < a.getHeight(); ++y) {
        for (int x = 0; x < a.getWidth(); ++x) {
            Color4B p = a.getPixel(x, y);
            Color4B q = b.getPixel(x, flipB ? b.getHeight() - 1 - y : y);
            // Partly transparent pixels are skipped too; both sides have to be exactly 255.
            if (p.a != 255 || q.a != 255) {
                continue;
            }
            for (int diff : {std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)}) {
                d.worst = std::max(d.worst, diff);
                total += diff;
                ++count;
            }
        }
    }
    // If no pixel is opaque in both images, mean and worst both stay 0.
    d.mean = count > 0 ? static_cast<double>(total) / static_cast<double>(count) : 0.0;
    return d;
}

TEST(PvrDecoderTest, RealTexturesOfOneImageAgreeAcrossVersionsAndFormats) {
    // A swapped channel or a misplaced bit field costs far more than these
    // means, which allow for each format's rounding.
    const std::string dir = restest::realTextures();
    const Image reference = decodeFile(dir + "/test_image_rgba8888.pvr");
    ASSERT_EQ(reference.getWidth(), 128);
    // The tolerances are mean channel differences from the reference. The other RGBA8888 file
    // stores the same precision and gets 0.0, so its opaque pixels must match exactly.
    const struct {
        const char* file;
        double meanTolerance;
    } cases[] = {
        {"test_image_rgba8888_v3.pvr", 0.0},
        {"test_image_rgba4444_v3.pvr", 9.0},    // truncated to 4 bits: up to 17 off
        {"test_image_rgba4444.pvr.ccz", 20.0},  // this export came out a little brighter
        {"test_image_rgb565.pvr", 3.0},
        {"test_image_rgb565_v3.pvr", 3.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Image image = decodeFile(dir + "/" + c.file);
        ASSERT_EQ(image.getWidth(), 128);
        ASSERT_EQ(image.getHeight(), 128);
        EXPECT_LE(opaqueDifference(reference, image).mean, c.meanTolerance);
    }
}

TEST(PvrDecoderTest, PlanetCuteIsStoredBottomUpAndComesOutUpright) {
    // The atlas is packed from its top-left corner, so once upright its top
    // rows hold tiles and its bottom rows are empty.
    const Image image = decodeFile(restest::realTextures() + "/PlanetCute-1024x1024-rgba4444.pvr.ccz");
    ASSERT_EQ(image.getHeight(), 1024);
    // Row 50 lies near the top and row 1000 near the bottom. If the rows were left as stored, row
    // 1000 would show what belongs in row 1023 - 1000 = 23, among the tiles, and the count of 0
    // would fail.
    int opaqueTop = 0, opaqueBottom = 0;
    for (int x = 0; x < 1024; ++x) {
        // Counts any pixel with some alpha, not just fully opaque ones.
        opaqueTop += image.getPixel(x, 50).a > 0 ? 1 : 0;
        opaqueBottom += image.getPixel(x, 1000).a > 0 ? 1 : 0;
    }
    EXPECT_GT(opaqueTop, 500);
    EXPECT_EQ(opaqueBottom, 0);
}

TEST(PvrDecoderTest, TexturePackerPvrAtlasHoldsThePngAtlasRowsBottomUp) {
    // The PVR v3 atlas of this sheet was exported for an engine that turns all
    // textures upside down; its orientation metadata still says top-down, so
    // it decodes as the PNG atlas of the same sheet, mirrored vertically.
    std::vector<std::uint8_t> png = restest::readFile(restest::realSheets() + "/TexturePacker-PNG.png");
    Image fromPng;
    std::string error;
    ASSERT_TRUE(engine::PngDecoder::decode(png.data(), png.size(), fromPng, error)) << error;
    const Image fromPvr = decodeFile(restest::realSheets() + "/TexturePacker-PVR.pvr.gz");
    ASSERT_EQ(fromPvr.getWidth(), 1024);
    ASSERT_EQ(fromPvr.getHeight(), 2048);
    // Mirrored, even the worst channel stays within 9.
    EXPECT_LE(opaqueDifference(fromPng, fromPvr, /*flipB=*/true).worst, 9);
    // The counter-check: unmirrored, the mean is above 50, so the close match above cannot come
    // from a sheet that looks alike both ways up.
    EXPECT_GT(opaqueDifference(fromPng, fromPvr, /*flipB=*/false).mean, 50.0);
}

}  // namespace
