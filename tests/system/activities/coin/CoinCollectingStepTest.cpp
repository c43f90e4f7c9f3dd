// The six coin collecting activities on the simulated host, through the
// controller: reached by the flow and by the thumbnail, won by drags and taps
// alone, restarted after a background period, and the points where the
// members differ.

#include "app/Utils.h"
#include "tests/system/activities/coin/CoinTestSupport.h"

#include <cmath>

namespace cointest {
namespace {

// Plays the six collecting games to their end by touch alone and checks what they share and where
// their layouts differ. A typical test opens a game, copies the coin places, drags or taps, and
// waits with runUntil until movedOn reports the next step. The places have to be copied before the
// first touch, since a grabbed coin is drawn at the finger. Tests that loop over several games
// start the harness again after each win, which also brings the counts of sounds and created steps
// back to zero.
const std::vector<std::string>& collectors() {
    static const std::vector<std::string> names = {"Activity4",  "Activity6",  "Activity11",
                                                   "Activity20", "Activity23", "Activity25"};
    return names;
}

class CoinCollectingStepTest : public CoinScenario {
protected:
    [[nodiscard]] const CoinCollectingStep::Layout& layout() const { return collect()->getLayout(); }
    // Where the coins are drawn at this moment, in the order of coins(), so index i means the same
    // coin in both. The result is a copy and does not follow coins that move later.
    [[nodiscard]] std::vector<engine::Vec2> coinPlaces() const {
        std::vector<engine::Vec2> places;
        for (const Coin* coin : coins()) {
            places.push_back(coinAt(coin));
        }
        return places;
    }
    [[nodiscard]] int collected() const {
        int n = 0;
        for (const Coin* coin : coins()) {
            n += coin->collected ? 1 : 0;
        }
        return n;
    }
    // Counts over the trace of the whole run, so an expected count of 1 holds only when the
    // harness was started afresh for the round.
    [[nodiscard]] int createdSteps(int flow) const {
        int n = 0;
        for (const TraceRecord& record : harness_->trace().recordsOf("activity")) {
            // The comparisons bind tighter than the ?:, so a record adds 1 only when both its
            // operation and its flow match.
            n += record.field("op")->textOr("") == "create" && record.field("flow")->intOr(0) == flow ? 1 : 0;
        }
        return n;
    }
};

// Six games by two routes make twelve rounds, each on its own harness.
TEST_F(CoinCollectingStepTest, EveryMemberIsWonByDraggingOverItsCoins) {
    for (const std::string& name : collectors()) {
        for (const bool byThumbnail : {false, true}) {
            SCOPED_TRACE(name + (byThumbnail ? " by its thumbnail" : " by the flow"));
            open(name, byThumbnail);
            // A few frames into the lead-in the coins already exist and have their places, but
            // their container is still hidden.
            harness_->stepFrames(3);
            EXPECT_FALSE(coinGame()->getCoinSpritesContainer()->isVisible());
            // The layout outlives the activity.
            const CoinCollectingStep::Layout& row = layout();
            const std::vector<engine::Vec2> places = coinPlaces();
            ASSERT_EQ(places.size(), row.coins.size());

            // The limit adds up the lead-in as far as the start time, the tail of the clip behind
            // it and two seconds to spare.
            ASSERT_TRUE(runUntil([&] { return activity_->hasActivityStarted(); },
                                 activity_->getStartTime() + kClipTail + 2.0));
            EXPECT_TRUE(coinGame()->getCoinSpritesContainer()->isVisible());
            EXPECT_EQ(timesPlayed(row.voiceLine), 1);
            EXPECT_EQ(music(), CoinGenericActivity::MUSIC_LOOP);
            runFor(0.5);
            EXPECT_EQ(playHead()->getDisplayMode(), PlayHead::PLAYHEAD_MODE_HIDDEN);
            EXPECT_EQ(coinPlaces(), places) << "the coins lie where they were set up";

            dragThrough(places);
            EXPECT_EQ(collected(), static_cast<int>(places.size()));
            // dragThrough ends by lifting the finger, so the completion second is measured from
            // here.
            const double released = harness_->time();
            ASSERT_TRUE(runUntil([&] { return movedOn(); }, 2.0));
            // The bounds let the finish come between 0.95 and 1.1 s after the release, which is
            // three frames early or six frames late at 60 a second.
            EXPECT_GE(harness_->time() - released, 1.0 - 0.05);
            EXPECT_LE(harness_->time() - released, 1.0 + 0.1);
            // episodeRow still describes the game just won, so its nextFlow is the step the
            // controller should be on now.
            EXPECT_EQ(currentClass(), EpisodeTable::classNameForFlow(episodeRow().nextFlow));
            EXPECT_EQ(playHead()->getCurrentIndex(), episodeRow().marker);
            runFor(0.5);
            EXPECT_EQ(playHead()->getDisplayMode(), PlayHead::PLAYHEAD_MODE_COMPACT);
            // A finish reported again during the last half second would have created the next step
            // a second time and made this 2.
            EXPECT_EQ(createdSteps(episodeRow().nextFlow), 1) << "the finish is answered once";
            startHarness(fullPack());
        }
    }
}

TEST_F(CoinCollectingStepTest, ADragPilesTheCoinsUpLeftOfTheFingerAndOneReleaseTakesThemAll) {
    openGame("Activity23");
    const float s = Utils::getScaleFactor();
    const std::vector<engine::Vec2> at = coinPlaces();
    // The upper coin, the lower right one, then the lower left one.
    const std::vector<engine::Vec2> path = {at[0], at[2], at[1]};
    harness_->touchDown(path[0].x, path[0].y);
    for (std::size_t leg = 1; leg < path.size(); ++leg) {
        // Eight moves a leg with a frame before each: k / 8 runs from 0.125 to 1, so the finger
        // glides over the coins and its last move lands on the next one.
        for (int k = 1; k <= 8; ++k) {
            harness_->stepFrames(1);
            const engine::Vec2 p =
                path[leg - 1] + (path[leg] - path[leg - 1]) * (static_cast<float>(k) / 8.0f);
            harness_->touchMove(p.x, p.y);
        }
    }
    const engine::Vec2 finger = path.back();
    // Indexes into coins() in the order the path meets them: the coin at index 2 is the second to
    // be picked up, so its rank is 1.
    const std::vector<std::size_t> order = {0, 2, 1};
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
        const Coin* coin = coins()[order[rank]];
        SCOPED_TRACE("coin picked up as number " + std::to_string(rank + 1));
        EXPECT_TRUE(coin->grabbed);
        EXPECT_FALSE(coin->collected);
        // Ranks 0, 1 and 2 give paddings of 0, 20 / s and 40 / s and z orders of 50, 49 and 48, so
        // a coin picked up earlier lies above the later ones. With s at 0.5 the paddings would be
        // 0, 40 and 80.
        EXPECT_FLOAT_EQ(coin->xPadding, static_cast<float>(rank) * 20.0f / s);
        EXPECT_EQ(coin->coinSprite->getLocalZOrder(), 50 - static_cast<int>(rank));
        const engine::Vec2 drawn = coinAt(coin);
        // The padding moves a coin to the left only; its height is the finger's.
        EXPECT_NEAR(drawn.x, finger.x - coin->xPadding, 0.01);
        EXPECT_NEAR(drawn.y, finger.y, 0.01);
    }
    EXPECT_EQ(timesPlayed(CoinGenericActivity::GRAB_SOUND), 3) << "once per coin, on its first grab";

