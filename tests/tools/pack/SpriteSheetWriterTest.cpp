// Sheets written by the generator, read back the way the episode reads
// them: through the engine's sprite-frame cache and texture decoder. Each
// frame rebuilt from its atlas rectangle, turn and offset must be the frame
// the painter drew at its untrimmed size.
#include "engine/base/AutoreleasePool.h"
#include "engine/res/CompressedData.h"
#include "engine/res/Image.h"
#include "engine/res/PvrDecoder.h"
#include "engine/res/SpriteFrame.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/Texture2D.h"
#include "engine/res/TextureCache.h"
#include "tools/AssetManifest.h"
#include "tools/FramePainter.h"
#include "tools/SpriteSheetWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Frames are numbered from 1 and named by the manifest's own rule, so they match the names a real
// sheet would hold.
std::vector<SheetFrame> animation(const std::string& prefix, int count, int width, int height) {
    std::vector<SheetFrame> frames;
    for (int n = 1; n <= count; ++n) {
        frames.push_back({AssetManifest::frameName(prefix, 2, n), width, height});
    }
    return frames;
}

// One sheet to write and what is expected of it: the atlas's pixel format, the text that states
// the format in the plist, and whether the figures must shrink.
struct SheetCase {
    const char* sheet;
    std::vector<SheetFrame> frames;
    engine::PvrPixelFormat format;
    const char* plistFormat;
    // Colour steps the atlas's pixel format may lose.
    int tolerance;
    // Set when the frames cannot fit one atlas with figures at their full share.
    bool crowded;
};

class SpriteSheetWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("episode-sheets-" + std::to_string(::getpid()));
        // The writer returns bytes and writes no files itself, so the directory has to exist
        // before writeSheet saves them.
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // The caches outlive the test; they are emptied before the files they were loaded from are
        // deleted.
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::AutoreleasePool::current().clear();
        engine::TextureCache::getInstance()->removeAllTextures();
        fs::remove_all(dir_);
    }

    // Saves the atlas under the same name the writer was given, next to the plist, so that the
    // engine can find it from there. A failure is only recorded here, so the caller checks for an
    // empty atlas before going on.
    SpriteSheetFiles writeSheet(const SheetCase& c) {
        const std::string atlas = AssetManifest::atlasFor(c.sheet);
        std::string error;
        SpriteSheetFiles files = SpriteSheetWriter::write(atlas, c.frames, error);
        EXPECT_FALSE(files.atlas.empty()) << error;
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // the engine reads it.
        std::ofstream(dir_ / atlas, std::ios::binary)
            .write(reinterpret_cast<const char*>(files.atlas.data()),
                   static_cast<std::streamsize>(files.atlas.size()));
        std::ofstream(dir_ / c.sheet, std::ios::binary) << files.plist;
        return files;
    }

    fs::path dir_;
};

