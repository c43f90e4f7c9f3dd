/*
 * Builds sprites from files, frames and textures, and checks the geometry they report in points
 * and in pixels. Pixel values come from the texture or sheet, and dividing them by the director's
 * content scale factor gives points. The moment of that division matters, because a sprite keeps
 * the size it worked out even when the factor changes later. Other tests cover what failed lookups
 * log and report, and how long a sprite keeps its frame and texture alive. The factor and the
 * caches are shared by all tests here, so the fixture resets both.
 */
#include "engine/app/Director.h"
#include "engine/core/Sprite.h"
#include "engine/res/SpriteFrame.h"
#include "engine/res/Texture2D.h"
#include "tests/engine/res/ResTestSupport.h"

#include <gtest/gtest.h>

namespace {

using engine::Director;
using engine::Rect;
using engine::Size;
using engine::Sprite;
using engine::SpriteFrame;
using engine::SpriteFrameCache;
using engine::Vec2;

class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setSearchPaths({restest::realSheets()});
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("coins.plist");
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("TexturePacker-PNG.plist");
    }
    void TearDown() override {
        // The factor lives on the shared director, so a test that raised it would distort the
        // sizes in the next one.
        Director::getInstance()->setContentScaleFactor(1.0f);
        restest::resetResources();
    }
};

TEST_F(SpriteTest, FromAFileTheSizeIsFixedUnderTheScaleFactorOfTheMoment) {
    Director::getInstance()->setContentScaleFactor(2.0f);
    Sprite* sprite = Sprite::create("coins.pvr.ccz");
    ASSERT_NE(sprite, nullptr);
    // The texture measures 128 by 256 pixels, and at factor 2 that gives 64 by 128 points. The
    // pixel rectangle stays undivided.
    EXPECT_EQ(sprite->getContentSize(), Size(64, 128));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
    EXPECT_EQ(sprite->getTextureRectInPixels(), Rect(0, 0, 128, 256));
    EXPECT_EQ(sprite->getTexture(), engine::TextureCache::getInstance()->getTextureForKey("coins.pvr.ccz"));
    ASSERT_NE(sprite->getSpriteFrame(), nullptr);
    EXPECT_EQ(sprite->getSpriteFrame()->getRectInPixels(), Rect(0, 0, 128, 256));

    // Changing the factor does not resize the existing sprite. Only the sprite created afterwards
    // is measured at factor 1 and comes out at 128 by 256.
    Director::getInstance()->setContentScaleFactor(1.0f);
    EXPECT_EQ(sprite->getContentSize(), Size(64, 128));
    EXPECT_EQ(sprite->getDrawRect(), Rect(0, 0, 64, 128));
    EXPECT_EQ(Sprite::create("coins.pvr.ccz")->getContentSize(), Size(128, 256));
}

TEST_F(SpriteTest, MissingFileOrFrameGivesNoSpriteAndOneLine) {
    restest::LogCapture logs;
    restest::MissingCapture missing;
    EXPECT_EQ(Sprite::create("int03_BG.png"), nullptr);
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_EQ(logs.lines[0], "Sprite: 'int03_BG.png' not found; nothing drawn");

    EXPECT_EQ(Sprite::createWithSpriteFrameName("int14_number1_01.png"), nullptr);
    ASSERT_EQ(logs.lines.size(), 2u);
    EXPECT_NE(logs.lines[1].find("'int14_number1_01.png'"), std::string::npos);

    // Each failed lookup leaves a report with its kind, in call order. The reports are checked
    // before the null arguments below, for which only the log lines are counted.
    ASSERT_EQ(missing.reports.size(), 2u);
    EXPECT_EQ(missing.reports[0],
              std::pair(engine::MissingResources::Kind::File, std::string("int03_BG.png")));
    EXPECT_EQ(missing.reports[1],
              std::pair(engine::MissingResources::Kind::Frame, std::string("int14_number1_01.png")));

    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    // The null frame and the null texture add one line each to the two from the failed lookups.
    EXPECT_EQ(logs.lines.size(), 4u);
}

