// The renderer on a real GLES 2 context: where and how sprites land, batching
// into draw calls, the underlay beneath the scene, and a context that goes
// away and comes back.

#include "tests/engine/render/RenderTestSupport.h"

#include "engine/core/DrawNode.h"
#include "engine/core/Label.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/SpriteBatchNode.h"
#include "engine/render/GlyphAtlasSet.h"
#include "engine/res/FileUtils.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/Texture2D.h"
#include "engine/ui/ListView.h"
#include "tests/support/LogCapture.h"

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

    // Another texture in between splits the run: three calls. (One too
    // large to share a page with the small picture.)
    Sprite* other =
        Sprite::createWithTexture(Texture2D::createWithImage(rendertest::quadrantPicture(200, 8), "other"));
    other->setLocalZOrder(0);
    scene->addChild(other);
    addSprite(scene, Vec2(5, 5));
    draw(scene);
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 3);
}

// A plain square of one colour.
Texture2D* solid(Color4B color) {
    Image image(10, 10);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            image.setPixel(x, y, color);
        }
    }
    return Texture2D::createWithImage(std::move(image), "solid");
}

TEST_F(RendererTest, DrawingOrderIsTheSceneGraphsAndABatchNodeIsOneCall) {
    Scene* scene = Scene::create();
    Sprite* parent = Sprite::createWithTexture(solid(Color4B{255, 0, 0, 255}));
    parent->setPosition(Vec2(40, 40));
    scene->addChild(parent);
    Sprite* below = Sprite::createWithTexture(solid(Color4B{0, 0, 255, 255}));
    below->setPosition(Vec2(10, 10));  // its centre on the parent's top-right corner
    parent->addChild(below, -1);
    Sprite* above = Sprite::createWithTexture(solid(Color4B{0, 255, 0, 255}));
    above->setPosition(Vec2(0, 0));  // its centre on the parent's bottom-left corner
    parent->addChild(above, 1);
    Sprite* late = Sprite::createWithTexture(solid(Color4B{255, 255, 0, 255}));
    late->setPosition(Vec2(52, 52));
    scene->addChild(late, -5);  // added last, drawn first

    Texture2D* shared = solid(Color4B{255, 255, 255, 255});
    auto* batch = engine::SpriteBatchNode::createWithTexture(shared);
    for (int i = 0; i < 30; ++i) {
        Sprite* member = Sprite::createWithTexture(shared);
        member->setPosition(Vec2(100.0f + float(i % 6) * 8, 20.0f + float(i / 6) * 8));
        batch->addChild(member, i % 3);
    }
    scene->addChild(batch);

    const Image frame = draw(scene);
    EXPECT_EQ(at(frame, 43, 43), (Color4B{255, 0, 0, 255}));  // the parent over its z -1 child
    EXPECT_EQ(at(frame, 36, 36), (Color4B{0, 255, 0, 255}));  // the z 1 child over the parent
    EXPECT_EQ(at(frame, 47, 47), (Color4B{0, 0, 255, 255}));  // the z -1 child over the earlier z -5 sibling
    EXPECT_EQ(at(frame, 55, 55), (Color4B{255, 255, 0, 255}));
    // yellow, blue, red, green (four textures), then the 30 batch members.
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 5);
    EXPECT_EQ(renderer_->lastFrameStats().quads, 34);
}

