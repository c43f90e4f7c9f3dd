// The second octopus tapping game on the simulated host: its own clip stops
// on its first frames as the backdrop, the octopus waves from the outset, and
// the finish moves the playhead marker. What it shares with the first game is
// tried in TappingGameTest.

#include "engine/core/Sprite.h"
#include "engine/res/SpriteFrameCache.h"
#include "tests/system/activities/touch/TappingTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tappingtest::kFlowAfter;
using tappingtest::kFlowGamePlay;
using tappingtest::TappingFactory;

// Adds only a typed view of the current activity. The tests fetch it once, assert that it is not
// null, and keep the pointer to compare with later, so a return from the background can be shown
// to give the same object.
class Activity18GamePlayTest : public tappingtest::TappingScenario {
protected:
    [[nodiscard]] static Activity18GamePlay* game() { return currentAs<Activity18GamePlay>(); }
};

TEST_F(Activity18GamePlayTest, ReachedByTheFlowTheClipStopsAsTheBackdropAndATapInTheWindowWins) {
    reachHome();
    controller()->setScreen(kFlowGamePlay, true, false);
    Activity18GamePlay* activity = game();
    ASSERT_NE(activity, nullptr);
    // Two different flags. This one is already true right after the screen change, while
    // isActivityStarted stays false until the clip has stopped and the game can be played.
    EXPECT_TRUE(activity->hasActivityStarted()) << "counts as started from the outset";
    EXPECT_FALSE(activity->isActivityStarted());
    // The octopus waves before the clip shows frames, from its first sheet's
    // frames to its last, which only the extra sheets hold.
    ASSERT_NE(activity->getOctopus(), nullptr);
    EXPECT_TRUE(activity->getOctopus()->isSpriteVisible());
    EXPECT_FALSE(activity->getWenna()->isSpriteVisible());
    // The frame index counts from 0, so OCTOPUS_FRAMES - 1 is the last one. It has to resolve to
    // the frame numbered 96, which shows that the extra sheets were in the cache when the
    // animation was built.
    activity->getOctopus()->moveToFrame(TappingGame::OCTOPUS_FRAMES - 1);
    EXPECT_EQ(activity->getOctopus()->getSprite()->getSpriteFrame(),
              engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(tappingtest::octopusFrame(96)));

    ASSERT_TRUE(runUntilStarted(3.0));
    EXPECT_EQ(player()->getPlayerState(), VIDEO_PAUSED);
    // The clip has to stop just past BACKDROP_MS and before 200 ms: earlier there may be no
    // picture to stand behind the game, later the clip would visibly have begun to play.
    EXPECT_GT(position(), Activity18GamePlay::BACKDROP_MS);
    EXPECT_LT(position(), 200) << "stopped on its first frames";
    EXPECT_TRUE(activity->getWenna()->isSpriteVisible());
    EXPECT_EQ(activity->getWenna()->getCurrentAnimNo(), TappingGame::WENNA_IDLE);
    EXPECT_EQ(starts(TappingGame::MUSIC_LOOP).size(), 1u);
    EXPECT_EQ(starts(TappingGame::VOICE_LINE).size(), 1u);
    // Two idle seconds would let a clip that was resumed by mistake move on, or the hidden
    // playhead come back.
    harness_->runFor(2.0);
    EXPECT_EQ(playHead()->getDisplayMode(), PlayHead::PLAYHEAD_MODE_HIDDEN);
    EXPECT_EQ(player()->getPlayerState(), VIDEO_PAUSED) << "the backdrop stays still";

    // Uses the fourth window, where the other tests tap in the first, so that more than one catch
    // window is known to win.
    tapOnFrame(Activity18GamePlay::CATCH_WINDOWS[3]);
    EXPECT_EQ(starts(TappingGame::CATCH_SOUND).size(), 1u);
    // From here the activity may be deleted at any time, so the pointer must not be followed any
    // more; the checks below ask the factory and the playhead instead.
    ASSERT_TRUE(runUntilGone(activity, 2.0));
    EXPECT_EQ(TappingFactory::last->requests.back(), "flow " + std::to_string(kFlowAfter));
    EXPECT_EQ(playHead()->getCurrentIndex(), 18);
    harness_->runFor(1.0);
    EXPECT_EQ(playHead()->getDisplayMode(), PlayHead::PLAYHEAD_MODE_COMPACT);
}

