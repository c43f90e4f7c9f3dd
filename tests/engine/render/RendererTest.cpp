// The renderer on a real GLES 2 context: where and how sprites land, batching
// into draw calls, the underlay beneath the scene, and a context that goes
// away and comes back.

#include "tests/engine/render/RenderTestSupport.h"

#include "engine/core/Label.h"
#include "engine/core/Scene.h"
#include "engine/render/GlyphAtlasSet.h"
#include "engine/core/Sprite.h"
#include "engine/res/Texture2D.h"

#include <gtest/gtest.h>

namespace {

using engine::Color4B;
using engine::Image;
using engine::Scene;
using engine::Sprite;
using engine::Texture2D;
using engine::Vec2;

// Frame pixel of a world point, in a picture read top row first.
Color4B at(const Image& frame, int x, int y) { return frame.getPixel(x, frame.getHeight() - 1 - y); }

class RendererTest : public rendertest::GlTest {
protected:
    void SetUp() override { startGl(160, 120); }

    Sprite* addSprite(Scene* scene, const Vec2& position, const Vec2& anchor = Vec2::ANCHOR_MIDDLE) {
        if (picture_ == nullptr) {
            picture_ = Texture2D::createWithImage(rendertest::quadrantPicture(32, 24), "quadrants");
        }
        Sprite* sprite = Sprite::createWithTexture(picture_);
        sprite->setAnchorPoint(anchor);
        sprite->setPosition(position);
        scene->addChild(sprite);
        return sprite;
    }

    Texture2D* picture_ = nullptr;
};

TEST_F(RendererTest, SpritesLandWhereTheirAnchorsFlipsAndTurnsPutThem) {
    Scene* scene = Scene::create();
    addSprite(scene, Vec2(8, 8), Vec2::ANCHOR_BOTTOM_LEFT);
    addSprite(scene, Vec2(152, 112), Vec2(1, 1))->setFlippedX(true);
    addSprite(scene, Vec2(60, 30))->setFlippedY(true);
    addSprite(scene, Vec2(110, 40))->setRotation(30.0f);
    addSprite(scene, Vec2(40, 80))->setColor(engine::Color3B{255, 128, 0});
    Sprite* faded = addSprite(scene, Vec2(90, 80));
    faded->setOpacity(128);
    faded->setScale(1.5f);

    const Image frame = draw(scene);
    ASSERT_EQ(frame.getWidth(), 160);
    ASSERT_EQ(frame.getHeight(), 120);

    // Upright at (8, 8)-(40, 32): red top left, white bottom right, the
    // half-black band along the top.
    EXPECT_EQ(at(frame, 12, 24), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(at(frame, 36, 12), (Color4B{255, 255, 255, 255}));
    EXPECT_EQ(at(frame, 12, 30), (Color4B{0, 0, 0, 128}));
    EXPECT_EQ(at(frame, 7, 12).a, 0);
    EXPECT_EQ(at(frame, 41, 12).a, 0);
    // Mirrored left to right, anchored by its top right corner at (152, 112).
    EXPECT_EQ(at(frame, 124, 100), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(at(frame, 148, 92), (Color4B{0, 0, 255, 255}));
    // Mirrored top to bottom: blue is now on top, the band at the bottom.
    EXPECT_EQ(at(frame, 48, 38), (Color4B{0, 0, 255, 255}));
    EXPECT_EQ(at(frame, 48, 19), (Color4B{0, 0, 0, 128}));
    // Tinted: white becomes the tint, red keeps only its red.
    EXPECT_EQ(at(frame, 52, 72), (Color4B{255, 128, 0, 255}));
    EXPECT_EQ(at(frame, 30, 84), (Color4B{255, 0, 0, 255}));
    // Half opacity over transparency: straight colour, alpha halved.
    const Color4B faint = at(frame, 80, 84);
    EXPECT_NEAR(faint.r, 255, 2);
    EXPECT_NEAR(faint.a, 128, 2);

    EXPECT_TRUE(rendertest::matchesGolden(frame, "sprites"));
}

TEST_F(RendererTest, QuadsOnOneTextureAndBlendGoOutInOneDrawCall) {
    Scene* scene = Scene::create();
    for (int i = 0; i < 200; ++i) {
        addSprite(scene, Vec2(float(i % 20) * 8, float(i / 20) * 12))->setRotation(float(i));
    }
    draw(scene);
    EXPECT_EQ(renderer_->lastFrameStats().quads, 200);
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 1);

    // Another texture in between splits the run: three calls.
    Sprite* other = Sprite::createWithTexture(Texture2D::createWithImage(rendertest::quadrantPicture(8, 8), "other"));
    other->setLocalZOrder(0);
    scene->addChild(other);
    addSprite(scene, Vec2(5, 5));
    draw(scene);
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 3);
}

TEST_F(RendererTest, GlyphsAreRasterisedOncePerFontAndSizeAndOnlyForNewText) {
    Scene* scene = Scene::create();
    engine::Label* first = engine::Label::createWithSystemFont("abcabc", "", 18.0f);
    engine::Label* second = engine::Label::createWithSystemFont("cab", "", 18.0f);
    first->setPosition(Vec2(60, 80));
    second->setPosition(Vec2(60, 40));
    scene->addChild(first);
    scene->addChild(second);
    const engine::GlyphAtlasSet& atlases = renderer_->getGlyphAtlases();

    draw(scene);
    EXPECT_EQ(atlases.getRasterisedCount(), 3u);  // a, b, c once for both labels
    first->setPosition(Vec2(70, 90));
    second->setAlignment(engine::TextHAlignment::RIGHT);
    draw(scene);
    EXPECT_EQ(atlases.getRasterisedCount(), 3u);  // moved and re-aligned: nothing new
    second->setString("cabd");
    draw(scene);
    EXPECT_EQ(atlases.getRasterisedCount(), 4u);  // only the d
    second->setSystemFontSize(24.0f);
    draw(scene);
    EXPECT_EQ(atlases.getRasterisedCount(), 8u);  // another size is another atlas
    EXPECT_EQ(atlases.getPageCount(), 2u);
}

}  // namespace
