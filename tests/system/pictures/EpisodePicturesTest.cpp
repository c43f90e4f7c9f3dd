// Pictures of the real app on the generated pack at 1280 x 720, drawn by the
// simulated host: each check asks the scene graph where something lies and
// looks at those pixels of the shot, either against the picture file it
// shows, against the clip frame the ffmpeg command decodes, or against a
// second shot with that one thing hidden (which must differ there and only
// there).

#include "activities/coin/Activity4.h"
#include "activities/coin/CoinCollectingStep.h"
#include "activities/coin/CoinGenericActivity.h"
#include "activity/CActivity.h"
#include "activity/VidletVideoPlayer.h"
#include "controller/ActivityController.h"
#include "controller/EpisodeTable.h"
#include "engine/core/Scene.h"
#include "engine/core/SpriteBatchNode.h"
#include "engine/ui/VideoPlayer.h"
#include "hosts/sim/RunHarness.h"
#include "hosts/sim/SimPictures.h"
#include "hosts/sim/SimVideoHelper.h"
#include "playhead/PlayHead.h"
#include "storefront/HomeScreen.h"
#include "tests/support/LogCapture.h"
#include "tests/system/pictures/PictureChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

// Built only where the build has the pack generator, which names the pack.
#ifdef EPISODE_PACK_DIR

namespace {

using pictures::PixelRect;

using pictures::AGREEMENT;
using pictures::DETAIL_AGREEMENT;
using pictures::EDGE;
using pictures::TOLERANCE;

class EpisodePicturesTest : public ::testing::Test {
protected:
    static SimSettings packSettings() {
        SimSettings settings;
        settings.assetPackDirectory = EPISODE_PACK_DIR;
        return settings;
    }

    void SetUp() override {
        ASSERT_TRUE(harness_.launchEpisode());
        ASSERT_TRUE(ActivityController::hasInstance());
    }

    ActivityController* controller() { return ActivityController::getInstance(); }

    void reachHome() {
        ASSERT_TRUE(harness_.runUntil([&] { return controller()->getScreen() == SCREEN_HOME; }, 60.0));
        // The cover's zoom and the buttons' fade-in.
        harness_.runFor(1.5);
    }

    // The current frame, through a PNG file kept for a person to look at.
    engine::Image shot(const std::string& name) {
        const std::string path = pictures::pictureDirectory() + "/" + name + ".png";
        std::string error;
        EXPECT_TRUE(pictures_.shot(path, error)) << error;
        engine::Image picture = pictures::readPng(path);
        const engine::Size frame = engine::Director::getInstance()->getFrameSize();
        EXPECT_EQ(picture.getWidth(), static_cast<int>(frame.width));
        EXPECT_EQ(picture.getHeight(), static_cast<int>(frame.height));
        return picture;
    }

    // Hiding `node` for one more shot changes pixels inside its rectangle,
    // and nowhere else.
    void expectDrawnExactlyWithin(engine::Node* node, const engine::Image& withNode, const PixelRect& where,
                                  const std::string& name) {
        SCOPED_TRACE(name);
        node->setVisible(false);
        const engine::Image without = shot(name + "-hidden");
        node->setVisible(true);
        long changed = 0;
        const PixelRect difference = pictures::differenceRect(withNode, without, 8, &changed);
        ASSERT_FALSE(difference.isEmpty()) << "hiding it changes nothing: it is not drawn";
        const PixelRect allowed = where.inset(-EDGE);
        EXPECT_GE(difference.x0, allowed.x0) << difference << " vs " << where;
        EXPECT_GE(difference.y0, allowed.y0) << difference << " vs " << where;
        EXPECT_LE(difference.x1, allowed.x1) << difference << " vs " << where;
        EXPECT_LE(difference.y1, allowed.y1) << difference << " vs " << where;
        const PixelRect visible = where.clippedTo(withNode.getWidth(), withNode.getHeight());
        EXPECT_GE(changed, static_cast<long>(visible.width()) * visible.height() / 10)
            << "only " << changed << " pixels of " << where << " change";
    }