TEST_F(Activity18GamePlayTest, ABackgroundBeforeTheClipShowsFramesStillGivesAGameOnReturn) {
    reachHome();
    controller()->setScreen(kFlowGamePlay, true, false);
    Activity18GamePlay* activity = game();
    ASSERT_NE(activity, nullptr);
    // No frame has run since setScreen, so the app leaves before the clip can show a picture or
    // stop as the backdrop.
    harness_->background();
    harness_->runFor(1.0);
    harness_->foreground();
    ASSERT_TRUE(runUntilRestored());
    ASSERT_EQ(game(), activity);
    harness_->runFor(1.5);
    EXPECT_TRUE(activity->isActivityStarted());
    EXPECT_NE(player(), nullptr);
    // Asks only that the clip is not running, not that it is paused, because the way it comes to
    // rest after a return is left open here. The music check below is just as loose: at least one
    // start, not exactly one.
    EXPECT_NE(player()->getPlayerState(), VIDEO_PLAYING);
    EXPECT_TRUE(activity->getWenna()->isSpriteVisible());
    EXPECT_FALSE(starts(TappingGame::MUSIC_LOOP).empty());
    tapOnFrame(Activity18GamePlay::CATCH_WINDOWS[0]);
    ASSERT_TRUE(runUntilGone(activity, 2.0));
}

TEST_F(Activity18GamePlayTest, WithoutItsClipTheGameStillBeginsOnceTheClipIsGivenUpOn) {
    // The file has to go before the step is entered, since entering it is what opens the clip.
    removeFile(EpisodeTable::stepForFlow(kFlowGamePlay)->clip);
    reachHome();
    controller()->setScreen(kFlowGamePlay, true, false);
    Activity18GamePlay* activity = game();
    ASSERT_NE(activity, nullptr);
    // Brackets the moment of giving up: nothing may have begun after 4.9 s, and the wait below
    // allows one second more, so the game has to start between about 4.9 and 5.9 s after the
    // screen change.
    harness_->runFor(4.9);
    EXPECT_FALSE(activity->isActivityStarted());

    ASSERT_TRUE(runUntilStarted(1.0)) << "the game never began";
    EXPECT_TRUE(activity->getWenna()->isSpriteVisible());
    EXPECT_EQ(activity->getWenna()->getCurrentAnimNo(), TappingGame::WENNA_IDLE);
    EXPECT_EQ(starts(TappingGame::MUSIC_LOOP).size(), 1u);
    EXPECT_EQ(starts(TappingGame::VOICE_LINE).size(), 1u);
    harness_->runFor(1.0);
    EXPECT_EQ(playHead()->getDisplayMode(), PlayHead::PLAYHEAD_MODE_HIDDEN);
    EXPECT_EQ(starts(TappingGame::MUSIC_LOOP).size(), 1u) << "the game begins once";

    tapOnFrame(Activity18GamePlay::CATCH_WINDOWS[0]);
    ASSERT_TRUE(runUntilGone(activity, 2.0));
    EXPECT_EQ(TappingFactory::last->requests.back(), "flow " + std::to_string(kFlowAfter));
}

TEST_F(Activity18GamePlayTest, EverySheetItLoadedLeavesTheCacheWithIt) {
    reachHome();
    controller()->setScreen(kFlowGamePlay, true, false);
    Activity18GamePlay* activity = game();
    ASSERT_NE(activity, nullptr);
    ASSERT_TRUE(runUntilStarted(3.0));
    tapOnFrame(Activity18GamePlay::CATCH_WINDOWS[0]);
    ASSERT_TRUE(runUntilGone(activity, 2.0));
    // An activity that is no longer current may still exist for a while. The sheets are released
    // with the object, so the cache can be judged only after its deletion.
    ASSERT_TRUE(harness_->runUntil([this] { return wasDeleted("Activity18GamePlay"); }, 5.0));
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : Activity18GamePlay::OCTOPUS_SHEETS) {
        EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded(sheet)) << sheet;
    }
    // Frame 1 lies in a sheet whose frame 0 (not this game's) the screen
    // switch purged; frame 96 in a sheet of its own.
    for (int frame : {1, 13, 50, 95, 96}) {
        // Looks the frames up by name as well as by sheet, because a frame left behind would not
        // show in the check of the sheet files.
        EXPECT_EQ(cache->findSpriteFrame(tappingtest::octopusFrame(frame)), nullptr) << frame;
    }
    EXPECT_EQ(cache->findSpriteFrame("int18_Wenna_idle_Animation_01.png"), nullptr);
}

}  // namespace
