// Golden pictures of small scenes, one per kind of node the renderer draws.
// Each also checks a few pixels whose colour follows from the scene alone, so
// a reference made from a wrong picture does not pass unnoticed.

#include "tests/engine/render/RenderTestSupport.h"

#include "engine/base/Random.h"
#include "engine/core/DrawNode.h"
#include "engine/core/Label.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/res/FileUtils.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/Texture2D.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Widget.h"

#include <gtest/gtest.h>

namespace {

using engine::Color4B;
using engine::Color4F;
using engine::Image;
using engine::Scene;
using engine::Sprite;
using engine::Texture2D;
using engine::Vec2;

// Takes a point with y counted upwards, as the scenes place their nodes, and finds its row counted
// from the top: in a 240-high frame, y 190 is row 49.
Color4B at(const Image& frame, int x, int y) { return frame.getPixel(x, frame.getHeight() - 1 - y); }

class RendererGoldenTest : public rendertest::GlTest {
protected:
    // With one point per pixel, scene positions double as frame pixel coordinates, which the
    // hand-worked checks below rely on.
    void SetUp() override { startGl(320, 240); }
};

TEST_F(RendererGoldenTest, RotatedAndTrimmedAtlasFramesFromRealSheets) {
    engine::FileUtils::getInstance()->setSearchPaths({rendertest::realSheets()});
    auto* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("TexturePacker-PNG.plist");
    frames->addSpriteFramesWithFile("coins.plist");
    Scene* scene = Scene::create();
    // Each rectangle is labelled with its upright size; most lie turned in the atlas.
    const struct {
        const char* name;
        Vec2 position;
        bool flipX;
    } placed[] = {{"200x150.png", {62, 190}, false},
                  {"100x200.png", {155, 176}, false},
                  {"200x50.png", {256, 214}, false},
                  {"100x150.png", {40, 70}, false},
                  {"200x150-2.png", {256, 150}, true}};
    for (const auto& p : placed) {
        Sprite* sprite = Sprite::createWithSpriteFrameName(p.name);
        ASSERT_NE(sprite, nullptr) << p.name;
        sprite->setScale(0.14f);
        sprite->setPosition(p.position);
        sprite->setFlippedX(p.flipX);
        scene->addChild(sprite);
    }
    // Trimmed coins from an RGBA4444 CCZ atlas, one frame per step of the turn.
    for (int i = 0; i < 6; ++i) {
        // i runs from 0 to 5, giving coin05.png to coin10.png; ten characters and the terminator
        // fit in the 16.
        char name[16];
        std::snprintf(name, sizeof name, "coin%02d.png", 5 + i);
        Sprite* coin = Sprite::createWithSpriteFrameName(name);
        ASSERT_NE(coin, nullptr) << name;
        coin->setScale(1.5f);
        // Two rows of three: i 0 lands at (110, 85) and i 5 at (200, 35).
        coin->setPosition(Vec2(110.0f + float(i % 3) * 45.0f, 85.0f - float(i / 3) * 50.0f));
        scene->addChild(coin);
    }
    const Image frame = draw(scene);
    // A turned 200x150 frame drawn upright is wider than high: 800x600
    // pixels at 0.14 cover 112 points of its middle row and 84 of its
    // middle column.
    int row = 0;
    // Centred on x 62, a 112-wide sprite reaches from 6 to 118, so a scan up to 124 takes in all
    // of it.
    for (int x = 0; x < 124; ++x) {
        row += at(frame, x, 190).a > 0 ? 1 : 0;
    }
    int column = 0;
    // Likewise 84 points around y 190 reach from 148 to 232, inside the scanned range.
    for (int y = 120; y < 240; ++y) {
        column += at(frame, 62, y).a > 0 ? 1 : 0;
    }
    EXPECT_NEAR(row, 112, 2);
    EXPECT_NEAR(column, 84, 2);
    // The match accepts 1 % of the pixels being off, 768 of the 76,800 here, and with
    // EPISODE_UPDATE_GOLDEN=1 it writes the picture instead of comparing. The counts above hold in
    // both cases; the flip of the last frame is checked by the picture alone.
    EXPECT_TRUE(rendertest::matchesGolden(frame, "atlas-frames"));
}

TEST_F(RendererGoldenTest, Labels) {
    Scene* scene = Scene::create();
    engine::Label* title = engine::Label::createWithSystemFont("Hello, episode!", "", 28.0f);
    title->setPosition(Vec2(160, 200));
    title->setTextColor(Color4B{255, 200, 0, 255});
    scene->addChild(title);
    engine::Label* wrapped =
        engine::Label::createWithSystemFont("Three little coins wrapped on two lines", "", 16.0f,
                                            engine::Size(180, 0), engine::TextHAlignment::CENTER);
    wrapped->setPosition(Vec2(160, 120));
    wrapped->setColor(engine::Color3B{120, 200, 255});
    scene->addChild(wrapped);
    engine::Label* faded = engine::Label::createWithSystemFont("faded 50 %", "", 20.0f);
    faded->setPosition(Vec2(90, 40));
    faded->setRotation(-10.0f);
    faded->setOpacity(128);
    scene->addChild(faded);
    const Image frame = draw(scene);
    // Three sizes, three atlases: one call for each label, however many glyphs.
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 3);
    // Ink inside each label's box, nothing far outside them.
    int inkInTitle = 0;
    // Row 200 runs through the title's centre. More than 20 inked pixels only tells text from a
    // blank row, so small differences in glyph shapes do not matter.
    for (int x = 60; x < 260; ++x) {
        inkInTitle += at(frame, x, 200).a > 128 ? 1 : 0;
    }
    EXPECT_GT(inkInTitle, 20);
    EXPECT_EQ(at(frame, 10, 230).a, 0);
    EXPECT_TRUE(rendertest::matchesGolden(frame, "labels"));
}

