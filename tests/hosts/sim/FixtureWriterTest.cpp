/*
 * Writes pictures and sprite sheets with FixtureWriter and reads them back through the engine's
 * own decoder and frame cache, so the generated files are proved by the code that will load them.
 * Sizes and places the writer cannot handle must give false.
 */
#include "SimTestSupport.h"
#include "engine/res/FileUtils.h"
#include "engine/res/Image.h"
#include "engine/res/PngDecoder.h"
#include "engine/res/SpriteFrame.h"
#include "engine/res/SpriteFrameCache.h"
#include "hosts/sim/FixtureWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

engine::Image decodePng(const std::string& path) {
    const std::vector<std::uint8_t> bytes = engine::FileUtils::getInstance()->getDataFromFile(path);
    engine::Image image;
    std::string error;
    // A failed decode only marks the test as failed; the caller still gets an image and has to
    // check its data size before indexing it.
    EXPECT_TRUE(engine::PngDecoder::decode(bytes.data(), bytes.size(), image, error)) << error;
    return image;
}

TEST(FixtureWriterTest, PicturesDecodeAtTheirSizeAndColour) {
    simtest::ScratchDirectory dir;
    ASSERT_TRUE(FixtureWriter::writePng(dir.file("bg.png"), 37, 12, FixtureRgba{10, 20, 30, 255}));
    const engine::Image image = decodePng(dir.file("bg.png"));
    EXPECT_EQ(image.getWidth(), 37);
    EXPECT_EQ(image.getHeight(), 12);
    ASSERT_GE(image.getData().size(), 4u);
    // Bytes 0 and 2 are red and blue of the first pixel, so swapped channels would show up as 30
    // and 10.
    EXPECT_EQ(image.getData()[0], 10);
    EXPECT_EQ(image.getData()[2], 30);

    EXPECT_FALSE(FixtureWriter::writePng(dir.file("none.png"), 0, 12));
    EXPECT_FALSE(FixtureWriter::writePng(dir.file("huge.png"), FixtureWriter::MAX_SIDE + 1, 1));
    EXPECT_FALSE(FixtureWriter::writePng(dir.file("no/such/dir.png"), 4, 4));
}

TEST(FixtureWriterTest, SpriteSheetsLoadWithTheirFrameNamesAndSizes) {
    simtest::ScratchDirectory dir;
    // The name with & and angle brackets must be escaped in the plist's XML to come back
    // unchanged.
    const std::vector<std::string> names = {"octopus_01.png", "octopus_02.png", "octopus_03.png",
                                            "a&b <c>.png", "coin.png"};
    ASSERT_TRUE(FixtureWriter::writeSpriteSheet(dir.file("octopus.plist"), names, 40, 30));
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    // The cache is shared by the whole process, so frames are removed before and after to keep
    // other tests' frames out of the lookups.
    cache->removeSpriteFrames();
    cache->addSpriteFramesWithFile(dir.file("octopus.plist"));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        engine::SpriteFrame* frame = cache->findSpriteFrame(name);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getRectInPixels().size.width, 40.0f);
        EXPECT_EQ(frame->getRectInPixels().size.height, 30.0f);
    }
    // Frames do not overlap: the second lies right of the first.
    EXPECT_GT(cache->findSpriteFrame("octopus_02.png")->getRectInPixels().origin.x,
              cache->findSpriteFrame("octopus_01.png")->getRectInPixels().origin.x + 39.0f);
    const engine::Image atlas = decodePng(dir.file("octopus.png"));
    // Five frames fill three columns and two rows. Each cell is 2 pixels larger than its frame,
    // with 2 more at the edge: 128 x 66.
    EXPECT_EQ(atlas.getWidth(), 3 * 42 + 2);
    EXPECT_EQ(atlas.getHeight(), 2 * 32 + 2);
    cache->removeSpriteFrames();

    EXPECT_FALSE(FixtureWriter::writeSpriteSheet(dir.file("empty.plist"), {}, 40, 30));
}

}  // namespace