TEST_F(SpriteSheetWriterTest, FramesComeBackThroughTheEngineAsTheyWereDrawn) {
    // Tall and wide props that pack better turned, one frame the size of the
    // screen; and the most crowded sheet of the episode, whose figures must
    // shrink to fit one atlas.
    std::vector<SheetFrame> props = animation("int07_water_down", 9, 60, 250);
    for (const SheetFrame& frame : animation("int07_cannon", 5, 250, 60)) {
        props.push_back(frame);
    }
    props.push_back({"whole.png", 852, 479});
    // The tolerances follow the formats. Four bits a channel leave steps of 255 / 15 = 17, so the
    // nearest step is at most 8.5 away and 9 is allowed; with eight bits, 1 covers rounding.
    const std::vector<SheetCase> cases = {
        {"props.plist", props, engine::PvrPixelFormat::RGBA8888, "<integer>2</integer>", 1, false},
        {"crowded.plist", animation("int18_WennaAnimation_", 46, 852, 479), engine::PvrPixelFormat::RGBA4444,
         "<integer>3</integer>", 9, true},
    };
    engine::SpriteFrameCache& cache = *engine::SpriteFrameCache::getInstance();
    for (const SheetCase& c : cases) {
        SCOPED_TRACE(c.sheet);
        const SpriteSheetFiles files = writeSheet(c);
        ASSERT_FALSE(files.atlas.empty());
        EXPECT_LE(files.atlasWidth, SpriteSheetWriter::MAX_ATLAS_SIDE);
        EXPECT_LE(files.atlasHeight, SpriteSheetWriter::MAX_ATLAS_SIDE);
        EXPECT_NE(files.plist.find(c.plistFormat), std::string::npos);
        if (c.crowded) {
            // The figures must be smaller than usual, but the lower limit keeps them from
            // shrinking to specks just to fit.
            EXPECT_LT(files.figureShare, FramePainter::FIGURE_SHARE);
            EXPECT_GT(files.figureShare, 0.15);
        } else {
            EXPECT_DOUBLE_EQ(files.figureShare, FramePainter::FIGURE_SHARE);
        }

        // The atlas says what it holds: pixel format and premultiplied alpha.
        std::vector<std::uint8_t> pvr;
        std::string error;
        ASSERT_TRUE(engine::CompressedData::inflateCcz(files.atlas.data(), files.atlas.size(), pvr, error))
            << error;
        engine::PvrHeader header;
        ASSERT_TRUE(engine::PvrDecoder::readHeader(pvr.data(), pvr.size(), header, error)) << error;
        EXPECT_EQ(header.format, c.format);
        // The flags follow the four-byte version in the PVR header, and 2 is the flag for
        // premultiplied alpha.
        EXPECT_EQ(pvr[4], 0x02);

        cache.addSpriteFramesWithFile((dir_ / c.sheet).string());
        // Counted over the whole sheet, so that the test fails if no frame was turned or trimmed
        // off centre and those paths went unchecked.
        int turned = 0;
        int offCentre = 0;
        for (const SheetFrame& expected : c.frames) {
            SCOPED_TRACE(expected.name);
            engine::SpriteFrame* frame = cache.findSpriteFrame(expected.name);
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->getOriginalSizeInPixels().width, static_cast<float>(expected.width));
            EXPECT_EQ(frame->getOriginalSizeInPixels().height, static_cast<float>(expected.height));
            const engine::Image* atlas = frame->getTexture()->getImage();
            ASSERT_NE(atlas, nullptr);

            // Where the trimmed rectangle lies in the untrimmed frame (top-down
            // rows), from the offset of its centre (y up).
            const engine::Rect& rect = frame->getRectInPixels();
            const int w = static_cast<int>(rect.size.width);
            const int h = static_cast<int>(rect.size.height);
            const engine::Vec2& offset = frame->getOffsetInPixels();
            // In a frame 60 wide, a trimmed width of 20 and an offset of 5 give a left edge of 20
            // + 5 = 25. The vertical offset is subtracted because it points up while rows count
            // down.
            const double left = (expected.width - w) / 2.0 + offset.x;
            const double top = (expected.height - h) / 2.0 - offset.y;
            // An odd difference in size leaves a half pixel, which the offset must make up: (60 -
            // 21) / 2 is 19.5, so the offset has to end in .5.
            ASSERT_EQ(left, std::floor(left));
            ASSERT_EQ(top, std::floor(top));
            turned += frame->isRotated() ? 1 : 0;
            offCentre += (offset.x != 0.0f || offset.y != 0.0f) ? 1 : 0;

            // Trimming keeps every visible pixel of the drawn frame...
            const Canvas drawn = FramePainter::paintUntrimmed(expected.name, expected.width, expected.height,
                                                              files.figureShare);
            // The frame is painted again with the share the writer settled on; with another share
            // the bounds would not match on a crowded sheet.
            const PixelRect visible = drawn.opaqueBounds();
            EXPECT_EQ(visible.x, static_cast<int>(left));
            EXPECT_EQ(visible.y, static_cast<int>(top));
            EXPECT_EQ(visible.w, w);
            EXPECT_EQ(visible.h, h);
            // ...and the atlas holds them premultiplied, turned clockwise when rotated.
            int wrong = 0;
            // Stops at the first wrong pixel of a frame, so a bad turn gives one failure and not
            // thousands.
            for (int v = 0; v < h && wrong == 0; ++v) {
                for (int u = 0; u < w; ++u) {
                    // Turned clockwise, the frame's top row becomes the right-hand column. For a
                    // frame 3 wide and 2 high, pixel (0,0) lands at (1,0) of its rectangle and
                    // (2,1) at (0,2).
                    const int ax = static_cast<int>(rect.origin.x) + (frame->isRotated() ? h - 1 - v : u);
                    const int ay = static_cast<int>(rect.origin.y) + (frame->isRotated() ? u : v);
                    const engine::Color4B got = atlas->getPixel(ax, ay);
                    const Rgba want = drawn.pixel(static_cast<int>(left) + u, static_cast<int>(top) + v);
                    // Adding 127 rounds to the nearest value: 200 at alpha 130 is 26000 / 255,
                    // about 101.96, and gives 102 where plain division gives 101.
                    const auto premultiplied = [&](int channel) { return (channel * want.a + 127) / 255; };
                    if (std::abs(got.a - want.a) > c.tolerance ||
                        std::abs(got.r - premultiplied(want.r)) > c.tolerance ||
                        std::abs(got.g - premultiplied(want.g)) > c.tolerance ||
                        std::abs(got.b - premultiplied(want.b)) > c.tolerance) {
                        ADD_FAILURE()
                            << "pixel " << u << "," << v << " is " << int(got.r) << "," << int(got.g) << ","
                            << int(got.b) << "," << int(got.a) << ", drawn " << int(want.r) << ","
                            << int(want.g) << "," << int(want.b) << "," << int(want.a);
                        ++wrong;
                        break;
                    }
                }
            }
        }
        EXPECT_GT(turned, 0);
        EXPECT_GT(offCentre, 0);
    }
}