TEST_F(RendererGoldenTest, DrawNodeShapes) {
    Scene* scene = Scene::create();
    auto* shapes = engine::DrawNode::create();
    const Vec2 triangle[3] = {{20, 20}, {120, 20}, {70, 110}};
    shapes->drawPolygon(triangle, 3, Color4F{1, 0, 0, 1}, 3.0f, Color4F{0, 0, 0, 1});
    shapes->drawSolidRect(Vec2(150, 20), Vec2(230, 90), Color4F{0, 0, 1, 0.5f});
    shapes->drawRect(Vec2(160, 30), Vec2(300, 120), Color4F{0, 0.6f, 0, 1});
    shapes->drawDot(Vec2(80, 180), 30.0f, Color4F{1, 0.8f, 0, 1});
    shapes->drawLine(Vec2(150, 150), Vec2(300, 220), Color4F{0.5f, 0, 0.5f, 1}, 6.0f);
    scene->addChild(shapes);
    const Image frame = draw(scene);
    EXPECT_EQ(at(frame, 70, 50), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(at(frame, 70, 20), (Color4B{0, 0, 0, 255}));     // the border along the base
    // The point also lies within the green rectangle from (160, 30) to (300, 120), so pure blue
    // shows that drawRect leaves its inside empty. An alpha of 0.5 is 127.5 of 255, read back as
    // 128, and the blue itself is not darkened by it.
    EXPECT_EQ(at(frame, 190, 50), (Color4B{0, 0, 255, 128}));  // half-transparent fill
    EXPECT_EQ(at(frame, 80, 180), (Color4B{255, 204, 0, 255}));
    // This is 35 above the dot's centre, 5 beyond its radius of 30.
    EXPECT_EQ(at(frame, 80, 215).a, 0);
    // The midpoint of the line, (150 + 300) / 2 and (150 + 220) / 2.
    EXPECT_EQ(at(frame, 225, 185), (Color4B{128, 0, 128, 255}));
    EXPECT_TRUE(rendertest::matchesGolden(frame, "draw-node"));
}

TEST_F(RendererGoldenTest, ParticleSystemAfterFixedStepsWithAFixedSeed) {
    engine::FileUtils::getInstance()->setSearchPaths({rendertest::realAssets() + "/particles"});
    // Seeding comes before the systems are created and stepped: a number drawn from the shared
    // generator in between would shift the ones that follow and change the picture.
    engine::Random::shared().seed(7);
    Scene* scene = Scene::create();
    // Additive, with its embedded texture.
    engine::ParticleSystem* galaxy = engine::ParticleSystem::create("Galaxy.plist");
    ASSERT_NE(galaxy, nullptr);
    galaxy->setPosition(Vec2(90, 120));
    scene->addChild(galaxy);
    // Straight "over", untextured.
    engine::ParticleSystem* peas = engine::ParticleSystem::create("SpookyPeas.plist");
    ASSERT_NE(peas, nullptr);
    peas->setPosition(Vec2(230, 120));
    scene->addChild(peas);
    // Ninety steps of 1/60 make 1.5 seconds of motion, whatever the speed of the machine. The
    // order of the two updates is part of the fixed sequence as well.
    for (int step = 0; step < 90; ++step) {
        galaxy->update(1.0f / 60.0f);
        peas->update(1.0f / 60.0f);
    }
    EXPECT_EQ(galaxy->getPremultipliedBlendFunc(), engine::RenderQueue::BLEND_ADDITIVE);
    EXPECT_EQ(peas->getPremultipliedBlendFunc(), engine::RenderQueue::BLEND_PREMULTIPLIED);
    const Image frame = draw(scene);
    // Every particle is drawn, or left out because it is off the frame or faded out.
    EXPECT_EQ(renderer_->lastFrameStats().quads + renderer_->lastFrameStats().culled,
              int(galaxy->getParticleCount() + peas->getParticleCount()));
    // The blends differ, so the systems cannot share a call, but each needs just one for all its
    // particles.
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 2);
    EXPECT_TRUE(rendertest::matchesGolden(frame, "particles"));
}

