// The water-cannon game on the simulated host, through the real controller:
// the start after the lead-in, dragging the cannon, the rules of a hit, the
// three hits and the finish, the background and return, and input or art
// that is not what the game expects.

#include "engine/event/EventDispatcher.h"
#include "engine/res/SpriteFrameCache.h"
#include "tests/system/activities/touch/CannonTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

using cannontest::CannonFactory;
using cannontest::CannonScenario;
using cannontest::hitLineFile;
using cannontest::kFlowAfter;
using cannontest::kLeadInSeconds;
using cannontest::sputterFile;

// The video step after the game has the next thumbnail.
constexpr int kThumbAfter = cannontest::kThumbCannon + 1;

// Checked one by one against the sprite frame cache once the finished game is gone. A sheet the
// game loads but that isn't listed here could stay in memory without any test noticing.
constexpr const char* kAllSheets[] = {
    Activity7::POBBIN_SHEET,       Activity7::CANNON_SHEET,      Activity7::GRIMBLE_RIGHT_SHEET,
    Activity7::GRIMBLE_LEFT_SHEET, Activity7::GRIMBLE_HIT_SHEET, Activity7::FLOM_RIGHT_SHEET,
    Activity7::FLOM_LEFT_SHEET,    Activity7::FLOM_HIT_SHEET,    Activity7::WATER_DOWN_SHEET,
    Activity7::WATER_HIT_SHEET,
};

// Sprite positions come back in the sprite's own units, while the game's constants are design
// points. The helpers below multiply by scale() so both can be compared, and values written to a
// sprite must be divided by scale() first. Such round trips are why positions are compared within
// 0.01 and not exactly.
class Activity7Test : public CannonScenario {
protected:
    [[nodiscard]] static float cannonDesignX() {
        return game()->getCannon()->getSpritePosition().x * scale();
    }
    [[nodiscard]] static float waterDesignX() { return game()->getWater()->getSpritePosition().x * scale(); }
    // Looks at what is sounding now, not at what was ever started, so it tells whether a loop or a
    // line outlived the game. Both prefixes have to cover the game's sounds for a false result to
    // mean silence.
    [[nodiscard]] bool anyOfOursSounding() const {
        for (const std::string& file : liveSounds()) {
            // rfind with position 0 can match only at the very start of the name, which makes it a
            // prefix test that doesn't search the rest of the string.
            if (file.rfind("07 - ", 0) == 0 || file.rfind("KRV_CHNL_07", 0) == 0) {
                return true;
            }
        }
        return false;
    }
    // The game at its start: everyone in place, the first step under way.
    static void expectFreshGame() {
        // Call this while the first step is still under way, within a frame or so of the start or
        // of the return from the background. Once the pair takes its next step, the step count and
        // the captain's x no longer match.
        Activity7* activity = game();
        const float s = scale();
        EXPECT_EQ(activity->getHitCount(), 0);
        EXPECT_EQ(activity->getDirection(), Activity7::DIRECTION_RIGHT);
        // The step under way is already counted, hence one more than the initial value.
        EXPECT_EQ(activity->getStepCount(), Activity7::INITIAL_STEP_COUNT + 1);
        EXPECT_FALSE(activity->isJustHit());
        EXPECT_FALSE(activity->isWaterHitAllowed());
        EXPECT_TRUE(activity->getBackground()->isVisible());
        EXPECT_TRUE(activity->getPobbinStand()->playingAnimation());
        EXPECT_TRUE(activity->getCannon()->isSpriteVisible());
        // The cannon starts on its last frame, aimed fully right. The drag cases rely on this: a
        // drag that ends on the same frame makes no click.
        EXPECT_EQ(activity->getCannon()->getCurrentFrameNo(), Activity7::CANNON_FRAMES - 1);
        EXPECT_NEAR(cannonDesignX(), Activity7::CANNON_X, 0.01f);
        EXPECT_TRUE(activity->getWaterParticle()->isVisible());
        EXPECT_NEAR(activity->getNozzleDesignX(), Activity7::WATER_X, 0.01f);
        EXPECT_TRUE(activity->getGrimble()->isSpriteVisible());
        EXPECT_TRUE(activity->getFlom()->isSpriteVisible());
        EXPECT_TRUE(activity->getFlom()->playingAnimation());
        EXPECT_FALSE(activity->getWater()->isSpriteVisible());
        EXPECT_NEAR(activity->getGrimbleDesignX(), Activity7::GRIMBLE_X, 0.01f);
        EXPECT_NEAR(activity->getGrimble()->getSpritePosition().y * s, Activity7::GRIMBLE_Y, 0.01f);
        EXPECT_NEAR(activity->getFlom()->getSpritePosition().x * s, Activity7::FLOM_X, 0.01f);
        EXPECT_NEAR(activity->getFlom()->getSpritePosition().y * s, Activity7::FLOM_Y, 0.01f);
    }
};