TEST_F(RendererTest, WhatCannotShowCostsNoDrawCallAndTheSamePictureIsDrawn) {
    // Sprites of one picture, some of them at the frame's edges, so that
    // culling that cuts too much changes the picture.
    const auto addShown = [this](Scene* scene) {
        addSprite(scene, Vec2(30, 30));
        addSprite(scene, Vec2(158, 60), Vec2::ANCHOR_BOTTOM_LEFT);  // two columns inside the right edge
        addSprite(scene, Vec2(80, -22), Vec2::ANCHOR_BOTTOM_LEFT);  // two rows inside the bottom edge
        // Its centre is outside the top left corner, a turned corner is not.
        addSprite(scene, Vec2(-8, 124))->setRotation(45.0f);
    };
    Texture2D* other = solid(Color4B{0, 255, 255, 255});
    const auto addHidden = [other](Scene* scene, const Vec2& position, std::uint8_t opacity) {
        Sprite* sprite = Sprite::createWithTexture(other);
        sprite->setPosition(position);
        sprite->setOpacity(opacity);
        scene->addChild(sprite);
    };
    Scene* reference = Scene::create();
    addShown(reference);
    const Image expected = draw(reference);
    ASSERT_EQ(renderer_->lastFrameStats().drawCalls, 1);
    ASSERT_GT(at(expected, 159, 70).a, 0);
    ASSERT_GT(at(expected, 90, 1).a, 0);
    ASSERT_GT(at(expected, 1, 117).a, 0);

    // The same, with another picture between each of them that cannot show:
    // each would split the run in two.
    Scene* scene = Scene::create();
    addSprite(scene, Vec2(30, 30));
    addHidden(scene, Vec2(-20, 60), 255);  // beyond the left edge
    addSprite(scene, Vec2(158, 60), Vec2::ANCHOR_BOTTOM_LEFT);
    addHidden(scene, Vec2(200, 200), 255);  // beyond the top right corner
    addSprite(scene, Vec2(80, -22), Vec2::ANCHOR_BOTTOM_LEFT);
    addHidden(scene, Vec2(80, 60), 0);  // on screen, fully transparent
    addSprite(scene, Vec2(-8, 124))->setRotation(45.0f);
    addHidden(scene, Vec2(80, -20), 255);  // beneath the bottom edge
    const Image frame = draw(scene);
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 1);
    // The clear one never reaches the list: a sprite of no opacity draws nothing.
    EXPECT_EQ(renderer_->lastFrameStats().culled, 3);
    EXPECT_TRUE(frame.getData() == expected.getData()) << "culling changed the picture";

    // Inside a clip, what lies outside the clip's rectangle is left out too.
    Scene* clipped = Scene::create();
    auto* list = engine::ListView::create();
    list->setContentSize(engine::Size(40, 40));
    list->setPosition(Vec2(10, 10));
    list->setItemsMargin(10.0f);
    for (int i = 0; i < 6; ++i) {
        auto* item = engine::Widget::create();
        item->setContentSize(engine::Size(40, 40));
        Sprite* sprite = Sprite::createWithTexture(i % 2 == 0 ? picture_ : other);
        sprite->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        sprite->setScale(40.0f / 32.0f);
        item->addChild(sprite);
        list->pushBackCustomItem(item);
    }
    clipped->addChild(list);
    const Image inList = draw(clipped);
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 1);
    EXPECT_EQ(renderer_->lastFrameStats().culled, 5);
    EXPECT_EQ(at(inList, 20, 20), (Color4B{0, 0, 255, 255}));  // the first item's blue quarter
    EXPECT_EQ(at(inList, 55, 20).a, 0);
}

// A plain picture of one colour and any size.
Texture2D* plain(int width, int height, Color4B color, const char* name) {
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, color);
        }
    }
    return Texture2D::createWithImage(std::move(image), name);
}

