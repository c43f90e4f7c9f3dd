/*
 * Checks that an image widget takes its size from a picture file, centres one sprite inside
 * itself, and turns empty when a file cannot be loaded. The expected size is read from the PNG's
 * own header bytes, apart from the engine's loader. The fixture collects log lines in a vector, so
 * a test can tell a silent load from one that complained.
 */
#include "engine/app/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/Sprite.h"
#include "engine/res/TextureCache.h"
#include "engine/ui/ImageView.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
namespace {

const std::string PICTURE = std::string(EPISODE_TESTDATA_DIR) + "/assets-real/sheets/TexturePacker-PNG.png";

// The picture's size in pixels, read from its PNG header rather than assumed.
Size pngSize(const std::string& path) {
    // A PNG opens with an 8-byte signature, then a chunk length and type of 4 bytes each, so width
    // sits at byte 16 and height at 20. If the file can't be read the buffer stays zero, and the
    // test's check for a positive width stops it.
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> header(24);
    in.read(reinterpret_cast<char*>(header.data()), static_cast<std::streamsize>(header.size()));
    // Big-endian: bytes 0, 0, 2, 0 give 512. Each byte is widened to 32 bits before the shift,
    // since a plain int would overflow for a top byte of 128 or more.
    auto be32 = [&](std::size_t at) {
        return static_cast<float>(std::uint32_t{header[at]} << 24 | std::uint32_t{header[at + 1]} << 16 |
                                  std::uint32_t{header[at + 2]} << 8 | std::uint32_t{header[at + 3]});
    };
    return {be32(16), be32(20)};
}

class ImageViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::resetInstance();
        previousSink_ = setLogSink([this](std::string_view line) { logs_.emplace_back(line); });
    }
    void TearDown() override {
        // The sink's lambda holds this fixture's address, so it must be gone before the fixture
        // is.
        setLogSink(previousSink_);
        AutoreleasePool::current().clear();
        TextureCache::getInstance()->removeAllTextures();
        Director::resetInstance();
    }

    std::vector<std::string> logs_;
    LogSink previousSink_;
};

TEST_F(ImageViewTest, TakesThePicturesSizeAndCentresItsSprite) {
    Size expected = pngSize(PICTURE);
    ASSERT_GT(expected.width, 0);
    ASSERT_NE(expected.width, expected.height) << "a square picture would hide a swapped size";

    ImageView* view = ImageView::create(PICTURE);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getContentSize(), expected);
    EXPECT_EQ(view->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
    Sprite* sprite = view->getVirtualRenderer();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getParent(), view);
    EXPECT_EQ(sprite->getPosition(), Vec2(expected.width / 2, expected.height / 2));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);

    // Placed by its centre, and hit over the picture's area.
    view->setPosition(1000, 1000);
    // With a middle anchor the left edge is at 1000 minus half the width. For a width of 512 that
    // is 744, and the probes fall at 745 and 743.
    EXPECT_TRUE(view->hitTest({1000 - expected.width / 2 + 1, 1000}));
    EXPECT_FALSE(view->hitTest({1000 - expected.width / 2 - 1, 1000}));

    // Tint and fade reach the picture.
    view->setColor(Color3B(10, 20, 30));
    view->setOpacity(100);
    EXPECT_EQ(sprite->getDisplayedColor(), Color3B(10, 20, 30));
    EXPECT_EQ(sprite->getDisplayedOpacity(), 100);
    EXPECT_TRUE(logs_.empty());
}

TEST_F(ImageViewTest, AMissingFileGivesAnEmptyViewAndOneLogLine) {
    ImageView* view = ImageView::create("no_such_picture.png");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getContentSize(), Size::ZERO);
    EXPECT_EQ(view->getVirtualRenderer(), nullptr);
    EXPECT_EQ(view->getChildrenCount(), 0u);
    EXPECT_FALSE(view->hitTest({0, 0}));
    EXPECT_EQ(view->getFileName(), "no_such_picture.png");
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find("no_such_picture.png"), std::string::npos) << logs_[0];

    // Losing the picture later empties a view that had one.
    ImageView* shown = ImageView::create(PICTURE);
    ASSERT_NE(shown->getVirtualRenderer(), nullptr);
    // A failed load must also drop the old sprite and size, or the view would go on showing the
    // earlier picture.
    shown->loadTexture("gone.png");
    EXPECT_EQ(shown->getContentSize(), Size::ZERO);
    EXPECT_EQ(shown->getChildrenCount(), 0u);
    EXPECT_EQ(shown->getVirtualRenderer(), nullptr);
}

}  // namespace
}  // namespace engine