// --- reached by the flow and by the thumbnail, won, finished ----------------------

TEST_F(Activity7Test, ReachedByTheFlowTheCannonWaitsForTheEndOfTheLeadIn) {
    startByFlow();
    Activity7* activity = game();
    EXPECT_FALSE(activity->getBackground()->isVisible());

    // A drag over the hidden cannon during the clip does nothing.
    harness_->runFor(5.0);
    grabCannon();
    harness_->stepFrames(1);
    slideTo(340.0f);
    harness_->stepFrames(1);
    release();
    EXPECT_FALSE(activity->isDragging());
    EXPECT_NEAR(cannonDesignX(), Activity7::CANNON_X, 0.01f);
    EXPECT_TRUE(starts(Activity7::CANNON_MOVE).empty());

    ASSERT_TRUE(runUntilStarted());
    // Only a lower bound: starting later would pass, but a game that began early in the clip would
    // fail here.
    EXPECT_GE(harness_->time(), kLeadInSeconds - 6.0) << "the game waits for the whole clip";
    harness_->runFor(1.0);
    EXPECT_EQ(playHead()->getDisplayMode(), PlayHead::PLAYHEAD_MODE_HIDDEN);
    EXPECT_EQ(music(), Activity7::WATER_LOOP);
    EXPECT_EQ(starts(Activity7::VOICE_LINE).size(), 1u);

    grabCannon();
    ASSERT_TRUE(soakUntil(Activity7::HITS_TO_WIN, 60.0));
    release();
    ASSERT_TRUE(runUntilGone(activity, Activity7::FINISH_DELAY + 1.0));
    // After runUntilGone the old pointer is no longer used. The factory's last request and the new
    // current screen show where the flow went.
    EXPECT_EQ(CannonFactory::last->requests.back(), "flow " + std::to_string(kFlowAfter));
    EXPECT_EQ(current()->getClassName(), std::string("Activity8_1"));
}