TEST_F(RendererTest, SmallPicturesFromSeparateTexturesShareOneDrawCallAndNothingBleedsBetweenThem) {
    // Side by side in the page; each scaled up eight times, so linear
    // filtering at its edges would pick up its neighbour without the page's
    // repeated edges.
    const Color4B red{255, 0, 0, 255};
    const Color4B blue{0, 0, 255, 255};
    const Color4B green{0, 255, 0, 255};
    Scene* scene = Scene::create();
    const Color4B colours[3] = {red, blue, green};
    for (int i = 0; i < 3; ++i) {
        Sprite* sprite = Sprite::createWithTexture(plain(4, 4, colours[i], "small"));
        sprite->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        sprite->setPosition(Vec2(4.0f + float(i) * 50.0f, 10.0f));
        sprite->setScale(8.0f);
        scene->addChild(sprite);
    }
    // A larger picture keeps a texture of its own.
    Sprite* large = Sprite::createWithTexture(plain(150, 4, red, "large"));
    large->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    large->setPosition(Vec2(4, 100));
    scene->addChild(large);

    // The first frame places them in the page; from the next on they batch.
    const Image first = draw(scene);
    const Image frame = draw(scene);
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 2);
    EXPECT_TRUE(first.getData() == frame.getData());
    for (int i = 0; i < 3; ++i) {
        const int left = 4 + i * 50;
        for (int y = 10; y < 42; ++y) {
            for (int x = left; x < left + 32; ++x) {
                ASSERT_EQ(at(frame, x, y), colours[i]) << "picture " << i << " at " << x << ", " << y;
            }
        }
        EXPECT_EQ(at(frame, left - 1, 20).a, 0);
        EXPECT_EQ(at(frame, left + 32, 20).a, 0);
    }
    EXPECT_EQ(at(frame, 100, 101), red);

    // A picture's coordinates beyond its edges stay on its own pixels.
    Scene* beyond = Scene::create();
    Sprite* stretched = Sprite::createWithTexture(plain(4, 4, blue, "stretched"));
    stretched->setTextureRect(engine::Rect(-4, -4, 12, 12));
    stretched->setPosition(Vec2(80, 60));
    stretched->setScale(4.0f);
    beyond->addChild(Sprite::createWithTexture(plain(4, 4, red, "neighbour")));
    beyond->addChild(stretched);
    const Image edges = draw(beyond);
    for (const auto& [x, y] : {std::pair{58, 38}, std::pair{101, 81}, std::pair{80, 60}}) {
        EXPECT_EQ(at(edges, x, y), blue) << x << ", " << y;
    }
}

TEST_F(RendererTest, AnOpaqueQuadOverTheWholeFrameLeavesOutWhatLiesBeneathWithTheSamePicture) {
    Image clip(32, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            clip.setPixel(x, y, Color4B{static_cast<std::uint8_t>(x * 8), 0, 255, 255});
        }
    }
    std::vector<engine::Underlay> underlays;
    underlays.push_back(engine::Underlay{clip, engine::Rect(0, 0, 160, 120)});
    renderer_->setUnderlays(std::move(underlays));

    // A backdrop with a see-through hole would let the clip show: it is opaque
    // but for the pixels the tests below ask for.
    const auto scene = [this](std::uint8_t opacity, float width) {
        Scene* made = Scene::create();
        addSprite(made, Vec2(30, 30));
        Sprite* backdrop = Sprite::createWithTexture(plain(160, 120, Color4B{40, 80, 120, 255}, "backdrop"));
        backdrop->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        backdrop->setScaleX(width / 160.0f);
        backdrop->setOpacity(opacity);
        made->addChild(backdrop);
        addSprite(made, Vec2(100, 60));
        return made;
    };
    struct Case {
        const char* what;
        std::uint8_t opacity;
        float width;
        int culled;
    };
    // The first frame of each backdrop learns that it is opaque; the second
    // leaves out the clip and the sprite beneath (or not) with the same picture.
    for (const Case& c :
         {Case{"opaque, the whole frame", 255, 160.0f, 2}, Case{"a little see-through", 254, 160.0f, 0},
          Case{"a pixel short of the right edge", 255, 159.0f, 0}}) {
        Scene* drawn = scene(c.opacity, c.width);
        const Image first = draw(drawn);
        const Image second = draw(drawn);
        EXPECT_EQ(renderer_->lastFrameStats().culled, c.culled) << c.what;
        EXPECT_EQ(renderer_->lastFrameStats().drawCalls, c.culled == 0 ? 4 : 2) << c.what;
        EXPECT_TRUE(first.getData() == second.getData()) << c.what;
    }

    // A new clip picture under the opaque backdrop is never uploaded.
    Scene* covered = scene(255, 160.0f);
    draw(covered);
    Image next(32, 32);
    underlays.clear();
    underlays.push_back(engine::Underlay{std::move(next), engine::Rect(0, 0, 160, 120)});
    renderer_->setUnderlays(std::move(underlays));
    draw(covered);
    EXPECT_EQ(renderer_->lastFrameStats().textureUploads, 0);
}

