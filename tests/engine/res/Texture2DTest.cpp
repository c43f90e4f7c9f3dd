/*
 * Tests building textures from encoded bytes, from files through the cache and from finished
 * images. Creation settles size and encoding while the pixels stay encoded; the first getImage()
 * decodes them. The tests follow that split: input that the header or the stated length already
 * rules out gives null at creation, while damage further in gives a texture whose decoding fails
 * later. Director and the cache are singletons, so the fixture resets shared state after each
 * test.
 */
#include "engine/app/Director.h"
#include "engine/res/Image.h"
#include "engine/res/Texture2D.h"
#include "tests/engine/res/ResTestSupport.h"

#include <gtest/gtest.h>

namespace {

using engine::Texture2D;
using Encoding = engine::Texture2D::Encoding;

class Texture2DTest : public ::testing::Test {
protected:
    // The scale factor lives on the Director singleton. Left at 0.5, it would double the content
    // sizes seen by whichever test runs next in the process.
    void TearDown() override {
        engine::Director::getInstance()->setContentScaleFactor(1.0f);
        restest::resetResources();
    }
};

// Pixels that do not compress, so that a cut stream is cut inside the pixels.
std::vector<std::uint8_t> noise(std::size_t size) {
    // A linear congruential generator with a fixed seed: each run gives the same bytes, and
    // noise(60) is the start of noise(64). Only the top byte of the state is used, because the low
    // bits of such a generator repeat after short cycles.
    std::vector<std::uint8_t> bytes(size);
    std::uint32_t state = 12345;
    for (auto& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

TEST_F(Texture2DTest, EveryRealAtlasAndTextureLoadsItsSizeWithoutDecoding) {
    const struct {
        std::string path;
        Encoding encoding;
        int width;
        int height;
    } cases[] = {
        {restest::realSheets() + "/coins.pvr.ccz", Encoding::PvrCcz, 128, 256},
        {restest::realSheets() + "/coins-hd.pvr.ccz", Encoding::PvrCcz, 256, 512},
        {restest::realSheets() + "/TexturePacker-PNG.png", Encoding::Png, 1024, 2048},
        {restest::realSheets() + "/TexturePacker-PVR.pvr.gz", Encoding::PvrGzip, 1024, 2048},
        {restest::realSheets() + "/Zwoptex.png", Encoding::Png, 2048, 2048},
        {restest::realTextures() + "/PlanetCute-1024x1024-rgba4444.pvr.ccz", Encoding::PvrCcz, 1024, 1024},
        {restest::realTextures() + "/test_image_rgba4444.pvr.ccz", Encoding::PvrCcz, 128, 128},
        {restest::realTextures() + "/test_image_rgb565.pvr", Encoding::Pvr, 128, 128},
        {restest::realTextures() + "/test_image_rgb565_v3.pvr", Encoding::Pvr, 128, 128},
        {restest::realTextures() + "/test_image_rgba4444_v3.pvr", Encoding::Pvr, 128, 128},
        {restest::realTextures() + "/test_image_rgba8888.pvr", Encoding::Pvr, 128, 128},
        {restest::realTextures() + "/test_image_rgba8888_v3.pvr", Encoding::Pvr, 128, 128},
    };
    restest::LogCapture logs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Texture2D* texture = engine::TextureCache::getInstance()->addImage(c.path);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getEncoding(), c.encoding);
        EXPECT_EQ(texture->getPixelsWide(), c.width);
        EXPECT_EQ(texture->getPixelsHigh(), c.height);
        EXPECT_FALSE(texture->isDecoded());
        // The encoded size equals the file size, so the texture holds the file as it was read
        // until getImage() below decodes it.
        EXPECT_EQ(texture->getEncodedSize(), std::filesystem::file_size(c.path));

        const engine::Image* image = texture->getImage();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getWidth(), c.width);
        EXPECT_EQ(image->getHeight(), c.height);
        EXPECT_EQ(texture->getEncodedSize(), 0u);  // the encoded bytes go once decoded
    }
    EXPECT_TRUE(logs.lines.empty());
}