// The subject is what frames of one character have in common, so it must come out the same
// whatever the chapter prefix, pose or number.
TEST(FramePainterTest, FramesOfOneCharacterShareItsColour) {
    struct Case {
        const char* frame;
        const char* subject;
        const char* digits;
    };
    // The expected subjects are in lower case and end at an underscore or hyphen but not at a
    // capital, so WennaAnimation stays one word. Numbers keep their leading zeros, and a name
    // without digits gives an empty string.
    const Case cases[] = {
        {"int07_grimble_hit012.png", "grimble", "012"},
        {"int10_grimble_head-stand_05.png", "grimble", "05"},
        {"in12_grimble_idle_right_003.png", "grimble", "003"},
        {"inte27_Wenna_iddle01.png", "wenna", "01"},
        {"int18_WennaAnimation_001.png", "wennaanimation", "001"},
        {"int27_pobbin-snarvo-flying_007.png", "pobbin", "007"},
        {"InfoGraphFadeIn_1.png", "infographfadein", "1"},
        {"whole.png", "whole", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FramePainter::subjectOf(c.frame), c.subject) << c.frame;
        EXPECT_EQ(FramePainter::numberOf(c.frame), c.digits) << c.frame;
    }
    // A figure covers about a third of its frame, inside it.
    const Canvas frame = FramePainter::paintUntrimmed("int07_grimble_hit012.png", 852, 479);
    const PixelRect figure = frame.opaqueBounds();
    // The bounding box of the figure is measured against the frame's 408108 pixels, so about
    // 136000 are expected, give or take 3 percent of the frame.
    EXPECT_NEAR(static_cast<double>(figure.w) * figure.h / (852.0 * 479.0), 1.0 / 3.0, 0.03);
    // A clear corner shows that the background is transparent, which is what lets trimming cut it
    // away.
    EXPECT_EQ(frame.pixel(0, 0).a, 0);
}

}  // namespace