TEST_F(RendererTest, AClipPictureOfTheSameSizeReplacesThePreviousOneInItsTexture) {
    const auto show = [this](Color4B colour, int side) {
        Image picture(side, side);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                picture.setPixel(x, y, colour);
            }
        }
        std::vector<engine::Underlay> underlays;
        underlays.push_back(engine::Underlay{std::move(picture), engine::Rect(0, 0, 160, 120)});
        renderer_->setUnderlays(std::move(underlays));
        return draw(Scene::create());
    };
    const Image red = show(Color4B{255, 0, 0, 255}, 16);
    engine::AutoreleasePool::current().clear();
    const std::size_t textures = renderer_->getTextureCount();
    const std::size_t bytes = engine::TextureCache::getTextureMemoryBytes();
    const Image green = show(Color4B{0, 255, 0, 255}, 16);
    EXPECT_EQ(at(red, 80, 60), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(at(green, 80, 60), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(renderer_->getTextureCount(), textures);
    EXPECT_EQ(engine::TextureCache::getTextureMemoryBytes(), bytes);
    // Another size takes a texture of its own size in place of the old one.
    const Image larger = show(Color4B{0, 0, 255, 255}, 20);
    engine::AutoreleasePool::current().clear();
    EXPECT_EQ(at(larger, 80, 60), (Color4B{0, 0, 255, 255}));
    EXPECT_EQ(renderer_->getTextureCount(), textures);
    EXPECT_EQ(engine::TextureCache::getTextureMemoryBytes(), bytes - 16 * 16 * 4 + 20 * 20 * 4);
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

// A scene with something of every source a context loss has to rebuild: an
// atlas read from a file, a picture made in memory, glyphs, plain shapes and
// an underlay.
Scene* everyKindOfTexture(engine::Renderer& renderer) {
    engine::FileUtils::getInstance()->setSearchPaths({rendertest::realSheets()});
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("coins.plist");
    Scene* scene = Scene::create();
    Sprite* coin = Sprite::createWithSpriteFrameName("coin01.png");
    coin->setPosition(Vec2(30, 90));
    coin->setScale(1.5f);
    scene->addChild(coin);
    Sprite* made =
        Sprite::createWithTexture(Texture2D::createWithImage(rendertest::quadrantPicture(24, 18), "made"));
    made->setPosition(Vec2(130, 90));
    scene->addChild(made);
    engine::Label* label = engine::Label::createWithSystemFont("back again", "", 16.0f);
    label->setPosition(Vec2(80, 30));
    scene->addChild(label);
    auto* shapes = engine::DrawNode::create();
    shapes->drawDot(Vec2(80, 90), 12.0f, engine::Color4F{0, 0.5f, 1, 1});
    scene->addChild(shapes);
    Image clip(20, 20);
    for (int i = 0; i < 20; ++i) {
        clip.setPixel(i, i, Color4B{255, 0, 255, 255});
    }
    std::vector<engine::Underlay> underlays;
    underlays.push_back(engine::Underlay{clip, engine::Rect(0, 0, 40, 40)});
    renderer.setUnderlays(std::move(underlays));
    return scene;
}

TEST_F(RendererTest, AfterTheContextIsLostAndANewOneMadeTheSamePictureIsDrawn) {
    Scene* scene = everyKindOfTexture(*renderer_);
    const Image before = draw(scene);
    const std::size_t memoryBefore = engine::TextureCache::getTextureMemoryBytes();
    int opaque = 0;
    for (std::size_t i = 3; i < before.getData().size(); i += 4) {
        opaque += before.getData()[i] == 255 ? 1 : 0;
    }
    ASSERT_GT(opaque, 1500) << "the scene must draw something for the comparison to mean anything";

    renderer_->contextLost();
    EXPECT_EQ(engine::TextureCache::getTextureMemoryBytes(), 0u);  // nothing left on the GL side
    context_.reset();
    std::string error;
    context_ = engine::OffscreenGlContext::create(160, 120, error);
    ASSERT_NE(context_, nullptr) << error;
    renderer_->contextRestored();
    EXPECT_EQ(engine::TextureCache::getTextureMemoryBytes(), memoryBefore);

    const Image after = draw(scene);
    EXPECT_EQ(after.getData(), before.getData());
}

TEST_F(RendererTest, ATextureDrawnByAnEarlierRendererIsUploadedAfreshByTheNext) {
    Scene* scene = Scene::create();
    addSprite(scene, Vec2(80, 60));
    const Image first = draw(scene);
    const engine::TextureHandle old = picture_->getRenderHandle();
    EXPECT_FALSE(old.isNull());
    renderer_.reset();
    EXPECT_TRUE(picture_->getRenderHandle().isNull());  // the renderer took its handles back
    picture_->setRenderHandle(old);                     // as if one had been kept
    context_.reset();
    std::string error;
    context_ = engine::OffscreenGlContext::create(160, 120, error);
    ASSERT_NE(context_, nullptr) << error;
    renderer_ = engine::Renderer::create();
    ASSERT_NE(renderer_, nullptr);
    // Another texture takes the slot the old handle names.
    Scene* other = Scene::create();
    other->addChild(Sprite::createWithTexture(solid(Color4B{9, 9, 9, 255})));
    draw(other);
    ASSERT_EQ(renderer_->lastFrameStats().textureUploads, 1);
    const Image second = draw(scene);
    EXPECT_EQ(renderer_->lastFrameStats().textureUploads, 1);
    EXPECT_NE(picture_->getRenderHandle(), old);
    EXPECT_EQ(second.getData(), first.getData());
}

TEST_F(RendererTest, WhileTheContextIsLostNothingIsDrawnAndNothingBreaks) {
    Scene* scene = everyKindOfTexture(*renderer_);
    scene->retain();
    draw(scene);
    renderer_->contextLost();
    testsupport::LogCapture log;
    renderer_->render(scene);
    EXPECT_TRUE(log.contains("context is lost"));
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 0);
    EXPECT_TRUE(renderer_->readFrame().isEmpty());
    // A texture going while the context is away is forgotten without GL calls.
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::TextureCache::getInstance()->removeAllTextures();
    scene->removeAllChildren();
    engine::AutoreleasePool::current().clear();
    renderer_->contextRestored();
    const Color4B diagonal = draw(scene).getPixel(5, 5);  // the underlay's diagonal, scaled up
    EXPECT_EQ(diagonal.r, 255);
    EXPECT_EQ(diagonal.b, 255);
    EXPECT_GT(diagonal.a, 128);
    scene->release();
}

TEST_F(RendererTest, AOnePixelFrameDraws) {
    context_.reset();
    renderer_.reset();
    startGl(1, 1);
    Scene* scene = Scene::create();
    addSprite(scene, Vec2(0, 0), Vec2(0.75f, 0.25f));  // its white quadrant over the pixel
    const Image frame = draw(scene);
    ASSERT_EQ(frame.getWidth(), 1);
    ASSERT_EQ(frame.getHeight(), 1);
    EXPECT_EQ(frame.getPixel(0, 0), (Color4B{255, 255, 255, 255}));
}

TEST_F(RendererTest, AFrameBeyondTheGlLimitsIsClampedWithOneLine) {
    renderer_.reset();
    context_.reset();
    testsupport::LogCapture log;
    std::string error;
    auto huge = engine::OffscreenGlContext::create(1 << 20, 64, error);
    ASSERT_NE(huge, nullptr) << error;
    renderer_ = engine::Renderer::create();
    ASSERT_NE(renderer_, nullptr);
    EXPECT_LT(huge->width(), 1 << 20);
    EXPECT_EQ(huge->height(), 64);
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.contains("1048576x64"));

    engine::Director::getInstance()->setFrameSize(engine::Size(float(1 << 20), 64));
    engine::Director::getInstance()->setDesignResolutionSize(float(1 << 20), 64,
                                                             engine::ResolutionPolicy::NO_BORDER);
    Scene* scene = Scene::create();
    addSprite(scene, Vec2(16, 16), Vec2::ANCHOR_BOTTOM_LEFT);
    renderer_->render(scene);
    renderer_->render(scene);
    EXPECT_EQ(log.lines.size(), 2u);  // once for the context, once for the renderer's viewport
    const Image frame = renderer_->readFrame();
    EXPECT_EQ(frame.getWidth(), huge->width());

    EXPECT_EQ(frame.getPixel(36, 64 - 1 - 20), (Color4B{255, 255, 255, 255}));
}