TEST_F(Activity7Test, ByTheThumbnailThreeHitsDropBothAndTheStepEndsThreeSecondsAfterTheLast) {
    startByThumbnail();
    ASSERT_TRUE(runUntilStarted());
    harness_->stepFrames(1);
    expectFreshGame();

    Activity7* activity = game();
    grabCannon();
    std::vector<double> hitTimes;
    for (int hit = 1; hit <= Activity7::HITS_TO_WIN; ++hit) {
        // The count is raised one hit at a time, so the splash, the hit animation and the spoken
        // line can be checked right after each hit, before the next step replaces them.
        ASSERT_TRUE(soakUntil(hit, 30.0)) << "hit " << hit;
        hitTimes.push_back(harness_->time());
        EXPECT_TRUE(activity->getWater()->isSpriteVisible()) << "the splash shows";
        EXPECT_EQ(activity->getGrimble()->getCurrentAnimNo(), Activity7::HIT_ANIMATION);
        ASSERT_EQ(starts(hitLineFile(hit)).size(), 1u) << hitLineFile(hit);
    }
    // Which sputter file goes with a hit isn't fixed here, so the starts of all of them are
    // summed. Three hits must give three starts in total, in whatever mix.
    int sputters = 0;
    for (int n = 1; n <= Activity7::SPUTTER_COUNT; ++n) {
        sputters += static_cast<int>(starts(sputterFile(n)).size());
    }
    EXPECT_EQ(sputters, Activity7::HITS_TO_WIN);

    // Ending: the finger's moves are ignored, both fall.
    const double third = hitTimes.back();
    // Read before the finger moves. The exact comparison further down works because an ignored
    // move must leave the position untouched, not merely close.
    const float cannonBefore = cannonDesignX();
    slideTo(Activity7::CANNON_MIN_X);
    harness_->stepFrames(1);
    release();
    EXPECT_FLOAT_EQ(cannonDesignX(), cannonBefore) << "touches after the third hit are ignored";
    harness_->runFor(Activity7::DROP_SECONDS + 0.1);
    // Design y grows upward, so a fall is a subtraction. The extra 0.1 seconds lets the drop end,
    // and half a point of slack covers its last frame.
    EXPECT_NEAR(activity->getGrimble()->getSpritePosition().y * scale(),
                Activity7::GRIMBLE_Y - Activity7::GRIMBLE_DROP, 0.5f);
    EXPECT_NEAR(activity->getFlom()->getSpritePosition().y * scale(),
                Activity7::FLOM_Y - Activity7::FLOM_DROP, 0.5f);

    ASSERT_TRUE(harness_->runUntil([this] { return !starts(Activity7::FINAL_LINE).empty(); }, 2.0));
    // Both delays are measured from the third hit, not from each other: the closing line here, and
    // the finish below. The 0.05 allows for the hit and the start being seen on whole frames.
    EXPECT_NEAR(starts(Activity7::FINAL_LINE)[0] - third, Activity7::FINAL_LINE_DELAY, 0.05);
    EXPECT_EQ(current(), activity);

    ASSERT_TRUE(runUntilGone(activity, 2.0));
    EXPECT_NEAR(harness_->time() - third, Activity7::FINISH_DELAY, 0.05);
    EXPECT_EQ(CannonFactory::last->requests.back(), "flow " + std::to_string(kFlowAfter));
    EXPECT_EQ(playHead()->getCurrentIndex(), 7);
    harness_->runFor(1.0);
    EXPECT_EQ(playHead()->getDisplayMode(), PlayHead::PLAYHEAD_MODE_COMPACT);
    // Counted again a second after the change of screen, so a repeat of the line during the finish
    // would show up as a second start.
    EXPECT_EQ(starts(Activity7::FINAL_LINE).size(), 1u);

    // Once the next clip shows frames the game is deleted: its sheets and its
    // sounds go with it.
    ASSERT_TRUE(harness_->runUntil([] { return !controller()->view().previousScreenPending; }, 3.0));
    // The old screen is kept until the next clip has a picture, so the cache can't be checked
    // right after the finish. Two more frames let the deletion happen once the pending flag
    // clears.
    harness_->stepFrames(2);
    for (const char* sheet : kAllSheets) {
        EXPECT_FALSE(engine::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(sheet)) << sheet;
    }
    EXPECT_FALSE(anyOfOursSounding());
    // With all its art the game never asks for a frame it lacks.
    EXPECT_FALSE(logs_.contains("not played"));
    EXPECT_FALSE(logs_.contains("out of range"));
}

// --- the cannon ------------------------------------------------------------------

TEST_F(Activity7Test, OnlyATouchThatBeginsOverTheCannonDragsIt) {
    startGame();
    Activity7* activity = game();
    // Beside the band over the cannon, then over the cannon itself.
    const engine::Vec2 cannon = onCannon();
    // Half the cannon's width plus five design points, divided by scale() to match the touch
    // coordinates: the finger lands just outside the left edge. It then moves across the cannon,
    // which must not pick it up, because the choice is made when the touch begins.
    const float beside = cannon.x - (cannontest::kCannonWidth * 0.5f + 5.0f) / scale();
    harness_->touchDown(beside, cannon.y);
    harness_->stepFrames(1);
    harness_->touchMove(cannon.x, cannon.y);
    harness_->stepFrames(1);
    harness_->touchMove(screenAt(350.0f, 0.0f).x, cannon.y);
    harness_->stepFrames(1);
    EXPECT_FALSE(activity->isDragging());
    EXPECT_NEAR(cannonDesignX(), Activity7::CANNON_X, 0.01f);
    // The hit window opens when the cannon moves. A touch that didn't take hold moved nothing, so
    // it stays shut.
    EXPECT_FALSE(activity->isWaterHitAllowed());
    harness_->touchUp(screenAt(350.0f, 0.0f).x, cannon.y);

    // High above the cannon is still in its band.
    const engine::Vec2 high = screenAt(Activity7::CANNON_X, 470.0f);
    harness_->touchDown(high.x, high.y);
    // No frame is stepped between the touch and the check: the grab and the release take effect
    // inside the touch call itself.
    EXPECT_TRUE(activity->isDragging());
    harness_->touchUp(high.x, high.y);
    EXPECT_FALSE(activity->isDragging());
}

struct DragCase {
    const char* name;
    // Where the finger goes, in design x.
    float to;
    // The expected result: where the cannon ends up after clamping to its travel, and the aim
    // frame it shows there, from 0 at far left to 28 at far right.
    float cannonX;
    int frame;
};

// GoogleTest finds this through the argument's type and prints the case name in its messages.
// Without it, a failure would show the struct as raw bytes.
void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