    // Anywhere: the pile goes with the finger.
    harness_->touchUp(40.0f, 40.0f);
    harness_->stepFrames(1);
    EXPECT_EQ(collected(), 3);
    EXPECT_EQ(timesPlayed(CoinGenericActivity::DISAPPEAR_SOUND), 3);
    EXPECT_EQ(sounding().count(CoinGenericActivity::DISAPPEAR_SOUND), 1u) << "one disappear sound is heard";
    ASSERT_TRUE(runUntil([&] { return movedOn(); }, 1.5));
}

TEST_F(CoinCollectingStepTest, ATapTakesOneCoinAndALaterDragFansOutFromThePileSoFar) {
    openGame("Activity4");
    const float s = Utils::getScaleFactor();
    const std::vector<engine::Vec2> at = coinPlaces();
    tap(at[2]);
    EXPECT_TRUE(coins()[2]->collected);
    EXPECT_FALSE(coins()[2]->grabbed) << "a tap collects without picking up";
    EXPECT_EQ(collected(), 1);
    EXPECT_EQ(timesPlayed(CoinGenericActivity::GRAB_SOUND), 0);

    // A tap between the coins takes nothing.
    tap((at[0] + at[1]) * 0.5f);
    EXPECT_EQ(collected(), 1);

    // The tapped coin was never grabbed, so it takes no place in the fan and this coin gets rank
    // 0. The next drag finds one coin grabbed before it, hence 1 * 20 / s and a z order of 50 - 1
    // = 49.
    dragThrough({at[0], at[0] + engine::Vec2(30.0f, 0.0f)});
    EXPECT_FLOAT_EQ(coins()[0]->xPadding, 0.0f);
    dragThrough({at[1], at[1] + engine::Vec2(0.0f, 30.0f)});
    EXPECT_FLOAT_EQ(coins()[1]->xPadding, 20.0f / s) << "the coin grabbed in the first drag still counts";
    EXPECT_EQ(coins()[1]->coinSprite->getLocalZOrder(), 49);
    EXPECT_EQ(collected(), 3);
    EXPECT_FALSE(movedOn());
    // Three coins are in by a tap and two drags; the fourth by a tap shows that the two ways add
    // up to one win.
    tap(at[3]);
    ASSERT_TRUE(runUntil([&] { return movedOn(); }, 1.5));
}

TEST_F(CoinCollectingStepTest, TheCoinsLieAtTheirDesignPointsOverTheScaleFactor) {
    struct Screen {
        int width;
        int height;
    };
    for (const Screen screen : {Screen{852, 479}, Screen{1280, 720}, Screen{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        // Assigning the new harness directly would build it while the old one is still alive; the
        // reset ends the old run first.
        harness_.reset();
        SimSettings settings;
        settings.assetPackDirectory = fullPack();
        settings.screenWidth = screen.width;
        settings.screenHeight = screen.height;
        harness_ = std::make_unique<RunHarness>(settings);
        openGame("Activity4");
        const float s = Utils::getScaleFactor();
        // The factor is 1 at height 479, about 0.665 at 720 and about 0.444 at 1080. Places are
        // divided by it, so a design x of 100 is drawn near 150 on the 720 screen and near 225 on
        // the 1080 one.
        EXPECT_FLOAT_EQ(s, 479.0f / static_cast<float>(screen.height));
        for (std::size_t i = 0; i < coins().size(); ++i) {
            const engine::Vec2 drawn = coinAt(coins()[i]);
            // The pictures are a fraction of a point wider than the screen.
            EXPECT_NEAR(drawn.x, layout().coins[i].x / s, 1.0) << "coin " << i;
            EXPECT_NEAR(drawn.y, layout().coins[i].y / s, 1.0) << "coin " << i;
        }
        dragThrough(coinPlaces());
        ASSERT_TRUE(runUntil([&] { return movedOn(); }, 1.5));
    }
}

TEST_F(CoinCollectingStepTest, TheReminderPlaysAt14And28SecondsAndNeverAgain) {
    openGame("Activity11");
    // The voice line sounds as the game starts, so its first start is the zero the reminders are
    // measured from.
    const double started = startsOf(layout().voiceLine).front();
    // A third reminder at the same interval would come at 42 s, so 45 s is long enough to show
    // that there is none.
    runFor(45.0);
    const std::vector<double> reminders = startsOf(CoinGenericActivity::REMINDER_SOUND);
    ASSERT_EQ(reminders.size(), 2u);
    EXPECT_NEAR(reminders[0] - started, 14.0, 0.05);
    EXPECT_NEAR(reminders[1] - started, 28.0, 0.05);
    EXPECT_EQ(coinGame()->getReminderCount(), 2);
}

TEST_F(CoinCollectingStepTest, GrabbingACoinCutsTheReminderShort) {
    openGame("Activity4");
    // Half a second past the first reminder, while it can still be heard.
    runFor(14.5);
    ASSERT_EQ(timesPlayed(CoinGenericActivity::REMINDER_SOUND), 1);
    ASSERT_EQ(sounding().count(CoinGenericActivity::REMINDER_SOUND), 1u);
    const engine::Vec2 at = coinAt(coins()[0]);
    dragThrough({at, at + engine::Vec2(10.0f, 0.0f)});
    EXPECT_EQ(sounding().count(CoinGenericActivity::REMINDER_SOUND), 0u);
    // The countdown goes on whatever the child does.
    runFor(14.0);
    // 14.5 s before the drag and 14 s after it reach past 28 s, when the second reminder is due.
    EXPECT_EQ(timesPlayed(CoinGenericActivity::REMINDER_SOUND), 2);
}

TEST_F(CoinCollectingStepTest, TheLastCoinEndsTheMusicAndTheGameOneSecondLater) {
    openGame("Activity6");
    const std::vector<engine::Vec2> at = coinPlaces();
    tap(at[0]);
    tap(at[1]);
    const double released = harness_->time();
    // Stopping at 0.9 s shows that both the game and its music last until the end of the
    // completion second; the wait below then allows up to 1.2 s.
    runFor(0.9);
    EXPECT_FALSE(movedOn());
    EXPECT_EQ(music(), CoinGenericActivity::MUSIC_LOOP);
    ASSERT_TRUE(runUntil([&] { return movedOn(); }, 0.3));
    EXPECT_NEAR(harness_->time() - released, 1.0, 0.1);
    EXPECT_EQ(music(), "");
}

TEST_F(CoinCollectingStepTest, APausedFlagStopsTheTouchesOfThreeMembersOnly) {
    for (const std::string& name : collectors()) {
        SCOPED_TRACE(name);
        openGame(name);
        // As the way to the background leaves it, without the cover that
        // keeps touches from the activity.
        activity_->endActivity();
        const engine::Vec2 at = coinAt(coins()[0]);
        dragThrough({at, at + engine::Vec2(20.0f, 0.0f)});
        // The expected value comes from the member's own layout: where touchesWhilePaused is set
        // the drag still collects the coin, elsewhere it must leave it alone.
        EXPECT_EQ(coins()[0]->collected, layout().touchesWhilePaused);
        EXPECT_FALSE(movedOn()) << "a paused activity does not finish";

        activity_->beginActivity();
        // Only members with beginClearsPause drop the pause flag on the restart.
        EXPECT_EQ(activity_->isActivityPaused(), !layout().beginClearsPause);
        EXPECT_FALSE(coins()[0]->collected) << "the restart puts every coin back";
        // The others are still paused at this point and could not finish, so every member is
        // resumed before the winning drag.
        activity_->resumeActivity();
        dragThrough(coinPlaces());
        ASSERT_TRUE(runUntil([&] { return movedOn(); }, 1.5));
        startHarness(fullPack());
    }
}

TEST_F(CoinCollectingStepTest, AReturnFromTheBackgroundStartsTheGameAgain) {
    for (const std::string& name : collectors()) {
        SCOPED_TRACE(name);
        openGame(name);
        // Taken before the first tap, as the places the coins must be back at after the restart.
        const std::vector<engine::Vec2> at = coinPlaces();
        tap(at[0]);
        ASSERT_TRUE(coins()[0]->collected);
        runFor(5.0);

        backgroundAndReturn();
        const double back = harness_->time();
        EXPECT_FALSE(activity_->isActivityPaused());
        for (std::size_t i = 0; i < coins().size(); ++i) {
            const Coin* coin = coins()[i];
            EXPECT_FALSE(coin->collected || coin->grabbed) << "coin " << i;
            EXPECT_EQ(coinAt(coin), at[i]) << "coin " << i;
            // Exactly one action: a restart that put a new spin on top of the old one would show
            // 2.
            EXPECT_EQ(coin->coinSprite->getNumberOfRunningActions(), 1u) << "coin " << i << " spins";
        }
        EXPECT_EQ(music(), CoinGenericActivity::MUSIC_LOOP);
        // The first playing was at the start of the game; only members with beginRepeatsVoice add
        // a second on the return.
        EXPECT_EQ(timesPlayed(layout().voiceLine), layout().beginRepeatsVoice ? 2 : 1);
        runFor(14.0);
        const std::vector<double> reminders = startsOf(CoinGenericActivity::REMINDER_SOUND);
        ASSERT_FALSE(reminders.empty());
        EXPECT_GT(reminders.back(), back) << "the countdown starts again";

        dragThrough(coinPlaces());
        ASSERT_TRUE(runUntil([&] { return movedOn(); }, 1.5));
        startHarness(fullPack());
    }
}

TEST_F(CoinCollectingStepTest, NoReminderPlaysBehindThePauseCover) {
    openGame("Activity4");
    // The first reminder is due 14 s after the start: leave 12 s in, so that
    // it would fall inside the cover.
    runFor(12.0);
    ASSERT_EQ(timesPlayed(CoinGenericActivity::REMINDER_SOUND), 0);
    harness_->background();
    harness_->stepFrames(2);
    harness_->foreground();
    ASSERT_TRUE(runUntil([&] { return controller()->view().restore.pauseCover == nullptr; }, 6.0));
    // The restarted countdown is measured from the moment the cover is gone, not from the return
    // to the foreground.
    const double uncovered = harness_->time();
    EXPECT_EQ(timesPlayed(CoinGenericActivity::REMINDER_SOUND), 0)
        << "nothing of the game sounds under the cover";
    // 15 s holds the reminder due at 14 s but not the next at 28 s. One left over from the first
    // countdown, with 14 - 12 = 2 s to go, would make the count 2.
    runFor(15.0);
    const std::vector<double> reminders = startsOf(CoinGenericActivity::REMINDER_SOUND);
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_NEAR(reminders[0] - uncovered, 14.0, 0.1) << "the restarted game's own reminder";
}

TEST_F(CoinCollectingStepTest, AGameWonJustBeforeTheBackgroundEndsOnceTheCoverIsGone) {
    // Members that restart quietly and members that repeat their voice line.
    for (const char* name : {"Activity4", "Activity20"}) {
        SCOPED_TRACE(name);
        openGame(name);
        dragThrough(coinPlaces());
        ASSERT_EQ(collected(), static_cast<int>(coins().size()));
        // Inside the completion second.
        ASSERT_FALSE(movedOn());
        // Kept for comparison after the return: a restart would show in members that repeat their
        // voice line.
        const int voices = timesPlayed(layout().voiceLine);
        harness_->background();
        harness_->stepFrames(2);
        harness_->foreground();
        ASSERT_TRUE(runUntil([&] { return controller()->view().restore.pauseCover == nullptr; }, 6.0));
        // A finish answered under the cover would already show here. The wait that follows is
        // counted in frames, the settle frames and three to spare, turned into seconds at 60 a
        // second.
        EXPECT_FALSE(movedOn()) << "not under the cover";
        // The controller holds the activity's update for its settle frames.
        ASSERT_TRUE(runUntil([&] { return movedOn(); }, (ActivityController::SETTLE_FRAMES + 3) / 60.0))
            << "the first update after the cover";
        EXPECT_EQ(currentClass(), EpisodeTable::classNameForFlow(episodeRow().nextFlow));
        EXPECT_EQ(playHead()->getCurrentIndex(), episodeRow().marker);
        EXPECT_EQ(timesPlayed(layout().voiceLine), voices) << "a won game is not started again";
        startHarness(fullPack());
    }
}

TEST_F(CoinCollectingStepTest, ABackgroundDuringTheLeadInKeepsItsPositionAndTheGameFollows) {
    open("Activity11", false);
    // Past the start time: this member does not cap the restore position.
    ASSERT_TRUE(runUntil([&] { return position() >= 5800; }, 8.0));
    backgroundAndReturn();
    EXPECT_FALSE(activity_->hasActivityStarted());
    const std::vector<SimHostCall> seeks = harness_->host().callsTo("seekVideoTo");
    // The last seek is the one made for the return. Positions are in milliseconds, so 5700 leaves
    // 100 ms of slack below the 5800 reached before leaving, and a missing argument reads as -1
    // and fails.
    ASSERT_FALSE(seeks.empty());
    EXPECT_GE(seeks.back().args.at(1).intOr(-1), 5700) << "sought back to where it stood, not to 5 s";
    EXPECT_NE(player()->getPlayerState(), VIDEO_PLAYING) << "a restored lead-in waits for the child";
    const engine::Vec2 at = coinAt(coins()[0]);
    tap(at);
    EXPECT_FALSE(coins()[0]->collected) << "no touch counts before the game";

    // Stands for the child pressing resume on the playhead, which lets the lead-in run on to the
    // start of the game.
    controller()->doActionPlayHead(PlayHead::PLAYHEAD_RESUME);
    ASSERT_TRUE(runUntil([&] { return activity_->hasActivityStarted(); }, 3.0));
    dragThrough(coinPlaces());
    ASSERT_TRUE(runUntil([&] { return movedOn(); }, 1.5));
}

TEST_F(CoinCollectingStepTest, TouchesBeforeTheGameTwoFingersAndTiltsAreHarmless) {
    open("Activity20", true);
    const std::vector<engine::Vec2> at = coinPlaces();
    // Still in the lead-in: neither the drag nor the tap may collect a coin or make the grab
    // sound.
    dragThrough(at);
    tap(at[1]);
    EXPECT_EQ(collected(), 0);
    EXPECT_EQ(timesPlayed(CoinGenericActivity::GRAB_SOUND), 0);
    ASSERT_TRUE(runUntil([&] { return activity_->hasActivityStarted(); }, kClipTail + 2.0));

    // One finger holds the first coin while a second one takes the other and
    // lifts: the pile is the game's, not the finger's.
    fingerDown(0, at[0]);
    harness_->stepFrames(1);
    // The small move after the touch makes it a drag, so the first coin is grabbed and not merely
    // tapped.
    fingerMove(0, at[0] + engine::Vec2(5.0f, 0.0f));
    fingerDown(1, at[1]);
    harness_->stepFrames(1);
    fingerMove(1, at[1] + engine::Vec2(5.0f, 5.0f));
    harness_->stepFrames(1);
    fingerUp(1, at[1]);
    // Lifting the second finger released both coins, although the first finger is still down.
    EXPECT_EQ(collected(), 2);
    // The first finger moves on and lifts with nothing left to hold, which must not upset the win
    // already under way.
    fingerMove(0, engine::Vec2(100.0f, 100.0f));
    fingerUp(0, engine::Vec2(100.0f, 100.0f));
    // The coin games take no tilt, however wild.
    harness_->tilt(1e30, -1e30, std::nan(""));
    // The completion second has been running since the second finger lifted, and neither the late
    // release nor the tilt may stop it.
    ASSERT_TRUE(runUntil([&] { return movedOn(); }, 1.5));
}

}  // namespace
}  // namespace cointest
