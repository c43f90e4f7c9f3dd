// Textures reach the GL in their own format: every PNG colour type and PVR
// pixel format draws the picture the CPU decoder sees, costs the GL bytes of
// its format, and a file-backed texture keeps no pixels once uploaded.

#include "tests/engine/render/RenderTestSupport.h"
#include "tests/engine/res/ResTestSupport.h"

#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/res/FileUtils.h"
#include "engine/res/Texture2D.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using engine::Color4B;
using engine::Image;
using engine::Scene;
using engine::Sprite;
using engine::Texture2D;
using engine::Vec2;

// Scales each colour channel by alpha, rounded to the nearest whole number by adding 127 before
// dividing by 255, and leaves alpha as it is. With v 200 and alpha 128 this is (25600 + 127) / 255
// = 100. The operands are promoted to int, so the product does not wrap in eight bits.
Color4B premultiplied(const Color4B& c) {
    const auto scale = [&c](std::uint8_t v) { return static_cast<std::uint8_t>((v * c.a + 127) / 255); };
    return Color4B{scale(c.r), scale(c.g), scale(c.b), c.a};
}

// Largest channel difference between the two, compared premultiplied so that
// colour under near-zero alpha (which no blend can show) does not count.
int largestDifference(const Image& drawn, const Image& expected) {
    // Stays 0 when the pictures match. Expected sets the loop bounds, so drawn has to be at least
    // that wide and high; pixels outside expected are not compared.
    int largest = 0;
    for (int y = 0; y < expected.getHeight(); ++y) {
        for (int x = 0; x < expected.getWidth(); ++x) {
            const Color4B a = premultiplied(drawn.getPixel(x, y));
            const Color4B b = premultiplied(expected.getPixel(x, y));
            largest = std::max({largest, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b),
                                std::abs(a.a - b.a)});
        }
    }
    return largest;
}

// Each test calls startGl before it draws. The tests that compare whole pictures then go through
// drawOneToOne, which resizes the frame to suit the texture.
class TextureUploadTest : public rendertest::GlTest {
protected:
    // Draws the texture at one texel per pixel into a frame of its size.
    Image drawOneToOne(Texture2D* texture) {
        // Frame and design resolution get the same size, so the policy has nothing to scale or
        // crop and one design unit is one pixel. Any other ratio would resample the texture and
        // spoil a pixel by pixel comparison.
        engine::Director::getInstance()->setFrameSize(
            engine::Size(float(texture->getPixelsWide()), float(texture->getPixelsHigh())));
        engine::Director::getInstance()->setDesignResolutionSize(float(texture->getPixelsWide()),
                                                                 float(texture->getPixelsHigh()),
                                                                 engine::ResolutionPolicy::NO_BORDER);
        Scene* scene = Scene::create();
        Sprite* sprite = Sprite::createWithTexture(texture);
        // The sprite keeps its default position at the origin, so with a bottom left anchor it
        // covers the frame exactly. A centred anchor would push three quarters of it out of view.
        sprite->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        scene->addChild(sprite);
        return draw(scene);
    }
};

// Six pixels whose alpha runs from clear to opaque.
std::vector<std::uint8_t> rgbaRamp() {
    // The fifth pixel, 10 20 30 with alpha 0, carries colour that cannot be seen; premultiplied it
    // becomes 0 0 0, so losing that colour on the way is not counted as a difference.
    return {255, 0,   0, 255, 0,  255, 0,  200, 0,  0,   255, 128,
            255, 255, 0, 64,  10, 20,  30, 0,   90, 160, 230, 255};
}