TEST_F(Texture2DTest, ContentSizeIsPixelsOverTheScaleFactorAsItIsNow) {
    Texture2D* texture =
        engine::TextureCache::getInstance()->addImage(restest::realSheets() + "/coins.pvr.ccz");
    ASSERT_NE(texture, nullptr);
    // The texture was loaded at factor 1. Its size must follow each later change: 128 x 256 pixels
    // give 64 x 128 at factor 2 and 256 x 512 at 0.5, while the size in pixels stays put.
    engine::Director::getInstance()->setContentScaleFactor(2.0f);
    EXPECT_EQ(texture->getContentSize(), engine::Size(64, 128));
    engine::Director::getInstance()->setContentScaleFactor(0.5f);
    EXPECT_EQ(texture->getContentSize(), engine::Size(256, 512));
    EXPECT_EQ(texture->getContentSizeInPixels(), engine::Size(128, 256));
}

TEST_F(Texture2DTest, BadInputGivesNoTextureAndOneLineNamingIt) {
    const std::uint8_t rgba[8] = {'r', 'g', 'b', 'a', 8, 8, 8, 8};
    // 4 x 4 pixels at 4 bytes each need 64 bytes, so with the 52-byte header this is a complete
    // PVR of 116 bytes, which many cases below then spoil in one respect.
    const std::vector<std::uint8_t> pvr4x4 = restest::pvrV2(4, 4, 0x12, noise(64));
    // Only a header, with no pixels behind it. Wrapped in CCZ below, it states a length of
    // 324,000,052 bytes, which matches its dimensions, so a mismatch between the two cannot be
    // what gets it refused.
    const std::vector<std::uint8_t> huge = restest::pvrV2(9000, 9000, 0x12, {});
    std::vector<std::uint8_t> cutCcz = restest::ccz(pvr4x4);
    cutCcz.resize(restest::ccz({}).size() + 4);  // the header, then 4 bytes of zlib
    std::vector<std::uint8_t> encrypted = restest::ccz(pvr4x4);
    // Changes the last byte of the four-byte CCZ signature and leaves the stream behind it whole,
    // so the signature alone must cause the refusal.
    encrypted[3] = 'p';

    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty file", {}},
        {"neither PNG nor PVR", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}},
        {"unknown v2 pixel format", restest::pvrV2(4, 4, 0x18, noise(8))},
        {"compressed v3 pixel format", restest::pvrV3(4, 4, {2, 0, 0, 0, 0, 0, 0, 0}, noise(8))},
        {"9000 x 9000 header", huge},
        {"9000 x 9000 header in CCZ", restest::ccz(huge, 9000u * 9000u * 4u + 52u)},
        {"short pixel data", restest::pvrV2(4, 4, 0x12, noise(60))},
        {"short v3 pixel data", restest::pvrV3(4, 4, rgba, noise(63))},
        {"CCZ length beyond any inflation", restest::ccz(pvr4x4, 0xFFFFFFFFu)},
        {"CCZ length too short for the pixels", restest::ccz(pvr4x4, 52 + 10)},
        {"CCZ compression type 1", restest::ccz(pvr4x4, static_cast<std::uint32_t>(pvr4x4.size()), 1)},
        {"CCZ cut inside the PVR header", cutCcz},
        {"encrypted CCZ", encrypted},
        {"gzip holding too few pixels",
         restest::gzip(std::vector<std::uint8_t>(pvr4x4.begin(), pvr4x4.end() - 8))},
        {"gzip holding no PVR", restest::gzip(noise(100))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh capture per case ties the single line to this input. The ASSERT on the count
        // also guards the lines[0] below it.
        restest::LogCapture logs;
        EXPECT_EQ(Texture2D::createWithData(c.bytes, "bad/texture.pvr.ccz"), nullptr);
        ASSERT_EQ(logs.lines.size(), 1u);
        EXPECT_NE(logs.lines[0].find("'bad/texture.pvr.ccz'"), std::string::npos) << logs.lines[0];
    }
}