TEST_F(RendererGoldenTest, ListViewClipsItsItemsToItsRectangle) {
    Scene* scene = Scene::create();
    auto* list = engine::ListView::create();
    list->setContentSize(engine::Size(200, 80));
    list->setPosition(Vec2(60, 80));
    list->setItemsMargin(10.0f);
    Texture2D* picture = Texture2D::createWithImage(rendertest::quadrantPicture(60, 60), "item");
    for (int i = 0; i < 5; ++i) {
        auto* item = engine::Widget::create();
        item->setContentSize(engine::Size(60, 60));
        Sprite* sprite = Sprite::createWithTexture(picture);
        // Puts the sprite's corner on the item's origin, so the 60 x 60 picture fills the item
        // exactly.
        sprite->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        item->addChild(sprite);
        list->pushBackCustomItem(item);
    }
    // Five items of 60 and the gaps of 10 between them need 340 points against the list's 200.
    // Stopping part of the way leaves items reaching past the list's edges, which gives the clip
    // something to cut.
    list->jumpToPercentHorizontal(40.0f);
    scene->addChild(list);
    const Image frame = draw(scene);
    for (int x = 0; x < 320; ++x) {
        for (int y = 0; y < 240; ++y) {
            // The list's corner is at (60, 80) and its size 200 x 80, so its last column is 259
            // and its last row 159.
            const bool inside = x >= 60 && x < 260 && y >= 80 && y < 160;
            if (!inside) {
                // An assertion rather than an expectation: the test ends at the first stray pixel
                // instead of reporting up to 60,800 of them, and does not get as far as writing a
                // golden picture.
                ASSERT_EQ(at(frame, x, y).a, 0) << "drawn outside the list at " << x << "," << y;
            }
        }
    }
    EXPECT_EQ(renderer_->lastFrameStats().clips, 1);
    EXPECT_TRUE(rendertest::matchesGolden(frame, "list-view"));
}

TEST_F(RendererGoldenTest, UnderlayBeneathAScene) {
    Image clip(160, 120);
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 160; ++x) {
            // Red grows with x and blue with y, from 0 to 255 at the last column and row, so a
            // shifted or flipped clip shows up as a wrong colour.
            clip.setPixel(x, y,
                          Color4B{static_cast<std::uint8_t>(x * 255 / 159), 96,
                                  static_cast<std::uint8_t>(y * 255 / 119), 255});
        }
    }
    std::vector<engine::Underlay> underlays;
    // The rectangle has the clip's own size, so the pixels map one to one without filtering. The
    // clip is not moved in, because its pixels serve as expected values below.
    underlays.push_back(engine::Underlay{clip, engine::Rect(40, 20, 160, 120)});
    renderer_->setUnderlays(std::move(underlays));

    Scene* scene = Scene::create();
    Sprite* cover =
        Sprite::createWithTexture(Texture2D::createWithImage(rendertest::quadrantPicture(80, 60), "cover"));
    cover->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    cover->setPosition(Vec2(150, 120));
    cover->setOpacity(128);
    scene->addChild(cover);
    const Image frame = draw(scene);
    // Frame pixel (41, 21), top-left origin, shows the clip's (1, 1) as it is.
    EXPECT_EQ(frame.getPixel(41, 21), clip.getPixel(1, 1));
    EXPECT_EQ(frame.getPixel(20, 10).a, 0);
    // Half-opaque white over the clip: half-way to white, fully opaque.
    const Color4B below = clip.getPixel(195 - 40, (240 - 1 - 125) - 20);
    const Color4B mixed = at(frame, 195, 125);
    EXPECT_EQ(mixed.a, 255);
    // Green is 96 all over the clip, far enough from white to show the mixing: (96 + 255) / 2 is
    // 175. An opacity of 128 is slightly more than half, which the tolerance of 2 absorbs.
    EXPECT_NEAR(mixed.g, (below.g + 255) / 2, 2);
    EXPECT_TRUE(rendertest::matchesGolden(frame, "underlay"));
}

}  // namespace