// The app's metrics on a screen H pixels high: the design resolution is the
// frame, the content scale factor 479 / H, and everything is placed at
// design points divided by it.
Image drawAtScreenSize(int width, int height) {
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(engine::Size(float(width), float(height)));
    director->setDesignResolutionSize(float(width), float(height), engine::ResolutionPolicy::NO_BORDER);
    const float s = 479.0f / float(height);
    director->setContentScaleFactor(s);
    std::string error;
    auto context = engine::OffscreenGlContext::create(width, height, error);
    EXPECT_NE(context, nullptr) << error;
    auto renderer = engine::Renderer::create();
    EXPECT_NE(renderer, nullptr);
    if (context == nullptr || renderer == nullptr) {
        return Image();
    }
    engine::FileUtils::getInstance()->setSearchPaths({rendertest::realSheets()});
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("coins.plist");
    Scene* scene = Scene::create();
    Sprite* coin = Sprite::createWithSpriteFrameName("coin01.png");
    coin->setPosition(Vec2(200, 300) / s);
    scene->addChild(coin);
    Sprite* picture =
        Sprite::createWithTexture(Texture2D::createWithImage(rendertest::quadrantPicture(96, 72), "q"));
    picture->setPosition(Vec2(560, 250) / s);
    picture->setRotation(20.0f);
    scene->addChild(picture);
    auto* shapes = engine::DrawNode::create();
    shapes->drawSolidRect(Vec2(100, 60) / s, Vec2(400, 160) / s, engine::Color4F{0.2f, 0.7f, 0.3f, 1});
    scene->addChild(shapes);
    engine::Label* label = engine::Label::createWithSystemFont("Scaled alike", "", 30.0f / s);
    label->setPosition(Vec2(426, 420) / s);
    label->setTextColor(Color4B{200, 40, 40, 255});
    scene->addChild(label);
    renderer->render(scene);
    Image frame = renderer->readFrame();
    renderer.reset();
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::AutoreleasePool::current().clear();
    return frame;
}