TEST_F(Texture2DTest, DamageBeyondTheHeaderShowsWhenDecodingOnceAndDrawsNothing) {
    const std::vector<std::uint8_t> pvr = restest::pvrV2(64, 64, 0x12, noise(64 * 64 * 4));
    const std::uint32_t length = static_cast<std::uint32_t>(pvr.size());
    // The 16,384 noise bytes hardly shrink, so half of the stream still holds the whole PVR header
    // and breaks off among the pixels.
    std::vector<std::uint8_t> cutCcz = restest::ccz(pvr);
    cutCcz.resize(cutCcz.size() / 2);
    std::vector<std::uint8_t> longer = pvr;
    longer.insert(longer.end(), 100, 0x55);
    std::vector<std::uint8_t> cutGzip = restest::gzip(pvr);
    cutGzip.resize(cutGzip.size() / 2);
    std::vector<std::uint8_t> badCrcGzip = restest::gzip(pvr);
    // A gzip stream ends in 8 bytes: the CRC-32, then the length. Offset size - 6 is the third CRC
    // byte, so the length stays right and only the checksum is wrong.
    badCrcGzip[badCrcGzip.size() - 6] ^= 0xFF;

    restest::PngFixture fixture;
    fixture.width = 64;
    fixture.height = 64;
    for (int y = 0; y < 64; ++y) {
        fixture.rows.push_back(noise(64 * 4));
    }
    std::vector<std::uint8_t> cutPng = restest::encodePng(fixture);
    cutPng.resize(cutPng.size() / 2);

    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"truncated zlib in CCZ", cutCcz},
        {"CCZ length larger than the data", restest::ccz(pvr, length + 100)},
        {"CCZ length smaller than the data", restest::ccz(longer, length)},
        {"truncated gzip", cutGzip},
        {"gzip with a wrong checksum", badCrcGzip},
        {"truncated PNG", cutPng},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restest::LogCapture logs;
        // The name says CCZ for the gzip and PNG cases too, so the format has to come from the
        // bytes.
        Texture2D* texture = Texture2D::createWithData(c.bytes, "damaged.pvr.ccz");
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getPixelsWide(), 64);
        EXPECT_TRUE(logs.lines.empty());
        EXPECT_EQ(texture->getImage(), nullptr);
        // The failure is remembered: this second attempt fails as well but adds no second line to
        // the log.
        EXPECT_FALSE(texture->decodePixels());
        ASSERT_EQ(logs.lines.size(), 1u);
        EXPECT_NE(logs.lines[0].find("'damaged.pvr.ccz'"), std::string::npos) << logs.lines[0];
    }
}

TEST_F(Texture2DTest, WrappedPvrDecodesTheSamePixelsAsPlain) {
    const std::vector<std::uint8_t> pvr = restest::pvrV2(8, 8, 0x12, noise(8 * 8 * 4));
    Texture2D* plain = Texture2D::createWithData(pvr, "plain.pvr");
    Texture2D* inCcz = Texture2D::createWithData(restest::ccz(pvr), "wrapped.pvr.ccz");
    Texture2D* inGzip = Texture2D::createWithData(restest::gzip(pvr), "wrapped.pvr.gz");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(inCcz, nullptr);
    ASSERT_NE(inGzip, nullptr);
    EXPECT_EQ(inCcz->getEncoding(), Encoding::PvrCcz);
    EXPECT_EQ(inGzip->getEncoding(), Encoding::PvrGzip);
    ASSERT_NE(plain->getImage(), nullptr);
    ASSERT_NE(inCcz->getImage(), nullptr);
    ASSERT_NE(inGzip->getImage(), nullptr);
    // The pixels start after the 52-byte header and must come through byte for byte, so this
    // format needs no reordering into the image's layout.
    EXPECT_EQ(plain->getImage()->getData(), std::vector<std::uint8_t>(pvr.begin() + 52, pvr.end()));
    EXPECT_EQ(inCcz->getImage()->getData(), plain->getImage()->getData());
    EXPECT_EQ(inGzip->getImage()->getData(), plain->getImage()->getData());
}

TEST_F(Texture2DTest, DecodedImagesMakeTexturesToo) {
    engine::Image image(3, 2);
    // The image is not square, and (2, 1) is its far corner, in range only while x is checked
    // against the width.
    image.setPixel(2, 1, {1, 2, 3, 4});
    Texture2D* texture = Texture2D::createWithImage(std::move(image), "generated");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getEncoding(), Encoding::Decoded);
    EXPECT_TRUE(texture->isDecoded());
    EXPECT_EQ(texture->getImage()->getPixel(2, 1), (engine::Color4B{1, 2, 3, 4}));

    restest::LogCapture logs;
    EXPECT_EQ(Texture2D::createWithImage(engine::Image(), "nothing"), nullptr);
    EXPECT_EQ(logs.lines.size(), 1u);
}

}  // namespace
