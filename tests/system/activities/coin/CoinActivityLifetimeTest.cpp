// What the coin activities do without their art and sounds, and that nothing
// of theirs runs or sounds once they are gone.

#include "tests/system/activities/coin/CoinTestSupport.h"

#include <algorithm>

namespace cointest {
namespace {

// Leaves coin games at awkward moments and listens on for half a minute, then plays them from a
// pack without art. The first two tests open a game, jump to another thumbnail with jumpAway, note
// the harness time and expect coinSoundsSince to list nothing started after it. The other two
// start the harness on barePack and expect the games to end by themselves. Rounds of a loop need a
// fresh harness between them, because each one ends with the controller on another activity.
class CoinActivityLifetimeTest : public CoinScenario {
protected:
    // Leaves for another thumbnail: the controller deletes the activity at once.
    void jumpAway() {
        playHead()->setCurrentActivity(4);
        controller()->doActionPlayHead(4);
        // One frame has to be enough for the controller to act on the request, so a deletion put
        // off any longer fails here.
        harness_->stepFrames(1);
        ASSERT_TRUE(movedOn());
    }
    // Sounds of the coin games started after `since`.
    [[nodiscard]] std::vector<std::string> coinSoundsSince(double since) const {
        std::vector<std::string> late;
        for (const Heard& h : sounds()) {
            // A sound started exactly at `since` still belongs to the time before the jump, and
            // records other than the three kinds of start are skipped.
            if (h.t <= since || (h.op != "play" && h.op != "loop" && h.op != "music")) {
                continue;
            }
            for (const Sound& s : coinSounds()) {
                if (h.file == s.file) {
                    late.push_back(h.file);
                }
            }
        }
        return late;
    }
};

TEST_F(CoinActivityLifetimeTest, NothingOfACollectGameRunsOnceItIsGone) {
    // Mid-game with the reminder pending, and in the completion second.
    for (const bool allCollected : {false, true}) {
        SCOPED_TRACE(allCollected ? "in the completion second" : "mid-game");
        openGame("Activity25");
        std::vector<engine::Vec2> places;
        for (const Coin* coin : coins()) {
            places.push_back(coinAt(coin));
        }
        if (allCollected) {
            dragThrough(places);
        } else {
            tap(places[0]);
        }
        // Half a second lies inside the one-second completion delay, so in the second round the
        // jump comes while the finish is still pending.
        runFor(0.5);
        jumpAway();
        const double left = harness_->time();
        // Reminders come 14 and 28 s after a game starts; with about half a second played, both
        // would fall inside these 35 s.
        runFor(35.0);
        EXPECT_EQ(coinSoundsSince(left), std::vector<std::string>{});
        EXPECT_TRUE(sounding().empty());
        startHarness(fullPack());
    }
}

TEST_F(CoinActivityLifetimeTest, NothingOfACountGameRunsOnceItIsGone) {
    // During the drop-in, and during the end sequence.
    for (const bool allCounted : {false, true}) {
        SCOPED_TRACE(allCounted ? "in the end sequence" : "during the drop-in");
        openGame("Activity13");
        if (allCounted) {
            // Landed: during the drop-in a tap counts the coin drawn there.
            ASSERT_TRUE(runUntil([&] { return countGame()->areCoinsLanded(); }, 2.0));
            for (int coin = 0; coin < CoinCountingStep::COIN_COUNT; ++coin) {
                tap(countPlace(coin));
            }
            runFor(0.5);
        }
        jumpAway();
        const double left = harness_->time();
        runFor(30.0);
        EXPECT_EQ(coinSoundsSince(left), std::vector<std::string>{});
        startHarness(fullPack());
    }
}

TEST_F(CoinActivityLifetimeTest, WithoutItsArtACollectGameShowsNoCoinsAndEndsAfterASecond) {
    startHarness(barePack());
    openGame("Activity4");
    ASSERT_EQ(coins().size(), 4u);
    for (const Coin* coin : coins()) {
        EXPECT_EQ(coin->coinSprite, nullptr);
    }
    ASSERT_NE(coinGame()->getCoinSpritesContainer(), nullptr);
    EXPECT_EQ(coinGame()->getCoinSpritesContainer()->getContentSize(),
              engine::Director::getInstance()->getVisibleSize())
        << "an empty picture of the screen's size stands in";
    // No coin has a sprite here, so the drag and the tap must pass through the touch handling
    // without one.
    dragThrough({engine::Vec2(100.0f, 100.0f), engine::Vec2(700.0f, 500.0f)});
    tap(engine::Vec2(500.0f, 500.0f));
    ASSERT_TRUE(runUntil([&] { return movedOn(); }, 1.5))
        << "no coin can be collected, none holds the game up";
}

TEST_F(CoinActivityLifetimeTest, WithoutItsArtACountGameEndsOneSecondAfterItStarts) {
    for (const char* name : {"Activity13", "Activity27"}) {
        SCOPED_TRACE(name);
        startHarness(barePack());
        open(name, true);
        // The step is opened by its thumbnail, and the limit leaves out the start time of the
        // lead-in.
        ASSERT_TRUE(runUntil([&] { return activity_->hasActivityStarted(); }, kClipTail + 2.0));
        const double started = harness_->time();
        tap(countPlace(0));
        EXPECT_EQ(CoinCountActivity::countPosition, 0) << "no coin to count";
        ASSERT_TRUE(runUntil([&] { return movedOn(); }, 2.0))
            << "coins that cannot be counted hold nothing up";
        // The tolerance of 0.05 s is three frames at 60 a second.
        EXPECT_NEAR(harness_->time() - started, 1.0, 0.05);
    }
}

}  // namespace
}  // namespace cointest