// Parameterised tests need a suite of their own, since GoogleTest doesn't allow TEST_F and TEST_P
// to share one. The fixture still inherits every helper of the plain tests.
class Activity7DragTest : public Activity7Test, public ::testing::WithParamInterface<DragCase> {};

TEST_P(Activity7DragTest, TheCannonFollowsTheFingerWithinItsTravelAndTurnsItsAim) {
    const DragCase& c = GetParam();
    startGame();
    Activity7* activity = game();
    grabCannon();
    harness_->stepFrames(1);
    slideTo(c.to);
    harness_->stepFrames(1);
    EXPECT_NEAR(cannonDesignX(), c.cannonX, 0.01f);
    EXPECT_EQ(activity->getCannon()->getCurrentFrameNo(), c.frame);
    // The nozzle swings as the cannon turns: each frame away from the middle aim moves it by
    // NOZZLE_SWING. At frame 0 it is therefore MIDDLE_AIM_FRAME swings to one side of the cannon's
    // own x, and at the middle frame it sits exactly on it.
    const float nozzle =
        c.cannonX + static_cast<float>(c.frame - Activity7::MIDDLE_AIM_FRAME) * Activity7::NOZZLE_SWING;
    EXPECT_NEAR(activity->getNozzleDesignX(), nozzle, 0.01f);
    EXPECT_NEAR(waterDesignX(), nozzle, 0.01f) << "the stream waits where the spray is";
    EXPECT_TRUE(activity->isWaterHitAllowed());
    // One click per move that turned the aim; the one before is cut off.
    const std::size_t clicks = starts(Activity7::CANNON_MOVE).size();
    // The cannon starts on frame 28. A drag to 403 takes it to frame 15 in one move, so one click;
    // a drag to 800 or 470 leaves it on 28, so none.
    EXPECT_EQ(clicks, c.frame == Activity7::CANNON_FRAMES - 1 ? 0u : 1u);
    int clicking = 0;
    for (const std::string& file : liveSounds()) {
        clicking += file == Activity7::CANNON_MOVE ? 1 : 0;
    }
    EXPECT_LE(clicking, 1);
    release();
}