    testsupport::LogCapture log_;
    RunHarness harness_{packSettings()};
    SimPictures pictures_{harness_.host().video()};
};

TEST_F(EpisodePicturesTest, TheHomeScreenShowsCoverPlayButtonAndHeaderWhereTheLayoutPutsThem) {
    reachHome();
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    const engine::Image home = shot("home");

    const char* files[] = {HomeScreen::COVER_FLOW_FILE, HomeScreen::PLAY_BUTTON_FILE,
                           HomeScreen::HEADER_LOGO_FILE};
    std::vector<engine::Sprite*> sprites;
    std::vector<PixelRect> places;
    for (const char* file : files) {
        const std::vector<engine::Sprite*> found = pictures::shownSpritesOf(scene, file);
        ASSERT_EQ(found.size(), 1u) << file;
        sprites.push_back(found[0]);
        places.push_back(pictures::frameRectOf(*found[0]));
    }
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        SCOPED_TRACE(files[i]);
        const PixelRect& where = places[i];
        const PixelRect onScreen = where.clippedTo(home.getWidth(), home.getHeight());
        ASSERT_GE(onScreen.width() * onScreen.height(), where.width() * where.height() * 9 / 10)
            << where << " lies mostly off the frame";
        // The cover overlaps the play button's top edge: each picture is
        // compared where it alone lies.
        std::vector<PixelRect> others = places;
        others.erase(others.begin() + static_cast<std::ptrdiff_t>(i));
        const engine::Image source = pictures::readPng(std::string(EPISODE_PACK_DIR) + "/" + files[i]);
        SCOPED_TRACE(::testing::Message() << where);
        EXPECT_SHOWS(pictures::agreementWithPicture(home, source, where, TOLERANCE, others));
        expectDrawnExactlyWithin(sprites[i], home, where, files[i]);
    }
}

TEST_F(EpisodePicturesTest, TwoSecondsIntoTheFirstLeadInTheClipShowsUnderTheCompactPlayhead) {
    // The lead-in's common background is a transparent placeholder, as in a
    // real drop; the run's storage comes first on the search path.
    pictures::writeTransparentPng(harness_.storageDirectory() + "/" + CActivity::COMMON_BACKGROUND, 852, 479);
    reachHome();
    controller()->doActionMainMenu(ActivityController::MENU_START_ACTIVITY);
    CActivity* activity = nullptr;
    const SimVideoHelper::Widget* clip = nullptr;
    ASSERT_TRUE(harness_.runUntil(
        [&] {
            activity =
                controller()->getScreen() == SCREEN_ACTIVITY ? controller()->getCurrentActivity() : nullptr;
            VidletVideoPlayer* player = activity != nullptr ? activity->getVideoHandle() : nullptr;
            clip = player != nullptr && player->getVideoWidget() != nullptr
                       ? harness_.host().video().widget(player->getVideoWidget()->getIndex())
                       : nullptr;
            return clip != nullptr && clip->state == SimVideoHelper::State::Playing;
        },
        60.0));
    const double startMs = clip->positionMs;
    harness_.runFor(2.0);
    clip = harness_.host().video().widget(activity->getVideoHandle()->getVideoWidget()->getIndex());
    ASSERT_NE(clip, nullptr);
    ASSERT_EQ(clip->state, SimVideoHelper::State::Playing);
    ASSERT_NEAR(clip->positionMs - startMs, 2000.0, 20.0);
    PlayHead* playHead = controller()->getPlayHead();
    ASSERT_NE(playHead, nullptr);
    ASSERT_EQ(playHead->getDisplayMode(), PlayHead::PLAYHEAD_MODE_COMPACT);

    const engine::Image leadIn = shot("lead-in-2s");
    const engine::Image frame = pictures::ffmpegFrame(clip->path, clip->positionMs);
    ASSERT_FALSE(frame.isEmpty());
    const PixelRect whole{0, 0, leadIn.getWidth(), leadIn.getHeight()};
    const PixelRect bar = pictures::shownSpritesRect(playHead);
    ASSERT_FALSE(bar.isEmpty()) << "the compact playhead shows nothing";
    EXPECT_LT(bar.width() * bar.height(), whole.width() * whole.height() / 3) << bar;

    // A 16:9 clip fills the 16:9 frame; beside the playhead it is all there is.
    EXPECT_SHOWS(pictures::agreementWithPicture(leadIn, frame, whole, TOLERANCE, {bar}));
    // Over the clip, the playhead covers it; without the playhead, the clip
    // shows there too.
    playHead->setVisible(false);
    const engine::Image clipOnly = shot("lead-in-2s-no-playhead");
    playHead->setVisible(true);
    EXPECT_SHOWS(pictures::agreementWithPicture(clipOnly, frame, whole, TOLERANCE));
    EXPECT_LT(pictures::agreementWithPicture(leadIn, frame, bar, TOLERANCE).all, AGREEMENT)
        << "the playhead is not drawn over the clip at " << bar;
    const PixelRect difference = pictures::differenceRect(leadIn, clipOnly, 8);
    EXPECT_FALSE(difference.isEmpty());
    EXPECT_GE(difference.x0, bar.x0 - EDGE) << difference << " vs " << bar;
    EXPECT_GE(difference.y0, bar.y0 - EDGE) << difference << " vs " << bar;
    EXPECT_LE(difference.x1, bar.x1 + EDGE) << difference << " vs " << bar;
    EXPECT_LE(difference.y1, bar.y1 + EDGE) << difference << " vs " << bar;
    EXPECT_FALSE(log_.contains("do not decode"));
}