TEST_F(SpriteTest, FramesGiveTheUntrimmedUprightSize) {
    // Content is the untrimmed size in points, and drawn is where the trimmed picture lies inside
    // it. For coin01.png, 28 pixels centred in 32 leave a margin of (32 - 28) / 2 = 2, and factor
    // 2 halves all of these numbers. Rotated frames still report their upright size: 100x200.png
    // at factor 4 gives 100 by 200 points.
    const struct {
        const char* frame;
        float scale;
        Size content;
        Rect drawn;
        bool rotated;
    } cases[] = {
        {"coin01.png", 1.0f, {32, 32}, {2, 2, 28, 28}, false},  // trimmed evenly: centred
        {"coin01.png", 2.0f, {16, 16}, {1, 1, 14, 14}, false},
        {"Chassis.png", 1.0f, {96, 46}, {0, 0, 96, 46}, false},
        {"200x50.png", 1.0f, {800, 200}, {0, 0, 800, 200}, true},  // lies turned in the atlas
        {"100x200.png", 4.0f, {100, 200}, {0, 0, 100, 200}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.frame) + " at " + std::to_string(c.scale));
        // The factor has to be set before the sprite is created, because the size is worked out
        // then.
        Director::getInstance()->setContentScaleFactor(c.scale);
        Sprite* sprite = Sprite::createWithSpriteFrameName(c.frame);
        ASSERT_NE(sprite, nullptr);
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(c.frame);
        // The sprite refers to the cached frame object itself, not to an equal copy, so comparing
        // pointers is enough.
        EXPECT_EQ(sprite->getSpriteFrame(), frame);
        EXPECT_TRUE(sprite->isFrameDisplayed(frame));
        EXPECT_EQ(sprite->getContentSize(), c.content);
        EXPECT_EQ(sprite->getDrawRect(), c.drawn);
        EXPECT_EQ(sprite->isTextureRectRotated(), c.rotated);
        EXPECT_EQ(sprite->getTextureRectInPixels(), frame->getRectInPixels());
    }
}

TEST_F(SpriteTest, TrimOffsetPlacesThePictureAndFlipsMirrorIt) {
    Sprite* base = Sprite::create("coins.pvr.ccz");
    ASSERT_NE(base, nullptr);
    // A hand-made frame of 10 by 10 in an untrimmed 20 by 20, with its centre moved by (3, -2).
    // Uneven offsets on both axes make a wrong sign or a swapped axis show up.
    SpriteFrame* frame =
        SpriteFrame::create(base->getTexture(), Rect(0, 0, 10, 10), false, Vec2(3, -2), Size(20, 20));
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(20, 20));
    // Centring gives (20 - 10) / 2 = 5 on each axis, and the offset turns that into 5 + 3 = 8 and
    // 5 - 2 = 3.
    EXPECT_EQ(sprite->getDrawRect(), Rect(8, 3, 10, 10));
    sprite->setFlippedX(true);
    EXPECT_TRUE(sprite->isFlippedX());
    // Flipping mirrors the rectangle within the content size: x becomes 20 - 8 - 10 = 2. The
    // vertical flip below likewise gives y = 20 - 3 - 10 = 7.
    EXPECT_EQ(sprite->getDrawRect(), Rect(2, 3, 10, 10));
    sprite->setFlippedY(true);
    EXPECT_EQ(sprite->getDrawRect(), Rect(2, 7, 10, 10));
    EXPECT_EQ(sprite->getOffsetInPixels(), Vec2(3, -2));  // flips do not change the frame
}

TEST_F(SpriteTest, SetSpriteFrameChangesTheSizeAndBadFramesChangeNothing) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("Chassis.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setSpriteFrame("coin10.png");
    EXPECT_EQ(sprite->getContentSize(), Size(32, 32));
    // This coin is 12 wide in a 32 by 32 frame, so it starts at (32 - 12) / 2 = 10, and at (32 -
    // 28) / 2 = 2 vertically.
    EXPECT_EQ(sprite->getDrawRect(), Rect(10, 2, 12, 28));

    SpriteFrame* other = SpriteFrameCache::getInstance()->getSpriteFrameByName("200x200.png");
    // The new frame comes from another sheet, so the texture has to change along with the
    // rectangle and the size.
    sprite->setSpriteFrame(other);
    EXPECT_EQ(sprite->getTexture(), other->getTexture());
    EXPECT_EQ(sprite->getContentSize(), Size(800, 800));

    restest::LogCapture logs;
    // The cast selects the overload that takes a frame pointer. Both bad calls log a line and
    // leave frame and size as they were.
    sprite->setSpriteFrame(static_cast<SpriteFrame*>(nullptr));
    sprite->setSpriteFrame("no-such-frame.png");
    EXPECT_EQ(logs.lines.size(), 2u);
    EXPECT_EQ(sprite->getSpriteFrame(), other);
    EXPECT_EQ(sprite->getContentSize(), Size(800, 800));
}