// Each 2 x 2 block averaged into one pixel.
Image halve(const Image& image) {
    Image out(image.getWidth() / 2, image.getHeight() / 2);
    for (int y = 0; y < out.getHeight(); ++y) {
        for (int x = 0; x < out.getWidth(); ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    // Averaged premultiplied, as a scaler blending colours would.
                    const Color4B c = image.getPixel(2 * x + dx, 2 * y + dy);
                    sum[0] += c.r * c.a;
                    sum[1] += c.g * c.a;
                    sum[2] += c.b * c.a;
                    sum[3] += c.a;
                }
            }
            const auto straight = [&](int channel) {
                return static_cast<std::uint8_t>(sum[3] == 0 ? 0 : (sum[channel] + sum[3] / 2) / sum[3]);
            };
            out.setPixel(
                x, y,
                Color4B{straight(0), straight(1), straight(2), static_cast<std::uint8_t>((sum[3] + 2) / 4)});
        }
    }
    return out;
}

TEST_F(RendererTest, TheSameSceneAtTwiceTheScreenSizeAgreesAfterScaling) {
    renderer_.reset();
    context_.reset();
    const Image small = drawAtScreenSize(1024, 768);
    const Image large = drawAtScreenSize(2048, 1536);
    ASSERT_EQ(small.getWidth(), 1024);
    ASSERT_EQ(large.getWidth(), 2048);
    const Image halved = halve(large);
    EXPECT_GE(rendertest::shareAlike(small, halved, 8), 0.99);
    // And the coin sits where the design grid says on both: design (200, 300).
    const int coinX = int(200.0f / (479.0f / 768.0f));
    const int coinY = 767 - int(300.0f / (479.0f / 768.0f));
    EXPECT_GT(small.getPixel(coinX, coinY).a, 200);
    EXPECT_GT(halved.getPixel(coinX, coinY).a, 200);
}

}  // namespace