TEST_F(EpisodePicturesTest, Activity4sGameShowsItsFourCoinsAtTheirPlaces) {
    reachHome();
    controller()->doActionMainMenu(ActivityController::MENU_START_ACTIVITY);
    ASSERT_TRUE(harness_.runUntil([&] { return controller()->getScreen() == SCREEN_ACTIVITY; }, 60.0));
    const EpisodeStep* step = EpisodeTable::stepForFlow(4);
    ASSERT_NE(step, nullptr);
    ASSERT_STREQ(step->className, "Activity4");
    // A jump from the playhead once the first lead-in shows frames.
    harness_.stepFrames(10);
    controller()->doActionPlayHead(step->thumbnail - 1);
    CoinCollectingStep* game = nullptr;
    std::vector<engine::Node*> coins;
    ASSERT_TRUE(harness_.runUntil(
        [&] {
            game = dynamic_cast<CoinCollectingStep*>(controller()->getCurrentActivity());
            coins.clear();
            if (game == nullptr || !game->isActivityStarted() || game->getCoinGame() == nullptr ||
                game->getCoinGame()->getCoinBatchNode() == nullptr) {
                return false;
            }
            for (engine::Node* coin : game->getCoinGame()->getCoinBatchNode()->getChildren()) {
                if (pictures::isShown(coin) && coin->getDisplayedOpacity() == 255) {
                    coins.push_back(coin);
                }
            }
            return coins.size() == 4;
        },
        240.0))
        << (controller()->getCurrentActivity() != nullptr ? controller()->getCurrentActivity()->getClassName()
                                                          : "no activity")
        << (game != nullptr && game->isActivityStarted() ? ", started, " : ", not started, ") << coins.size()
        << " coins shown at " << harness_.time() << " s";
    ASSERT_STREQ(game->getClassName(), "Activity4");

    const engine::Image picture = shot("activity4");
    // The playhead and the coins lie over the game's picture.
    std::vector<PixelRect> over{pictures::shownSpritesRect(controller()->getPlayHead())};
    for (std::size_t i = 0; i < coins.size(); ++i) {
        const PixelRect where = pictures::frameRectOf(*coins[i]);
        EXPECT_TRUE(where.clippedTo(picture.getWidth(), picture.getHeight()).width() == where.width())
            << where;
        expectDrawnExactlyWithin(coins[i], picture, where, "coin" + std::to_string(i));
        over.push_back(where);
    }
    // Each coin of the layout has its picture centred where the layout's
    // design point lands on this frame (one design point is frame height /
    // 479 pixels, from the bottom left).
    const double pixelsPerPoint = picture.getHeight() / 479.0;
    for (const CoinCollectingStep::CoinSpot& spot : Activity4::LAYOUT.coins) {
        const double x = spot.x * pixelsPerPoint, y = picture.getHeight() - spot.y * pixelsPerPoint;
        const bool found = std::any_of(coins.begin(), coins.end(), [&](engine::Node* coin) {
            const std::array<double, 4> box = *pictures::frameRectOf(*coin).exact;
            return std::abs((box[0] + box[2]) / 2 - x) <= 3.0 && std::abs((box[1] + box[3]) / 2 - y) <= 3.0;
        });
        EXPECT_TRUE(found) << "no coin is drawn at (" << x << ", " << y << ") for " << spot.type;
    }
    // Around the coins lies the game's opaque picture, not the clip.
    const std::vector<engine::Sprite*> backgrounds = pictures::shownSpritesOf(game, "int03_BG.png");
    ASSERT_EQ(backgrounds.size(), 1u);
    const engine::Image source = pictures::readPng(std::string(EPISODE_PACK_DIR) + "/int03_BG.png");
    EXPECT_SHOWS(pictures::agreementWithPicture(picture, source, pictures::frameRectOf(*backgrounds[0]),
                                                TOLERANCE, over));
}

TEST_F(EpisodePicturesTest, ABackgroundPeriodThatDropsTheContextGivesTheSamePictureAgain) {
    reachHome();
    engine::Image before;
    std::string error;
    ASSERT_TRUE(pictures_.capture(before, error)) << error;

    harness_.background();
    pictures_.dropContext();
    harness_.foreground();
    engine::Image after;
    ASSERT_TRUE(pictures_.capture(after, error)) << error;

    ASSERT_EQ(after.getWidth(), before.getWidth());
    ASSERT_EQ(after.getHeight(), before.getHeight());
    // The shared texture pages are packed again as the pictures come back,
    // in their slots' order; a picture at another place on a page may round
    // a filtered channel by a level, nothing more.
    constexpr int ROUNDING = 2;
    long differing = 0;
    EXPECT_TRUE(pictures::differenceRect(before, after, ROUNDING, &differing).isEmpty())
        << differing << " pixels differ after the context came back";
}

}  // namespace

#endif  // EPISODE_PACK_DIR
