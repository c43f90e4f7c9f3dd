/*
 * Puts child sprites into a batch node and checks which ones it accepts: those whose texture is
 * the batch's own atlas texture. The fixture loads a sheet, so sprites made from its frame names
 * share their texture with a batch opened from the atlas file. Refusals are judged by their
 * traces, namely an unchanged child count, no parent and one captured log line per refused call.
 * The fixture clears the shared resource caches after a test, so no sheet carries over to the
 * next.
 */
#include "engine/core/Sprite.h"
#include "engine/core/SpriteBatchNode.h"
#include "engine/res/Texture2D.h"
#include "tests/engine/res/ResTestSupport.h"

#include <gtest/gtest.h>

namespace {

using engine::Node;
using engine::Sprite;
using engine::SpriteBatchNode;

class SpriteBatchNodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setSearchPaths({restest::realSheets()});
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("coins.plist");
    }
    void TearDown() override { restest::resetResources(); }
};

TEST_F(SpriteBatchNodeTest, SpritesOfTheSheetJoinTheBatchOnItsAtlas) {
    SpriteBatchNode* batch = SpriteBatchNode::create("coins.pvr.ccz", 29);
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->getCapacity(), 29u);
    // Capturing starts after the batch exists, so the empty log at the end speaks for the sprites
    // and the accepted children.
    restest::LogCapture logs;
    for (int i = 0; i < 3; ++i) {
        Sprite* coin = Sprite::createWithSpriteFrameName("coin01.png");
        ASSERT_NE(coin, nullptr);
        EXPECT_EQ(coin->getTexture(), batch->getTexture());
        batch->addChild(coin);
    }
    // A sprite showing the whole atlas file qualifies too, since the texture decides and not the
    // frame. With the three coins and the wheel this makes five children, added through the plain,
    // the tag and the name forms of addChild.
    batch->addChild(Sprite::create("coins.pvr.ccz"), 1, 7);
    batch->addChild(Sprite::createWithSpriteFrameName("Wheel.png"), 2, "wheel");
    EXPECT_EQ(batch->getChildrenCount(), 5u);
    EXPECT_NE(batch->getChildByTag(7), nullptr);
    EXPECT_NE(batch->getChildByName("wheel"), nullptr);
    EXPECT_TRUE(logs.lines.empty());
}

TEST_F(SpriteBatchNodeTest, OtherChildrenAreRefusedWithALine) {
    SpriteBatchNode* batch = SpriteBatchNode::create("coins.pvr.ccz");
    ASSERT_NE(batch, nullptr);
    Sprite* foreign = Sprite::create("coins-hd.pvr.ccz");
    Node* plain = Node::create();
    Sprite* empty = Sprite::create();
    // The rejected nodes are made before capturing begins, so the four lines counted below come
    // from the four addChild calls.
    restest::LogCapture logs;
    batch->addChild(foreign);
    batch->addChild(plain, 3);
    batch->addChild(empty, 0, 5);
    batch->addChild(foreign, 0, "foreign");
    EXPECT_EQ(batch->getChildrenCount(), 0u);
    EXPECT_EQ(foreign->getParent(), nullptr);
    EXPECT_EQ(plain->getParent(), nullptr);
    // The refusal comes before the tag is stored: the 5 passed with the empty sprite must not
    // stick.
    EXPECT_EQ(empty->getTag(), Node::INVALID_TAG);
    ASSERT_EQ(logs.lines.size(), 4u);
    EXPECT_NE(logs.lines[0].find("coins-hd.pvr.ccz"), std::string::npos) << logs.lines[0];
}

TEST_F(SpriteBatchNodeTest, AChildCannotMoveToAnotherTexture) {
    SpriteBatchNode* batch = SpriteBatchNode::create("coins.pvr.ccz");
    Sprite* coin = Sprite::createWithSpriteFrameName("coin01.png");
    batch->addChild(coin);
    engine::Texture2D* other = engine::TextureCache::getInstance()->addImage("coins-hd.pvr.ccz");
    restest::LogCapture logs;
    // The sprite itself turns the change down while it sits in a batch, keeping its old texture
    // and logging one line.
    coin->setTexture(other);
    EXPECT_EQ(coin->getTexture(), batch->getTexture());
    EXPECT_EQ(logs.lines.size(), 1u);

    coin->setSpriteFrame("coin02.png");  // same atlas: fine
    EXPECT_EQ(logs.lines.size(), 1u);
}

TEST_F(SpriteBatchNodeTest, ChildrenReorderAsForAnyNode) {
    SpriteBatchNode* batch = SpriteBatchNode::create("coins.pvr.ccz");
    Sprite* first = Sprite::createWithSpriteFrameName("coin01.png");
    Sprite* second = Sprite::createWithSpriteFrameName("coin02.png");
    Sprite* third = Sprite::createWithSpriteFrameName("coin03.png");
    batch->addChild(first);
    batch->addChild(second);
    batch->addChild(third);

    batch->reorderChild(first, 10);  // the coin picked up goes on top
    // The z values are now 10 for first, 0 for second and -1 for third, so the child list, sorted
    // upwards, reads third, second, first.
    batch->reorderChild(third, -1);
    EXPECT_EQ(batch->getChildren(), (std::vector<Node*>{third, second, first}));
    EXPECT_EQ(first->getLocalZOrder(), 10);
}

TEST_F(SpriteBatchNodeTest, MissingAtlasGivesNoBatch) {
    restest::LogCapture logs;
    restest::MissingCapture missing;
    EXPECT_EQ(SpriteBatchNode::create("KRV-BXLW-08-doubloon-grab.pvr.ccz", 29), nullptr);
    EXPECT_EQ(logs.lines.size(), 1u);
    EXPECT_EQ(missing.reports.size(), 1u);
    // A null texture is a separate way to fail. It comes after the counts, which therefore cover
    // the missing file alone.
    EXPECT_EQ(SpriteBatchNode::createWithTexture(nullptr), nullptr);
}

}  // namespace