// Writes each value low byte first, whatever the byte order of the host: 0xF801 becomes 01 F8.
// Values need to fit in 16 bits, as higher bits are dropped.
std::vector<std::uint8_t> le16(std::initializer_list<unsigned> values) {
    std::vector<std::uint8_t> out;
    for (unsigned v : values) {
        out.push_back(static_cast<std::uint8_t>(v & 0xFF));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    return out;
}

// The size is fixed at 3 by 2, so callers pass two rows, each with three pixels' worth of bytes
// for the colour type: 3 for grey or palette, 9 for RGB, 12 for RGBA.
restest::PngFixture pngOf(int colorType, std::vector<std::vector<std::uint8_t>> rows) {
    restest::PngFixture fixture;
    fixture.width = 3;
    fixture.height = 2;
    fixture.colorType = colorType;
    fixture.rows = std::move(rows);
    return fixture;
}

TEST_F(TextureUploadTest, EveryFormatDrawsWhatTheDecoderSeesAtTheCostOfItsFormat) {
    startGl(3, 2);
    restest::PngFixture palette = pngOf(PNG_COLOR_TYPE_PALETTE, {{0, 1, 2}, {2, 1, 0}});
    palette.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    // One alpha per palette entry: red is opaque, green half clear and blue fully clear. The six
    // indices cost 24 GL bytes below, four a pixel, because the palette is expanded to RGBA.
    palette.paletteAlpha = {255, 128, 0};
    const std::vector<std::uint8_t> ramp = rgbaRamp();
    std::vector<std::uint8_t> bgra = ramp;
    // Swaps red and blue in each four byte pixel, so the BGRA file holds the same picture as the
    // RGBA one.
    for (std::size_t i = 0; i < bgra.size(); i += 4) {
        std::swap(bgra[i], bgra[i + 2]);
    }
    const struct {
        const char* name;
        std::vector<std::uint8_t> file;
        // Six pixels times the bytes per pixel of the format, with no row padding counted: RGB is
        // 6 * 3 = 18, a 16 bit format 6 * 2 = 12.
        std::size_t glBytes;
    } cases[] = {
        {"PNG RGBA",
         restest::encodePng(pngOf(PNG_COLOR_TYPE_RGBA,
                                  {{ramp.begin(), ramp.begin() + 12}, {ramp.begin() + 12, ramp.end()}})),
         24},
        {"PNG RGB",
         restest::encodePng(pngOf(PNG_COLOR_TYPE_RGB,
                                  {{255, 0, 0, 0, 255, 0, 0, 0, 255}, {9, 99, 199, 255, 255, 255, 0, 0, 0}})),
         18},
        {"PNG grey", restest::encodePng(pngOf(PNG_COLOR_TYPE_GRAY, {{0, 128, 255}, {7, 77, 177}})), 6},
        {"PNG grey + alpha",
         restest::encodePng(
             pngOf(PNG_COLOR_TYPE_GRAY_ALPHA, {{0, 255, 128, 128, 255, 0}, {7, 30, 77, 200, 177, 255}})),
         12},
        {"PNG palette + tRNS", restest::encodePng(palette), 24},
        {"PVR RGBA8888", restest::pvrV2(3, 2, 0x12, ramp), 24},
        {"PVR BGRA8888", restest::pvrV2(3, 2, 0x1A, bgra), 24},
        {"PVR RGBA4444", restest::pvrV2(3, 2, 0x10, le16({0xF00F, 0x0F0C, 0x00F8, 0xFF04, 0x1230, 0x59EF})),
         12},
        {"PVR RGBA5551", restest::pvrV2(3, 2, 0x11, le16({0xF801, 0x07C1, 0x003F, 0xFFFE, 0x1234, 0x8421})),
         12},
        {"PVR RGB565", restest::pvrV2(3, 2, 0x13, le16({0xF800, 0x07E0, 0x001F, 0xFFFF, 0x1234, 0x8410})),
         12},
        {"PVR RGB888",
         restest::pvrV2(3, 2, 0x15, {255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3, 200, 100, 50, 0, 0, 0}), 18},
        {"PVR I8", restest::pvrV2(3, 2, 0x16, {0, 64, 128, 192, 255, 33}), 6},
        {"PVR AI88", restest::pvrV2(3, 2, 0x17, {0, 255, 64, 128, 128, 0, 192, 64, 255, 255, 33, 200}), 12},
        {"PVR A8", restest::pvrV2(3, 2, 0x1B, {0, 64, 128, 192, 255, 33}), 6},
    };
    // Each at its own cost, not in a page shared with the others.
    renderer_->setSharedPages(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Read before the texture exists, so that the later difference is the cost of this case
        // alone.
        const std::size_t before = engine::TextureCache::getTextureMemoryBytes();
        Texture2D* texture = Texture2D::createWithData(c.file, c.name);
        ASSERT_NE(texture, nullptr);
        // Holds the texture through the draw and the checks after it; the release below balances
        // this.
        texture->retain();
        const Image frame = drawOneToOne(texture);
        EXPECT_EQ(engine::TextureCache::getTextureMemoryBytes() - before, c.glBytes);
        const Image* decoded = texture->getImage();
        ASSERT_NE(decoded, nullptr);
        EXPECT_LE(largestDifference(frame, *decoded), 9);
        texture->release();
        // Release only undoes the retain above. Emptying the pool drops the autoreleased
        // references that are left, and the memory count is back at its starting value only after
        // that.
        engine::AutoreleasePool::current().clear();
        EXPECT_EQ(engine::TextureCache::getTextureMemoryBytes(), before)
            << "the GL copy goes with the texture";
        EXPECT_GE(engine::TextureCache::getPeakTextureMemoryBytes(), before + c.glBytes);
        // The reset lowers the peak to the current use, which is back at before, so a costly case
        // cannot hide a missing peak in the next one.
        engine::TextureCache::resetPeakTextureMemory();
        EXPECT_EQ(engine::TextureCache::getPeakTextureMemoryBytes(), before);
    }
}

TEST_F(TextureUploadTest, AFilePremultipliedAlreadyIsNotPremultipliedAgain) {
    startGl(1, 1);
    const std::uint8_t rgba8888[8] = {'r', 'g', 'b', 'a', 8, 8, 8, 8};
    std::vector<std::uint8_t> file = restest::pvrV3(1, 1, rgba8888, {100, 0, 50, 128});
    // Sets the premultiplied flag in the version 3 header, so the colours given above count as
    // already multiplied by alpha.
    restest::putLE32(file, 4, 0x02);
    Texture2D* texture = Texture2D::createWithData(file, "premultiplied.pvr");
    ASSERT_NE(texture, nullptr);
    const Image frame = drawOneToOne(texture);
    const Color4B straight = frame.getPixel(0, 0);
    EXPECT_EQ(straight.a, 128);
    // The frame is read back with straight alpha: 100 * 255 / 128 is about 199, and 50 gives about
    // 100. Multiplying twice would have turned the red into about 100.
    EXPECT_NEAR(straight.r, 199, 1);
    EXPECT_NEAR(straight.b, 100, 1);
}

TEST_F(TextureUploadTest, RealFilesUploadInTheirFormatAndLetTheirPixelsGo) {
    startGl(1024, 2048);  // room for the largest of them at one texel per pixel
    engine::FileUtils::getInstance()->setSearchPaths(
        {rendertest::realAssets() + "/textures", rendertest::realSheets()});
    const struct {
        const char* file;
        // Zero means that the cost of this file is not checked; the others give width * height *
        // bytes per pixel.
        std::size_t glBytes;
    } cases[] = {
        {"test_image_rgba8888.pvr", 0},
        {"test_image_rgba8888_v3.pvr", 0},
        {"test_image_rgb565.pvr", 0},
        {"test_image_rgb565_v3.pvr", 0},
        {"test_image_rgba4444.pvr.ccz", 0},
        {"test_image_rgba4444_v3.pvr", 0},
        {"coins.pvr.ccz", 128 * 256 * 2},
        {"TexturePacker-PVR.pvr.gz", 1024 * 2048 * 2},
        {"TexturePacker-PNG.png",
         1024 * 2048 *
             4},  // a palette with transparency {"PlanetCute-1024x1024-rgba4444.pvr.ccz", 1024 * 1024 * 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::size_t before = engine::TextureCache::getTextureMemoryBytes();
        Texture2D* texture = engine::TextureCache::getInstance()->addImage(c.file);
        ASSERT_NE(texture, nullptr);
        // Loaded while a renderer runs: decoded and uploaded as it loads, so
        // the frame that first draws it has nothing to decode.
        EXPECT_FALSE(texture->getRenderHandle().isNull());
        const Image frame = drawOneToOne(texture);
        EXPECT_EQ(renderer_->lastFrameStats().textureUploads, 0);
        if (c.glBytes > 0) {
            EXPECT_EQ(engine::TextureCache::getTextureMemoryBytes() - before, c.glBytes);
        }
        // These two checks have to come before getImage, which decodes the picture again.
        EXPECT_FALSE(texture->isDecoded());
        EXPECT_EQ(texture->getEncodedSize(), 0u);
        const Image* decoded = texture->getImage();  // read again from the file
        ASSERT_NE(decoded, nullptr);
        EXPECT_LE(largestDifference(frame, *decoded), 9);
        // Gives up the pixels that the comparison brought back, so they do not pile up over the
        // cases.
        texture->releasePixels();
    }
}

TEST_F(TextureUploadTest, ATextureBeyondTheGlLimitDrawsAsNothingWithOneLine) {
    startGl(40, 40);
    // One texture is 33 wide, just past this limit, and the other 32, exactly on it.
    renderer_->limitTextureSize(32);
    Texture2D* big = Texture2D::createWithImage(rendertest::quadrantPicture(33, 20), "big.png");
    Texture2D* small = Texture2D::createWithImage(rendertest::quadrantPicture(32, 20), "small.png");
    Scene* scene = Scene::create();
    for (Texture2D* texture : {big, small}) {
        Sprite* sprite = Sprite::createWithTexture(texture);
        // Both are centred on 20, so the big one would span x 3.5 to 36.5 and the small one 4 to
        // 36. Only column 3 and its mirror at the right can tell them apart.
        sprite->setPosition(Vec2(20, 20));
        scene->addChild(sprite);
    }
    // Starts after the textures are made, so only lines logged while drawing are counted.
    testsupport::LogCapture log;
    Image frame = draw(scene);
    // The second draw shows that the line is logged once and not for every frame.
    frame = draw(scene);
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.contains("'big.png' is 33x20"));
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 1);
    EXPECT_EQ(frame.getPixel(20, 25), (Color4B{255, 255, 255, 255}));  // the small one, drawn
    EXPECT_EQ(frame.getPixel(3, 20).a, 0);                             // where only the big one would be
}

}  // namespace
