// The two counting activities on the simulated host, through the controller:
// reached by the flow and by the thumbnail, won by eight taps, the numbers,
// voices and notes of the count, the idle prompt, the end sequence, and the
// restart after a background period.

#include "anim/CCZAnimation.h"
#include "app/Utils.h"
#include "tests/system/activities/coin/CoinTestSupport.h"

namespace cointest {
namespace {

// From the last tap to the finish: 1 s, then 6 s, then the 0.4-s slide.
constexpr double kEndSequence = 7.4;

// Plays whole rounds of the counting game the way a child would, with taps routed through the
// controller, and compares what is counted, shown and heard with the simulated clock. A test opens
// an activity, waits until the coins have landed, taps at places taken from the game's own coins,
// then reads the coins, the number slots and the sound trace. Time is part of most checks, so
// waits are given in seconds of the host's clock. Loops that play several rounds start a new
// harness after each one.
class CoinCountingStepTest : public CoinScenario {
protected:
    [[nodiscard]] int counted() const {
        int n = 0;
        for (const CoinCount* coin : countGame()->getCoins()) {
            n += coin->counted ? 1 : 0;
        }
        return n;
    }
    [[nodiscard]] int numbersShown() const {
        int n = 0;
        for (int slot = 0; slot < CoinCountActivity::NUMBER_SLOTS; ++slot) {
            n += countGame()->getNumberAnimation(slot) != nullptr ? 1 : 0;
        }
        return n;
    }
    // Where number `slot` + 1 shows, in screen points.
    [[nodiscard]] engine::Vec2 numberAt(int slot) {
        // The slot must already hold a number, which is why tests assert the count before asking
        // for its place.
        CCZAnimation* number = countGame()->getNumberAnimation(slot);
        return number->convertToWorldSpace(number->getSpritePosition());
    }
    [[nodiscard]] engine::Vec2 numberPlace(int coin) const {
        // The place is converted from the container, not the batch node, so the drop and the slide
        // of the coins do not shift it.
        return countGame()->getCoinSpritesContainer()->convertToWorldSpace(
            countGame()->getCoins()[static_cast<std::size_t>(coin)]->numberPosition);
    }
    // Past the drop-in.
    void waitForLanding() {
        ASSERT_TRUE(runUntil([&] { return countGame()->areCoinsLanded(); }, 2.0));
    }
};

TEST_F(CoinCountingStepTest, EachMemberIsWonByTappingTheEightCoins) {
    for (const char* name : {"Activity13", "Activity27"}) {
        for (const bool byThumbnail : {false, true}) {
            SCOPED_TRACE(std::string(name) + (byThumbnail ? " by its thumbnail" : " by the flow"));
            open(name, byThumbnail);
            harness_->stepFrames(3);
            tap(countPlace(0));
            EXPECT_EQ(counted(), 0) << "no tap counts before the game";
            // Until the game starts the batch node is parked 240 points up, divided by the scale
            // factor; landing brings it to 0.
            const float s = Utils::getScaleFactor();
            EXPECT_NEAR(countGame()->getCoinBatchNode()->getPositionY(), 240.0f / s, 0.01);

            // Opened by the flow, the lead-in plays from 0, so the limit has to include the whole
            // start time; by the thumbnail it begins at the start time and the wait is shorter.
            ASSERT_TRUE(runUntil([&] { return activity_->hasActivityStarted(); },
                                 activity_->getStartTime() + kClipTail + 2.0));
            EXPECT_TRUE(countGame()->getCoinSpritesContainer()->isVisible());
            EXPECT_EQ(timesPlayed(CoinCountingStep::VOICE_LINE), 1);
            waitForLanding();
            EXPECT_NEAR(countGame()->getCoinBatchNode()->getPositionY(), 0.0f, 0.01);
            EXPECT_EQ(playHead()->getDisplayMode(), PlayHead::PLAYHEAD_MODE_HIDDEN);
            const int markerBefore = playHead()->getCurrentIndex();

            for (int coin = 0; coin < CoinCountingStep::COIN_COUNT; ++coin) {
                tap(countPlace(coin));
                // Stops at the first tap that fails to count, since the lines below read the
                // number this tap should have put in slot `coin`.
                ASSERT_EQ(counted(), coin + 1);
                EXPECT_EQ(timesPlayed("KRV-BXLW-18-Count-" + std::to_string(coin + 1) + ".m4a"), 1);
                const engine::Vec2 shown = numberAt(coin);
                EXPECT_NEAR(shown.x, numberPlace(coin).x, 0.01);
                EXPECT_NEAR(shown.y, numberPlace(coin).y, 0.01);
            }
            EXPECT_EQ(numbersShown(), 8);
            // The end sequence is timed from here: the closing line at 1 s, the drop sound at 1 +
            // 6 = 7 s, and the finish at 7.4 s once the slide is over.
            const double last = harness_->time();
            tap(countPlace(3));
            EXPECT_EQ(timesPlayed("KRV-BXLW-18-Count-9.m4a"), 0) << "a tap after the count does nothing";

            ASSERT_TRUE(runUntil([&] { return movedOn(); }, kEndSequence + 1.0));
            EXPECT_NEAR(harness_->time() - last, kEndSequence, 0.1);
            const std::vector<double> closing = startsOf(CoinCountActivity::END_SOUND);
            ASSERT_EQ(closing.size(), 1u);
            EXPECT_NEAR(closing[0] - last, 1.0, 0.05);
            const std::vector<double> drop = startsOf(CoinCountActivity::DROP_SOUND);
            ASSERT_EQ(drop.size(), 1u);
            EXPECT_NEAR(drop[0] - last, 7.0, 0.05);
            EXPECT_EQ(timesPlayed(CoinCountActivity::END_SOUND_TEN), 0) << "not a count of ten";

            EXPECT_EQ(currentClass(), EpisodeTable::classNameForFlow(episodeRow().nextFlow));
            // A row without a marker leaves the play head where it stood during the game, hence
            // the index saved before the first tap.
            EXPECT_EQ(playHead()->getCurrentIndex(),
                      episodeRow().marker == EpisodeStep::NO_MARKER ? markerBefore : episodeRow().marker);
            runFor(0.5);
            EXPECT_EQ(playHead()->getDisplayMode(), PlayHead::PLAYHEAD_MODE_COMPACT);
            // The next pass expects each sound exactly once, so it needs a trace that starts
            // empty.
            startHarness(fullPack());
        }
    }
}

TEST_F(CoinCountingStepTest, TheNumbersFollowTheOrderOfTapping) {
    openGame("Activity13");
    waitForLanding();
    tap(countPlace(5));
    tap(countPlace(5));
    EXPECT_EQ(counted(), 1) << "a coin counts once";
    // Between the first two coins of the upper row.
    tap((countPlace(0) + countPlace(1)) * 0.5f);
    EXPECT_EQ(counted(), 1);
    tap(countPlace(0));
    ASSERT_EQ(numbersShown(), 2);
    EXPECT_EQ(numberAt(0), numberPlace(5)) << "the first coin tapped shows 1, wherever it lies";
    EXPECT_EQ(numberAt(1), numberPlace(0));
    EXPECT_EQ(timesPlayed("KRV-BXLW-18-Count-2.m4a"), 1);
    // Notes follow the order of tapping as well: coin 5 came first and played note 0, coin 0 came
    // second and played note 1.
    EXPECT_EQ(timesPlayed("KRV-BXLW-18-OLD 14 - guitar 1.wav"), 1);
    EXPECT_EQ(timesPlayed("KRV-BXLW-18-OLD 14 - guitar 0.wav"), 1);
    // The number plays once and stays on its last frame.
    runFor(1.0);
    EXPECT_FALSE(countGame()->getNumberAnimation(0)->playingAnimation());
    EXPECT_TRUE(countGame()->getNumberAnimation(0)->isLastFrame());
}

TEST_F(CoinCountingStepTest, ATapWhileTheCoinsDropCountsTheCoinDrawnUnderTheFinger) {
    openGame("Activity27");
    runFor(0.3);
    ASSERT_FALSE(countGame()->areCoinsLanded());
    ASSERT_GT(std::abs(countGame()->getCoinBatchNode()->getPositionY()), 10.0f) << "still dropping";
    // A falling coin of the lower row is drawn near the landing place of the
    // upper row's coin above it.
    const CoinCount* lower = countGame()->getCoins()[4];
    const engine::Vec2 drawn = onScreen(lower->coinSprite);
    ASSERT_LT(std::abs(drawn.y - countPlace(0).y), 20.0f);
    tap(drawn);
    EXPECT_EQ(counted(), 1);
    EXPECT_TRUE(lower->counted) << "the coin the child sees is counted";
    EXPECT_FALSE(countGame()->getCoins()[0]->counted);
}

TEST_F(CoinCountingStepTest, AResetDuringTheSlideOutPutsTheCoinsBackWhereTheyAreTapped) {
    openGame("Activity13");
    waitForLanding();
    for (int coin = 0; coin < CoinCountingStep::COIN_COUNT; ++coin) {
        tap(countPlace(coin));
    }
    // 7 s after the last count the coins slide out for 0.4 s.
    runFor(7.2);
    ASSERT_LT(countGame()->getCoinBatchNode()->getPositionY(), -10.0f) << "half way out";
    countGame()->resetCoins();
    countGame()->startCoinAnimation();
    // The frames matter: a slide that survived the reset would move the batch node away from zero
    // again.
    harness_->stepFrames(2);
    EXPECT_EQ(countGame()->getCoinBatchNode()->getPosition(), engine::Vec2(0.0f, 0.0f));
    for (int coin = 0; coin < CoinCountingStep::COIN_COUNT; ++coin) {
        EXPECT_EQ(onScreen(countGame()->getCoins()[static_cast<std::size_t>(coin)]->coinSprite),
                  countPlace(coin))
            << "coin " << coin << " is drawn where it is tapped";
    }
    tap(countPlace(3));
    EXPECT_EQ(counted(), 1);
}

TEST_F(CoinCountingStepTest, ACountWonBeforeTheBackgroundEndsOnceTheCoverIsGone) {
    struct Case {
        const char* name;
        // Seconds from the last tap to the background: before the closing
        // line, and after it.
        double leaveAfter;
        int closingLines;
    };
    // The closing line comes 1 s after the last tap, so leaving at 0.5 s expects none and leaving
    // at 3 s expects one.
    for (const Case c : {Case{"Activity13", 0.5, 0}, Case{"Activity27", 3.0, 1}}) {
        SCOPED_TRACE(std::string(c.name) + " left " + std::to_string(c.leaveAfter) + " s after the count");
        openGame(c.name);
        waitForLanding();
        for (int coin = 0; coin < CoinCountingStep::COIN_COUNT; ++coin) {
            tap(countPlace(coin));
        }
        runFor(c.leaveAfter);
        ASSERT_EQ(timesPlayed(CoinCountActivity::END_SOUND), c.closingLines);
        harness_->background();
        harness_->stepFrames(2);
        harness_->foreground();
        ASSERT_TRUE(runUntil([&] { return controller()->view().restore.pauseCover == nullptr; }, 6.0));
        EXPECT_EQ(timesPlayed(CoinCountActivity::END_SOUND), c.closingLines) << "not behind the cover";
        EXPECT_EQ(timesPlayed("KRV-BXLW-18-Count-1.m4a"), 1) << "the count does not start again";
        EXPECT_EQ(timesPlayed(CoinCountingStep::VOICE_LINE), 1);
        // The controller holds the activity's update for its settle frames.
        ASSERT_TRUE(runUntil([&] { return movedOn(); }, (ActivityController::SETTLE_FRAMES + 3) / 60.0))
            << "the first update after the cover";
        EXPECT_EQ(currentClass(), EpisodeTable::classNameForFlow(episodeRow().nextFlow));
        // Checked again after the move: the finish skips what was left of the end sequence, so a
        // closing line not yet heard stays unheard.
        EXPECT_EQ(timesPlayed(CoinCountActivity::END_SOUND), c.closingLines);
        startHarness(fullPack());
    }
}

TEST_F(CoinCountingStepTest, TheIdlePromptComesOnceAt25SecondsOr21AfterACount) {
    struct Case {
        double tapAt;  // seconds after the start; negative: no tap
        double promptAt;
    };
    // Both limits run from the start of the game, not from the tap: 25 s with nothing counted, 21
    // s once a coin is. A tap at 5 s therefore brings the prompt at 21 s, while a tap at 23 s is
    // already past that limit and brings it at once.
    for (const Case c : {Case{-1.0, 25.0}, Case{5.0, 21.0}, Case{23.0, 23.0}}) {
        SCOPED_TRACE("a tap at " + std::to_string(c.tapAt) + " s");
        openGame("Activity13");
        const double started = startsOf(CoinCountingStep::VOICE_LINE).front();
        if (c.tapAt >= 0.0) {
            runFor(started + c.tapAt - harness_->time());
            tap(countPlace(1));
            ASSERT_EQ(counted(), 1);
        }
        // Running to 40 s leaves at least 15 s after the latest expected prompt, enough to expose
        // a second one soon after the first.
        runFor(started + 40.0 - harness_->time());
        const std::vector<double> prompts = startsOf(CoinCountActivity::IDLE_SOUND);
        ASSERT_EQ(prompts.size(), 1u);
        EXPECT_NEAR(prompts[0] - started, c.promptAt, 0.1);
        startHarness(fullPack());
    }
}

TEST_F(CoinCountingStepTest, AReturnFromTheBackgroundCountsFromOneAgain) {
    for (const char* name : {"Activity13", "Activity27"}) {
        SCOPED_TRACE(name);
        openGame(name);
        waitForLanding();
        for (int coin : {6, 2, 4}) {
            tap(countPlace(coin));
        }
        ASSERT_EQ(counted(), 3);
        // Only three of eight coins are counted here, so the return restarts the game; a finished
        // count goes on to the next activity instead.
        backgroundAndReturn();
        EXPECT_FALSE(activity_->isActivityPaused());
        EXPECT_EQ(counted(), 0);
        EXPECT_EQ(numbersShown(), 0) << "the numbers shown are gone";
        EXPECT_EQ(CoinCountActivity::countPosition, 0);
        EXPECT_EQ(timesPlayed(CoinCountingStep::VOICE_LINE), 2);
        EXPECT_NEAR(countGame()->getCoinBatchNode()->getPositionY(), 0.0f, 0.01) << "no new drop-in";

        // No wait for landing is needed, because the coins stay in place over the restart.
        tap(countPlace(7));
        // One play is from the first tap before the background, the other from this tap.
        EXPECT_EQ(timesPlayed("KRV-BXLW-18-Count-1.m4a"), 2) << "counting restarts at 1";
        ASSERT_EQ(numbersShown(), 1);
        EXPECT_EQ(numberAt(0), numberPlace(7));
        // Coin 7 is already counted, so the remaining seven complete the eight and the round can
        // still be won.
        for (int coin = 0; coin < 7; ++coin) {
            tap(countPlace(coin));
        }
        ASSERT_TRUE(runUntil([&] { return movedOn(); }, kEndSequence + 1.0));
        startHarness(fullPack());
    }
}

TEST_F(CoinCountingStepTest, ARestartAfterTheCountIsOverChangesNothing) {
    openGame("Activity13");
    waitForLanding();
    for (int coin = 0; coin < CoinCountingStep::COIN_COUNT; ++coin) {
        tap(countPlace(coin));
    }
    // Held back by its paused flag, the activity lets the end sequence run out.
    activity_->endActivity();
    runFor(kEndSequence + 0.5);
    ASSERT_FALSE(movedOn());
    // Records of every kind are compared, so a stop or any other sound operation during the
    // restart would fail the test too.
    const std::size_t heard = sounds().size();
    activity_->beginActivity();
    EXPECT_EQ(counted(), 8);
    EXPECT_EQ(numbersShown(), 8);
    EXPECT_EQ(sounds().size(), heard) << "nothing plays";
    // The next frame reports the finish.
    ASSERT_TRUE(runUntil([&] { return movedOn(); }, 0.2));
}

TEST_F(CoinCountingStepTest, TwoFingersCountTheirCoinsInTheOrderTheyLift) {
    openGame("Activity27");
    waitForLanding();
    fingerDown(0, countPlace(0));
    fingerDown(1, countPlace(1));
    harness_->stepFrames(1);
    // Finger 1 went down second but lifts first, and both lift with no frame between them. Coin 1
    // must get number 1, so the order of the lifts decides, not the order of the touches or the
    // finger's index.
    fingerUp(1, countPlace(1));
    fingerUp(0, countPlace(0));
    harness_->stepFrames(1);
    ASSERT_EQ(counted(), 2);
    EXPECT_EQ(numberAt(0), numberPlace(1));
    EXPECT_EQ(numberAt(1), numberPlace(0));
}

}  // namespace
}  // namespace cointest