// Position and aim reach their limits at different points. 800 and 100 are clamped to the ends of
// the travel, while 332.5 and 470 keep their own x yet already show the end frames 0 and 28.
INSTANTIATE_TEST_SUITE_P(
    Drags, Activity7DragTest,
    ::testing::Values(DragCase{"FarRightPinsAtTheRightEnd", 800.0f, Activity7::CANNON_MAX_X, 28},
                      DragCase{"FarLeftPinsAtTheLeftEnd", 100.0f, Activity7::CANNON_MIN_X, 0},
                      DragCase{"TheMiddle", 403.0f, 403.0f, 15},
                      DragCase{"JustShortOfTheLeftEnd", 332.5f, 332.5f, 0},
                      DragCase{"NearTheRightEndAimsFullyRight", 470.0f, 470.0f, 28}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

// --- the rules of a hit ----------------------------------------------------------

struct RangeCase {
    const char* name;
    // The captain's distance from the spray when his step ends, design points.
    float offset;
    // Whether the step that ends at this offset must count as a hit.
    bool hit;
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class Activity7RangeTest : public Activity7Test, public ::testing::WithParamInterface<RangeCase> {};

// Drives the distance rule directly: instead of steering the spray under the captain, it puts the
// captain at a chosen offset from the spray.
TEST_P(Activity7RangeTest, TheCaptainWithinFiftyOfTheSprayIsHit) {
    const RangeCase& c = GetParam();
    startGame();
    Activity7* activity = game();
    grabCannon();
    // The first step is under way: the cannon moves, the captain stands where
    // the case puts him when it ends.
    slideTo(400.0f);
    // Done after the slide, because the nozzle moves with the cannon and the offset must be taken
    // from its final place. The slide has also opened the hit window, so distance alone decides
    // the result.
    activity->getGrimble()->setSpritePositionX((activity->getNozzleDesignX() + c.offset) / scale());
    // Long enough for the step under way to end, and short enough that the one-second window since
    // the slide is still open at that moment.
    harness_->runFor(0.8);
    EXPECT_EQ(activity->getHitCount(), c.hit ? 1 : 0);
    EXPECT_EQ(activity->isJustHit(), c.hit);
    release();
}

// The limit is inclusive on both sides: exactly 50 away is a hit, 50.1 is not. Changing the
// comparison to a strict one would fail the two cases at 50.
INSTANTIATE_TEST_SUITE_P(Ranges, Activity7RangeTest,
                         ::testing::Values(RangeCase{"UnderTheSpray", 0.0f, true},
                                           RangeCase{"FiftyToTheLeft", -50.0f, true},
                                           RangeCase{"FiftyToTheRight", 50.0f, true},
                                           RangeCase{"JustPastFiftyToTheLeft", -50.1f, false},
                                           RangeCase{"JustPastFiftyToTheRight", 50.1f, false}),
                         [](const ::testing::TestParamInfo<RangeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Activity7Test, AStepThatEndsMoreThanASecondAfterTheCannonLastMovedNeverScores) {
    startGame();
    Activity7* activity = game();
    grabCannon();
    // Holding the cannon without moving it isn't enough: the window opens on a move, not on a
    // grab.
    ASSERT_TRUE(runUntilStepEnds());
    EXPECT_EQ(activity->getHitCount(), 0) << "no move, no hit";

    // The pause between steps: the spray goes under the captain at once, then
    // the finger rests; the window closes before his next step ends.
    slideTo(cannonXForNozzle(activity->getGrimbleDesignX()));
    harness_->stepFrames(1);
    // The aim turns in whole frames, so the nozzle can't be set to just any x. Two points off is
    // far inside the fifty allowed, so the miss that follows comes from the closed window and not
    // from a poor aim.
    ASSERT_NEAR(activity->getNozzleDesignX(), activity->getGrimbleDesignX(), 2.0f);
    EXPECT_TRUE(activity->isWaterHitAllowed());
    harness_->runFor(Activity7::HIT_WINDOW_SECONDS + 0.05);
    EXPECT_FALSE(activity->isWaterHitAllowed());
    // Waits for a whole new step to begin and end, since a hit is judged when a step ends.
    // Stopping any earlier would prove nothing about the closed window.
    ASSERT_TRUE(runUntilNextStep());
    ASSERT_TRUE(runUntilStepEnds());
    harness_->stepFrames(1);
    EXPECT_EQ(activity->getHitCount(), 0);

    // The same aim, moved late in the next pause, scores.
    harness_->runFor(Activity7::PAUSE_BETWEEN_STEPS - 0.2);
    // The captain has moved on by a step since the last aim, so this really moves the cannon and
    // opens the window again. With 0.2 seconds of the pause left, it is still open when his next
    // step ends.
    slideTo(cannonXForNozzle(activity->getGrimbleDesignX()));
    ASSERT_TRUE(runUntilHits(1, 1.5));
}

TEST_F(Activity7Test, NoHitDuringTheSplashNorAtTheEndOfTheStepThatWasAHit) {
    startGame();
    Activity7* activity = game();
    grabCannon();
    ASSERT_TRUE(soakUntil(1, 20.0));
    const float hitAt = activity->getGrimbleDesignX();
    const float splashAt = waterDesignX();
    // A hit at the end of the sixth step is followed by the turn, not a step.
    const bool turnsNext = activity->getStepCount() > Activity7::STEPS_PER_DIRECTION;

    // The finger keeps the spray close to him right through his hit.
    bool allowedWhileHit = false;
    // Runs the body frame by frame until the hit is over. Any result other than the flag clearing
    // within five seconds fails the test.
    ASSERT_TRUE(harness_->runUntil(
        [&] {
            if (!activity->isJustHit()) {
                return true;
            }
            // Thirty points off is still within range, so a second hit would count if the window
            // opened. It also shifts the nozzle away from the splash, without which the check that
            // the splash stays put would pass for nothing.
            slideTo(cannonXForNozzle(activity->getGrimbleDesignX() - 30.0f));
            if (activity->getWater()->playingAnimation()) {
                EXPECT_FLOAT_EQ(waterDesignX(), splashAt) << "the splash stays where it struck";
            }
            // Gathered over all the frames, so a window that opened for just one of them is still
            // caught after the loop.
            allowedWhileHit = allowedWhileHit || activity->isWaterHitAllowed();
            return false;
        },
        5.0));
    EXPECT_FALSE(allowedWhileHit);
    EXPECT_EQ(activity->getHitCount(), 1);
    EXPECT_FALSE(activity->getWater()->isSpriteVisible()) << "hidden at the end of the hit's step";
    // The sign follows the way he is walking now, read after the hit's step has ended.
    const float shift = activity->getDirection() == Activity7::DIRECTION_RIGHT
                            ? Activity7::STEP_SHIFT_AFTER_HIT
                            : -Activity7::STEP_SHIFT_AFTER_HIT;
    EXPECT_NEAR(activity->getGrimbleDesignX(), turnsNext ? hitAt : hitAt + shift, 0.01f)
        << "a short step after a hit";
    // The walking animations are numbered like the directions, so equality here means he has left
    // the hit animation and faces the way he walks.
    EXPECT_EQ(activity->getGrimble()->getCurrentAnimNo(), activity->getDirection());
    release();
}

TEST_F(Activity7Test, TheTwoWalkThreeStepsRightFirstThenTurnEverySixth) {
    startGame();
    Activity7* activity = game();
    std::vector<float> stops;
    std::vector<int> directions;
    for (int step = 0; step < 9; ++step) {
        ASSERT_TRUE(runUntilNextStep());
        stops.push_back(activity->getGrimbleDesignX());
        directions.push_back(activity->getDirection());
    }
    // Stops are read as each new step begins, 35 points apart. The first step of all ran before
    // the loop, so 455 and 490 are the second and third to the right. The turn repeats 490, then
    // five shifts lead down to 315, six steps in all, and the next turn repeats 315.
    const std::vector<float> expected = {455.0f, 490.0f, 490.0f, 455.0f, 420.0f,
                                         385.0f, 350.0f, 315.0f, 315.0f};
    const std::vector<int> expectedDirections = {0, 0, 1, 1, 1, 1, 1, 1, 0};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(stops[i], expected[i], 0.01f) << "step " << i;
        EXPECT_EQ(directions[i], expectedDirections[i]) << "step " << i;
    }
    EXPECT_NEAR(activity->getFlom()->getSpritePosition().x * scale() - activity->getGrimbleDesignX(),
                Activity7::FLOM_X - Activity7::GRIMBLE_X, 0.01f)
        << "the mate keeps to the captain";
}

// --- background and return ---------------------------------------------------------

TEST_F(Activity7Test, ABackgroundMidGameRestartsItFromZeroHitsWithEveryoneAtTheStart) {
    startGame();
    Activity7* activity = game();
    grabCannon();
    // One hit, and then a cannon left at 400, give the restart something to undo. Without them the
    // checks for zero hits and starting places could pass with no reset at all.
    ASSERT_TRUE(soakUntil(1, 20.0));
    slideTo(400.0f);
    release();
    const std::size_t voiceLines = starts(Activity7::VOICE_LINE).size();

    harness_->background();
    harness_->stepFrames(2);
    EXPECT_TRUE(activity->isActivityPaused());
    // The reset happens on the way into the background, not on the return: the count is already
    // zero and everyone hidden while the activity is paused.
    EXPECT_EQ(activity->getHitCount(), 0);
    EXPECT_FALSE(activity->getBackground()->isVisible());
    EXPECT_FALSE(activity->getGrimble()->isSpriteVisible());
    EXPECT_FALSE(activity->getWaterParticle()->isVisible());
    EXPECT_FALSE(activity->isWaterHitAllowed());
    EXPECT_FLOAT_EQ(activity->getStartTime(), Activity7::BACKGROUND_START_TIME);
    EXPECT_TRUE(liveSounds().empty());
    // Hidden and reset, but still marked as started, so the return goes straight into a new game
    // and not through the lead-in.
    EXPECT_TRUE(activity->isActivityStarted());

    harness_->runFor(1.0);
    harness_->foreground();
    // The pause cover goes away when the restore is done. Checking sooner would look at a game
    // that hasn't been set up again.
    ASSERT_TRUE(harness_->runUntil([] { return controller()->view().restore.pauseCover == nullptr; }, 5.0));
    EXPECT_EQ(current(), activity);
    EXPECT_FALSE(activity->isActivityPaused());
    expectFreshGame();
    EXPECT_EQ(music(), Activity7::WATER_LOOP);
    // Compared with the count taken before the background, since the line had already been spoken
    // in the first game. The new start adds exactly one.
    EXPECT_EQ(starts(Activity7::VOICE_LINE).size(), voiceLines + 1);

    // And it is won from there.
    harness_->runFor(0.5);
    grabCannon();
    ASSERT_TRUE(soakUntil(Activity7::HITS_TO_WIN, 40.0));
    release();
    ASSERT_TRUE(runUntilGone(activity, Activity7::FINISH_DELAY + 1.0));
}

TEST_F(Activity7Test, ABackgroundAfterTheThirdHitCancelsTheFinishAndTheGameStartsOver) {
    startGame();
    Activity7* activity = game();
    grabCannon();
    ASSERT_TRUE(soakUntil(Activity7::HITS_TO_WIN, 40.0));
    release();
    // Inside the ending but before the closing line, so both the line and the finish are still
    // waiting when the background comes.
    harness_->runFor(0.5);

    backgroundAndReturn(Activity7::FINISH_DELAY + 1.0);
    EXPECT_EQ(current(), activity) << "the finish was cancelled";
    EXPECT_FALSE(activity->isActivityFinished());
    EXPECT_TRUE(starts(Activity7::FINAL_LINE).empty()) << "the closing line was cancelled";
    EXPECT_EQ(activity->getHitCount(), 0);
    EXPECT_NEAR(activity->getGrimble()->getSpritePosition().y * scale(), Activity7::GRIMBLE_Y, 0.01f);
    // A further full delay in the foreground catches a finish that was only held up by the
    // background and not cancelled.
    harness_->runFor(Activity7::FINISH_DELAY);
    EXPECT_EQ(current(), activity);
}

TEST_F(Activity7Test, ABackgroundDuringTheLeadInRestoresUpToSixtySecondsThenTheGameBegins) {
    startByFlow();
    // The position is in milliseconds: 40000 is forty seconds into the clip, before the game
    // starts.
    ASSERT_TRUE(harness_->runUntil([] { return position() >= 40000; }, 45.0));
    Activity7* activity = game();
    backgroundAndReturn();
    ASSERT_TRUE(harness_->runUntil([] { return !controller()->view().restore.resumeInProgress; }, 5.0));
    EXPECT_EQ(current(), activity);
    EXPECT_FLOAT_EQ(activity->getStartTime(), Activity7::BACKGROUND_START_TIME);
    const std::vector<SimHostCall> seeks = harness_->host().callsTo("seekVideoTo");
    ASSERT_FALSE(seeks.empty());
    // The last seek must land near the forty seconds reached. If the argument is no integer, intOr
    // gives -1, which fails this lower bound instead of slipping through.
    EXPECT_GE(seeks.back().args.at(1).intOr(-1), 39000) << "not sent back to the start time";
    EXPECT_LT(seeks.back().args.at(1).intOr(-1), 42000);
    EXPECT_FALSE(activity->isActivityStarted());
    EXPECT_FALSE(activity->getBackground()->isVisible());

    // The clip is set going again through the play head, and the game must then begin at the end
    // of the lead-in as if nothing had happened.
    controller()->doActionPlayHead(PlayHead::PLAYHEAD_RESUME);
    ASSERT_TRUE(runUntilStarted());
    harness_->stepFrames(1);
    expectFreshGame();
}

TEST_F(Activity7Test, AJumpAwayRightAfterTheThirdHitLeavesNoClosingLineBehind) {
    startGame();
    grabCannon();
    ASSERT_TRUE(soakUntil(Activity7::HITS_TO_WIN, 40.0));
    release();
    const std::size_t requests = CannonFactory::last->requests.size();
    // The next thumbnail, as the child picks it on the bar.
    playHead()->setCurrentActivity(kThumbAfter - 1);
    controller()->doActionPlayHead(kThumbAfter - 1);
    ASSERT_TRUE(harness_->runUntil([] { return !controller()->view().previousScreenPending; }, 3.0));
    // Longer than the whole ending, so a closing line or a finish left over from the old game
    // would have had time to show itself.
    harness_->runFor(Activity7::FINISH_DELAY + 1.0);
    EXPECT_TRUE(starts(Activity7::FINAL_LINE).empty());
    EXPECT_FALSE(anyOfOursSounding());
    // The jump accounts for the one extra request. A finish that still fired would ask for another
    // step and make it two.
    EXPECT_EQ(CannonFactory::last->requests.size(), requests + 1) << "no second step from a late finish";
}

// --- bad input and missing art -------------------------------------------------------

TEST_F(Activity7Test, TwoFingersAndTouchesAnywhereNeverBreakTheGame) {
    startByThumbnail();
    Activity7* activity = game();
    // Touches all over the screen during the clip.
    for (float x : {0.0f, 640.0f, 1279.0f, -50.0f, 5000.0f}) {
        harness_->tap(x, 360.0f);
    }
    ASSERT_TRUE(runUntilStarted());
    EXPECT_NEAR(cannonDesignX(), Activity7::CANNON_X, 0.01f);

    // A second finger joins the one on the cannon and goes off again. While
    // the cannon is held any finger's move drags it; lifting any finger lets
    // it go.
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    grabCannon();
    harness_->stepFrames(1);
    // The second finger goes to the dispatcher under its own id, 1, while the harness's touch
    // stays on the cannon. It lands away from the cannon, so any drag it causes comes from the
    // first finger's hold.
    dispatcher->handleTouchBegan(1, 10.0f, 10.0f);
    harness_->stepFrames(1);
    dispatcher->handleTouchMoved(1, screenAt(900.0f, 0.0f).x, 10.0f);
    harness_->stepFrames(1);
    EXPECT_NEAR(cannonDesignX(), Activity7::CANNON_MAX_X, 0.01f);
    slideTo(350.0f);
    harness_->stepFrames(1);
    EXPECT_NEAR(cannonDesignX(), 350.0f, 0.01f);
    // Lifting finger 1 ends the drag though the first is still down. The slide to 400 that follows
    // must therefore leave the cannon at 350.
    dispatcher->handleTouchEnded(1, 10.0f, 10.0f);
    EXPECT_FALSE(activity->isDragging());
    slideTo(400.0f);
    harness_->stepFrames(1);
    EXPECT_NEAR(cannonDesignX(), 350.0f, 0.01f) << "let go: the finger left on it drags no more";
    release();

    // Moves with no finger on the cannon, far off screen.
    harness_->touchDown(-100.0f, -100.0f);
    harness_->touchMove(99999.0f, -99999.0f);
    harness_->touchUp(99999.0f, -99999.0f);
    harness_->stepFrames(1);
    EXPECT_NEAR(cannonDesignX(), 350.0f, 0.01f);

    grabCannon();
    ASSERT_TRUE(soakUntil(Activity7::HITS_TO_WIN, 40.0));
    release();
    ASSERT_TRUE(runUntilGone(activity, Activity7::FINISH_DELAY + 1.0));
}

struct MissingCase {
    const char* name;
    std::vector<std::string> files;
    // Whether three hits can still be reached without these files.
    bool winnable;
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class Activity7MissingTest : public Activity7Test, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(Activity7MissingTest, MissingArtOrSoundLeavesAGameThatRunsAndEndsCleanly) {
    const MissingCase& c = GetParam();
    // Removed before the game starts, so it meets the gaps while loading and not halfway through.
    for (const std::string& file : c.files) {
        removeFile(file);
    }
    startGame();
    Activity7* activity = game();
    harness_->runFor(0.5);
    grabCannon();
    // Kept as a value and not asserted, because in one case running out the forty seconds is the
    // expected result.
    const bool won = soakUntil(Activity7::HITS_TO_WIN, 40.0);
    release();
    EXPECT_EQ(won, c.winnable);
    if (won) {
        ASSERT_TRUE(runUntilGone(activity, Activity7::FINISH_DELAY + 1.0));
    } else {
        EXPECT_EQ(activity->getHitCount(), 0);
        EXPECT_TRUE(runUntilNextStep()) << "they walk on";
        // The step goes away the way a jump replaces it.
        playHead()->setCurrentActivity(kThumbAfter - 1);
        controller()->doActionPlayHead(kThumbAfter - 1);
        ASSERT_TRUE(runUntilGone(activity, 3.0));
    }
    // Gives the replaced screen time to be deleted before listening for sounds it may have left
    // behind.
    harness_->runFor(2.0);
    EXPECT_FALSE(anyOfOursSounding());
}

// Art and sound play no part in scoring, so the game can be won without them. The cannon's sheet
// is the exception: with nothing to grab there is no drag, the hit window doesn't open and the
// count stays at zero while the two walk on.
INSTANTIATE_TEST_SUITE_P(
    Missing, Activity7MissingTest,
    ::testing::Values(MissingCase{"Spray", {Activity7::PARTICLES}, true},
                      MissingCase{"Background", {Activity7::BACKGROUND, CActivity::COMMON_BACKGROUND}, true},
                      MissingCase{"HitSheetsAndSplash",
                                  {Activity7::GRIMBLE_HIT_SHEET, Activity7::FLOM_HIT_SHEET,
                                   Activity7::WATER_HIT_SHEET},
                                  true},
                      MissingCase{"Sounds",
                                  {Activity7::WATER_LOOP, Activity7::CANNON_MOVE, Activity7::VOICE_LINE,
                                   Activity7::FINAL_LINE, sputterFile(1), sputterFile(2), sputterFile(3)},
                                  true},
                      // Without its frames the cannon has no width to grab.
                      MissingCase{"CannonSheet", {Activity7::CANNON_SHEET}, false}),
    [](const ::testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

}  // namespace