TEST_F(SpriteTest, TheSpriteHoldsItsFrameAndTexture) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("coin03.png");
    ASSERT_NE(sprite, nullptr);
    // Clearing the pool below would otherwise destroy the sprite, which nothing else owns.
    sprite->retain();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    // Frames waiting in the pool are let go here, so that afterwards the sprite's own references
    // are what keep its frame and texture alive.
    engine::AutoreleasePool::current().clear();
    engine::TextureCache::getInstance()->removeAllTextures();

    ASSERT_NE(sprite->getSpriteFrame(), nullptr);
    EXPECT_EQ(sprite->getSpriteFrame()->getRectInPixels(), Rect(92, 162, 28, 28));
    ASSERT_NE(sprite->getTexture(), nullptr);
    // The texture must still have its image, not merely exist as an object.
    EXPECT_NE(sprite->getTexture()->getImage(), nullptr);
    sprite->release();
}

TEST_F(SpriteTest, TextureRectIsGivenInPoints) {
    Sprite* sprite = Sprite::create("coins.pvr.ccz");
    ASSERT_NE(sprite, nullptr);
    // The factor is raised after creation, so the new rectangle is converted with the current
    // value: (1, 2, 10, 20) points become (2, 4, 20, 40) pixels.
    Director::getInstance()->setContentScaleFactor(2.0f);
    sprite->setTextureRect(Rect(1, 2, 10, 20));
    EXPECT_EQ(sprite->getTextureRectInPixels(), Rect(2, 4, 20, 40));
    EXPECT_EQ(sprite->getTextureRect(), Rect(1, 2, 10, 20));
    EXPECT_EQ(sprite->getContentSize(), Size(10, 20));
    EXPECT_EQ(sprite->getSpriteFrame()->getRectInPixels(), Rect(2, 4, 20, 40));

    // The last argument is the untrimmed size. A 10 by 20 picture centred in 12 by 24 leaves
    // margins of 1 and 2, which is the origin of the draw rectangle.
    sprite->setTextureRect(Rect(0, 0, 10, 20), true, Size(12, 24));
    EXPECT_TRUE(sprite->isTextureRectRotated());
    EXPECT_EQ(sprite->getContentSize(), Size(12, 24));
    EXPECT_EQ(sprite->getDrawRect(), Rect(1, 2, 10, 20));
}

TEST_F(SpriteTest, SetTextureKeepsTheSizeOrGivesAnEmptySpriteTheWholeTexture) {
    engine::TextureCache& textures = *engine::TextureCache::getInstance();
    engine::Texture2D* small = textures.addImage("coins.pvr.ccz");
    engine::Texture2D* large = textures.addImage("coins-hd.pvr.ccz");

    Sprite* empty = Sprite::create();
    EXPECT_EQ(empty->getTexture(), nullptr);
    EXPECT_EQ(empty->getSpriteFrame(), nullptr);
    EXPECT_EQ(empty->getContentSize(), Size::ZERO);
    // A sprite that has no texture yet takes the whole of the one it is given, here 256 by 512.
    empty->setTexture(large);
    EXPECT_EQ(empty->getContentSize(), Size(256, 512));
    EXPECT_EQ(empty->getTextureRectInPixels(), Rect(0, 0, 256, 512));

    Sprite* panel = Sprite::createWithTexture(small);
    // A sprite that already has a rectangle keeps it, so it now shows a 128 by 256 part of the
    // larger texture.
    panel->setTexture(large);
    EXPECT_EQ(panel->getTexture(), large);
    // The frame must follow the texture, or the sprite and its frame would name different images.
    EXPECT_EQ(panel->getSpriteFrame()->getTexture(), large);
    EXPECT_EQ(panel->getContentSize(), Size(128, 256));
    EXPECT_EQ(panel->getTextureRectInPixels(), Rect(0, 0, 128, 256));
}

TEST_F(SpriteTest, ARectangleOfATextureInPoints) {
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage("coins.pvr.ccz");
    Director::getInstance()->setContentScaleFactor(2.0f);
    Sprite* sprite = Sprite::createWithTexture(texture, Rect(1, 1, 14, 14));
    ASSERT_NE(sprite, nullptr);
    // The rectangle is passed in points and doubled into pixels, while the content size stays at
    // the 14 by 14 given.
    EXPECT_EQ(sprite->getTextureRectInPixels(), Rect(2, 2, 28, 28));
    EXPECT_EQ(sprite->getContentSize(), Size(14, 14));
}

}  // namespace
