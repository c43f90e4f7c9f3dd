// The pulley activity on the simulated host, driven through the real
// controller: the two hints, the drag steps and their thresholds, the
// spring-back, the pull sideways to the knot, the finish into flow step 20,
// the background periods and the missing art.

#include "anim/CCZAnimation.h"
#include "tests/system/activities/touch/GlowPulleySupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using glowpulley::GlowPulleyScenario;

// Drives the rope by finger and reads the result as frame numbers: 0 is the rope at rest, 3 the
// end of the pull down, 8 the end of the pull sideways. A test runs openGame or openPulling first,
// then pullDown or reachSecondPhase, then pullRight. The pull helpers leave the finger down and
// return where it is, so that the test itself decides when and where to lift it.
class Activity16Test : public GlowPulleyScenario {
protected:
    // Null when activity_ holds no Activity16. left() and right() go through it unchecked, so read
    // them only while this activity is the one in activity_.
    [[nodiscard]] Activity16* game() const { return dynamic_cast<Activity16*>(activity_); }
    [[nodiscard]] int left() const { return game()->getLeftPulley()->getCurrentFrameNo(); }
    [[nodiscard]] int right() const { return game()->getRightPulley()->getCurrentFrameNo(); }
    // Inside the pull-down area, near its top; inside the sideways area, at
    // its left.
    [[nodiscard]] engine::Vec2 downStart() const { return onBackground(activity_, 365, 280); }
    [[nodiscard]] engine::Vec2 sideStart() const { return onBackground(activity_, 430, 275); }
    [[nodiscard]] static float units(float designUnits) { return designUnits / s(); }

    // Returns one frame after the start, with the first hint still to play out. The limits allow
    // for a longer lead-in by the flow: 42 s against 4 s. A failed ASSERT leaves only this helper,
    // so the calling test goes on after it.
    void openGame(bool byThumbnail = true) {
        open(19, 16, byThumbnail);
        ASSERT_NE(game(), nullptr);
        ASSERT_TRUE(runUntil([&] { return game()->isActivityStarted(); }, byThumbnail ? 4.0 : 42.0));
        harness_->stepFrames(1);
    }
    void openPulling() {
        openGame();
        ASSERT_TRUE(runUntil([&] { return game()->isDownHintDone(); }, 3.5));
    }
    // A finger down in the pull-down area that pulls `steps` steps, one move
    // event of 55 units each, and stays down.
    engine::Vec2 pullDown(int steps) {
        engine::Vec2 at = downStart();
        harness_->touchDown(at.x, at.y);
        harness_->stepFrames(1);
        for (int k = 0; k < steps; ++k) {
            // A step needs about 50 units and one event makes at most one step, so each event of
            // 55 units counts for one until the rope reaches frame 3. y grows upwards, so pulling
            // down subtracts.
            at.y -= units(55.0f);
            harness_->touchMove(at.x, at.y);
            harness_->stepFrames(1);
        }
        return at;
    }
    // The same for the pull sideways, with 35 units to the right for each step. Started on frame
    // 3, pullRight(3) ends on frame 6 and pullRight(5) on frame 8. It holds no ASSERT, since
    // gtest's fatal checks need a function that returns void.
    engine::Vec2 pullRight(int steps) {
        engine::Vec2 at = sideStart();
        harness_->touchDown(at.x, at.y);
        harness_->stepFrames(1);
        for (int k = 0; k < steps; ++k) {
            at.x += units(35.0f);
            harness_->touchMove(at.x, at.y);
            harness_->stepFrames(1);
        }
        return at;
    }
    // The rope pulled down to frame 3 and let go: the pull sideways begins.
    void reachSecondPhase() {
        // Needs the rope on frame 0 and the first hint over: three events give frames 1, 2 and 3.
        // Letting go on frame 3 changes the phase; letting go earlier would make the rope slide
        // back instead.
        const engine::Vec2 at = pullDown(3);
        ASSERT_EQ(left(), 3);
        harness_->touchUp(at.x, at.y);
        harness_->stepFrames(1);
        ASSERT_FALSE(game()->isPullDownPhase());
    }
};

// --- reached by the flow and by the thumbnail ----------------------------------

class Activity16EntryTest : public Activity16Test, public ::testing::WithParamInterface<bool> {};

// The parameter picks the entry: true by the thumbnail, false by the flow. Both must reach the
// same opening state, so one limit of 42 s serves both.
TEST_P(Activity16EntryTest, TheGameStartsWithTheRopeGlowTheFirstHintAndItsLines) {
    const bool byThumbnail = GetParam();
    open(19, 16, byThumbnail);
    ASSERT_EQ(currentClass(), "Activity16");
    harness_->stepFrames(2);
    EXPECT_FALSE(game()->getCommonBackground()->isVisible());
    ASSERT_TRUE(runUntil([&] { return game()->isActivityStarted(); }, 42.0));
    const double started = harness_->time();
    harness_->stepFrames(1);

    EXPECT_TRUE(game()->getCommonBackground()->isVisible());
    EXPECT_TRUE(game()->getPulley()->isVisible());
    for (CCZAnimation* pulley : {game()->getLeftPulley(), game()->getRightPulley()}) {
        EXPECT_TRUE(pulley->isSpriteVisible());
        EXPECT_EQ(pulley->getCurrentFrameNo(), 0);
    }
    EXPECT_TRUE(game()->getRopeGlow()->playingAnimation());
    EXPECT_FALSE(game()->getRemoveRopeGlow()->isSpriteVisible());
    CCZAnimation* arrow = game()->getArrow();
    EXPECT_TRUE(arrow->isSpriteVisible());
    EXPECT_FLOAT_EQ(arrow->getScale(), 0.4f);
    EXPECT_FLOAT_EQ(arrow->getSprite()->getRotation(), 90.0f);
    // The arrow is drawn at (385.6, 190.4) of the grid.
    const engine::Vec2 drawn = arrow->convertToWorldSpace(arrow->getSpritePosition());
    const engine::Vec2 expected = onBackground(activity_, 385.6f, 190.4f);
    EXPECT_NEAR(drawn.x, expected.x, 0.05f);
    EXPECT_NEAR(drawn.y, expected.y, 0.05f);
    const std::vector<SimHostCall> shown = harness_->host().callsTo("setVideoVisible");
    ASSERT_FALSE(shown.empty());
    EXPECT_FALSE(shown.back().args.at(1).boolOr(true)) << "the lead-in's view is hidden";
    EXPECT_EQ(timesPlayed(Activity16::START_LINE), 1);
    EXPECT_EQ(music(), Activity16::MUSIC_LOOP);
    EXPECT_TRUE(runUntilPlayheadMode(PlayHead::PLAYHEAD_MODE_HIDDEN));

    // The hint is two loops of 31 frames; the reminder comes once at 3.4 s.
    ASSERT_TRUE(runUntil([&] { return game()->isDownHintDone(); }, 4.0));
    // Two loops of 31 frames are 62 frames, and 62 frames in 3.1 s make 20 a second. A change of
    // the frame count or the rate moves this time and strains the 3.5 s limits used in the other
    // tests.
    EXPECT_NEAR(harness_->time() - started, 3.1, 0.1);
    EXPECT_FALSE(arrow->isSpriteVisible());
    harness_->runFor(10.0);
    ASSERT_EQ(timesPlayed(Activity16::REMINDER_LINE), 1);
    EXPECT_NEAR(startsOf(Activity16::REMINDER_LINE)[0] - started, 3.4, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Entries, Activity16EntryTest, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "ByThumbnail" : "ByFlow"); });

// --- the pull down -----------------------------------------------------------------

TEST_F(Activity16Test, PullingDownDuringTheFirstHintMovesNothing) {
    openGame();
    engine::Vec2 at = downStart();
    harness_->touchDown(at.x, at.y);
    // Four events of 55 units would bring the rope to frame 3 after the hint. During the hint the
    // frame stays 0, yet the touch itself is taken, as the hidden glow shows.
    for (int k = 0; k < 4; ++k) {
        at.y -= units(55.0f);
        harness_->touchMove(at.x, at.y);
        harness_->stepFrames(1);
    }
    EXPECT_EQ(left(), 0);
    EXPECT_FALSE(game()->getRopeGlow()->isSpriteVisible()) << "the grab hides the rope's glow";
    harness_->touchUp(at.x, at.y);
    ASSERT_TRUE(runUntil([&] { return game()->isDownHintDone(); }, 3.5));
    pullDown(2);
    EXPECT_EQ(left(), 2);
    EXPECT_EQ(right(), 2);
}

// One row for each side of the step threshold, which lies between 49 and 51 units, and one for a
// distance of more than two thresholds.
struct DragCase {
    const char* name;
    // Design units down in one move event.
    float distance;
    int steps;
};

class Activity16DragTest : public Activity16Test, public ::testing::WithParamInterface<DragCase> {};

TEST_P(Activity16DragTest, OneMoveEventMakesAtMostOneStepPastTheThreshold) {
    const DragCase& c = GetParam();
    openPulling();
    const engine::Vec2 at = downStart();
    harness_->touchDown(at.x, at.y);
    harness_->touchMove(at.x, at.y - units(c.distance));
    EXPECT_EQ(left(), c.steps);
    EXPECT_EQ(right(), c.steps);
    // The anchor follows the finger only on a step.
    harness_->touchMove(at.x, at.y - units(c.distance + 30.0f));
    // 49 units made no step, so the anchor is still at the start and 79 units from it make one.
    // After 51 or 110 units the anchor is at the finger, and 30 more are too few. Had it moved by
    // one threshold only, 140 units would have left about 90 and made a second step.
    EXPECT_EQ(left(), c.steps == 0 ? 1 : c.steps);
}

INSTANTIATE_TEST_SUITE_P(Distances, Activity16DragTest,
                         ::testing::Values(DragCase{"FortyNineUnits", 49.0f, 0},
                                           DragCase{"FiftyOneUnits", 51.0f, 1},
                                           DragCase{"AHundredAndTenUnits", 110.0f, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Activity16Test, DraggingUpStepsBackAndTheRopeStopsAtFrameThree) {
    openPulling();
    engine::Vec2 at = pullDown(5);
    EXPECT_EQ(left(), 3) << "the pull down ends on frame 3";
    EXPECT_EQ(right(), 3);
    // The fourth and fifth events changed no frame but still took the anchor along. That is why 55
    // units up step back at once: counted from the third event, the finger would still be 55 units
    // too low.
    at.y += units(55.0f);
    harness_->touchMove(at.x, at.y);
    EXPECT_EQ(left(), 2);
    EXPECT_EQ(right(), 2);
}

TEST_F(Activity16Test, LettingGoOnFrameTwoSlidesBackToZeroOneStepEveryThirdFrame) {
    openPulling();
    const engine::Vec2 at = pullDown(2);
    ASSERT_EQ(left(), 2);
    harness_->touchUp(at.x, at.y);
    // The display frames on which the rope slid one step.
    std::vector<int> slidAt;
    int last = left();
    // Twelve frames are enough for both steps and a rest: the first comes by frame 3 and the
    // second by frame 6, for example on 2 and 5. A step too many would show up in the frames left
    // as a third entry in slidAt.
    for (int k = 1; k <= 12; ++k) {
        harness_->stepFrames(1);
        if (left() != last) {
            EXPECT_EQ(left(), last - 1) << "one step at a time";
            EXPECT_EQ(right(), left());
            slidAt.push_back(k);
            last = left();
        }
    }
    // The count runs on from frames counted earlier in this life, so the
    // first step comes within three frames; the next three frames later.
    ASSERT_EQ(slidAt.size(), 2U);
    EXPECT_LE(slidAt[0], 3);
    EXPECT_EQ(slidAt[1] - slidAt[0], 3);
    EXPECT_EQ(left(), 0);
    EXPECT_TRUE(game()->isPullDownPhase());
    harness_->runFor(1.0);
    EXPECT_EQ(left(), 0);
}

// --- the pull sideways -------------------------------------------------------------

TEST_F(Activity16Test, LettingGoOnFrameThreeBeginsThePullSidewaysAndTheKnotComesFreeOnlyOnRelease) {
    openPulling();
    reachSecondPhase();
    CCZAnimation* arrow = game()->getArrow();
    EXPECT_TRUE(arrow->isSpriteVisible());
    // The one arrow serves both hints: turned to 90 degrees for the pull down, to 360 and moved to
    // another place for the pull sideways.
    EXPECT_FLOAT_EQ(arrow->getSprite()->getRotation(), 360.0f);
    EXPECT_NEAR(arrow->getPositionX(), units(120.0f), 0.01f);
    EXPECT_NEAR(arrow->getPositionY(), units(80.0f), 0.01f);
    EXPECT_TRUE(game()->getRemoveRopeGlow()->playingAnimation());
    EXPECT_EQ(timesPlayed(Activity16::SIDEWAYS_LINE), 1);
    EXPECT_EQ(sounding().count(Activity16::SIDEWAYS_LINE), 1U);

    // Pulling works during the second hint; left goes back only to frame 3.
    engine::Vec2 at = pullRight(3);
    EXPECT_EQ(left(), 6);
    EXPECT_EQ(right(), 6);
    // Five events to the left from frame 6 give 5, 4 and 3, and the last two find the rope at its
    // lower end. The seven to the right then give 4 to 8, with two to spare at the upper end.
    for (int k = 0; k < 5; ++k) {
        at.x -= units(35.0f);
        harness_->touchMove(at.x, at.y);
    }
    EXPECT_EQ(left(), 3);
    EXPECT_EQ(right(), 3);
    for (int k = 0; k < 7; ++k) {
        at.x += units(35.0f);
        harness_->touchMove(at.x, at.y);
    }
    EXPECT_EQ(left(), 8);
    EXPECT_EQ(right(), 8);
    EXPECT_EQ(timesPlayed(Activity16::SIDEWAYS_LINE), 1) << "the line is heard once";

    // Reaching frame 8 does not finish the game; the release does. The 30 frames give a finish
    // that came too early time to show.
    harness_->stepFrames(30);
    EXPECT_FALSE(game()->isActivityFinished()) << "not while the finger is down";
    EXPECT_FALSE(movedOn());
    harness_->touchUp(at.x, at.y);
    // Read before the next frame: the release sets the flag at once, and the frame after it makes
    // Activity17 current.
    EXPECT_TRUE(game()->isActivityFinished());
    harness_->stepFrames(1);
    EXPECT_TRUE(movedOn());
    EXPECT_EQ(currentClass(), "Activity17");
    EXPECT_EQ(controller()->view().currentActivityId, 20);
    EXPECT_EQ(playHead()->getCurrentIndex(), 16);
    EXPECT_EQ(timesPlayed(Activity16::KNOT_FREE_SOUND), 1);
    EXPECT_TRUE(runUntilPlayheadMode(PlayHead::PLAYHEAD_MODE_COMPACT));
}

TEST_F(Activity16Test, AfterTheSecondHintARopeLetGoSlidesBackOnlyToFrameThree) {
    openPulling();
    reachSecondPhase();
    ASSERT_TRUE(runUntil([&] { return game()->isSideHintDone(); }, 3.5));
    // From frame 3 four steps give frame 7, one short of the free knot, so the release starts the
    // slide instead of the finish. In this phase the slide stops on 3, where in the pull down it
    // stopped on 0.
    const engine::Vec2 at = pullRight(4);
    ASSERT_EQ(right(), 7);
    harness_->touchUp(at.x, at.y);
    EXPECT_TRUE(game()->isSpringingBack());
    harness_->runFor(1.0);
    EXPECT_EQ(left(), 3);
    EXPECT_EQ(right(), 3);
    EXPECT_FALSE(game()->isActivityFinished());
    // And the knot can still be freed from there.
    const engine::Vec2 again = pullRight(5);
    ASSERT_EQ(right(), 8);
    harness_->touchUp(again.x, again.y);
    EXPECT_TRUE(game()->isActivityFinished());
}

// --- background and return -------------------------------------------------------

TEST_F(Activity16Test, AReturnDuringTheLeadInSeeksBackAndTheGameFollows) {
    open(19, 16, false);
    ASSERT_TRUE(runUntil([&] { return position() >= 20000; }, 25.0));
    backgroundAndReturn();
    const std::vector<SimHostCall> seeks = harness_->host().callsTo("seekVideoTo");
    ASSERT_FALSE(seeks.empty());
    EXPECT_NEAR(seeks.back().args.at(1).intOr(-1), 20000, 200);
    // The return seeks the clip but leaves it stopped under the playhead. The child's resume then
    // lets the lead-in run on to the start of the game.
    EXPECT_NE(state(), VIDEO_PLAYING);
    EXPECT_FALSE(game()->isActivityStarted());
    resumeFromPlayhead();
    ASSERT_TRUE(runUntil([&] { return game()->isActivityStarted(); }, 25.0));
    ASSERT_TRUE(runUntil([&] { return game()->isDownHintDone(); }, 3.5));
    pullDown(1);
    EXPECT_EQ(left(), 1);
}

class Activity16RestoreTest : public Activity16Test, public ::testing::WithParamInterface<bool> {};

// Both phases come back to the same point, frame 0 of the pull down, so one set of checks serves
// both. The pull helpers leave the finger down, so the background comes in the middle of a drag.
TEST_P(Activity16RestoreTest, AReturnDuringTheGameRestartsThePullDownWithItsHint) {
    const bool inSecondPhase = GetParam();
    openPulling();
    if (inSecondPhase) {
        reachSecondPhase();
        pullRight(2);
    } else {
        pullDown(2);
    }
    harness_->background();
    EXPECT_TRUE(sounding().empty());
    harness_->stepFrames(2);
    harness_->foreground();
    ASSERT_TRUE(runUntil([&] { return controller()->view().restore.pauseCover == nullptr; }, 6.0));
    harness_->stepFrames(1);

    EXPECT_EQ(left(), 0);
    EXPECT_EQ(right(), 0);
    EXPECT_TRUE(game()->isPullDownPhase());
    EXPECT_FALSE(game()->getRemoveRopeGlow()->isSpriteVisible());
    EXPECT_TRUE(game()->getRopeGlow()->isSpriteVisible());
    EXPECT_TRUE(game()->getRopeGlow()->playingAnimation());
    CCZAnimation* arrow = game()->getArrow();
    EXPECT_TRUE(arrow->isSpriteVisible());
    EXPECT_FLOAT_EQ(arrow->getSprite()->getRotation(), 90.0f);
    EXPECT_NEAR(arrow->getPositionX(), units(-16.0f), 0.01f);
    EXPECT_NEAR(arrow->getPositionY(), units(-22.0f), 0.01f);
    EXPECT_EQ(timesPlayed(Activity16::START_LINE), 2);
    EXPECT_EQ(music(), Activity16::MUSIC_LOOP);

    // The finger of before is lifted after the return; then the game is won
    // from the start.
    harness_->touchUp(0.0f, 0.0f);
    harness_->stepFrames(ActivityController::SETTLE_FRAMES + 2);
    // The hint's end, as the child sees it (a hint ended before the
    // background still counts as ended).
    ASSERT_TRUE(runUntil([&] { return !arrow->isSpriteVisible(); }, 3.5));
    EXPECT_TRUE(game()->isDownHintDone());
    reachSecondPhase();
    const engine::Vec2 at = pullRight(5);
    ASSERT_EQ(right(), 8);
    harness_->touchUp(at.x, at.y);
    harness_->stepFrames(1);
    EXPECT_EQ(currentClass(), "Activity17");
}

INSTANTIATE_TEST_SUITE_P(Phases, Activity16RestoreTest, ::testing::Values(false, true), [](const auto& info) {
    return std::string(info.param ? "PullSideways" : "PullDown");
});

TEST_F(Activity16Test, AReturnBeforeTheFirstTouchRunsOneRopeGlowAndOneHint) {
    // The rope glows and the first hint plays until the child touches.
    openGame();
    // One second into the hint, so both the glow and the arrow are still running when the app
    // leaves. A restart that kept the old actions would put two on each sprite.
    harness_->runFor(1.0);
    harness_->background();
    harness_->stepFrames(2);
    harness_->foreground();
    ASSERT_TRUE(runUntil([&] { return controller()->view().restore.pauseCover == nullptr; }, 6.0));
    harness_->stepFrames(1);
    EXPECT_EQ(game()->getRopeGlow()->getSprite()->getNumberOfRunningActions(), 1u) << "one glow loop";
    EXPECT_EQ(game()->getArrow()->getSprite()->getNumberOfRunningActions(), 1u) << "one hint";
    // The hint ends once, after its own 3.1 s.
    const double restarted = harness_->time();
    ASSERT_TRUE(runUntil([&] { return !game()->getArrow()->isSpriteVisible(); }, 4.0));
    // Counted from the return. The hint had played for about 1 s before, so one that ran on from
    // there would end after about 2.1 s and fail here.
    EXPECT_NEAR(harness_->time() - restarted, 3.1, 0.1);
}

// --- bad input -------------------------------------------------------------------

TEST_F(Activity16Test, TouchesBeforeTheGameAndASecondFingerDoNoHarm) {
    open(19, 16, true);
    harness_->stepFrames(3);
    // The drags cross both pull areas and then the whole screen before the game has started. The
    // rope still on frame 0 shows that such early touches are dropped and not saved up for the
    // start.
    harness_->drag(downStart().x, downStart().y, downStart().x, downStart().y - units(200.0f), 0.3);
    harness_->drag(sideStart().x, sideStart().y, sideStart().x + units(250.0f), sideStart().y, 0.3);
    harness_->drag(0.0f, 0.0f, 1280.0f, 720.0f, 0.2);
    EXPECT_EQ(left(), 0);
    EXPECT_FALSE(game()->isActivityFinished());
    ASSERT_TRUE(runUntil([&] { return game()->isActivityStarted(); }, 4.0));
    ASSERT_TRUE(runUntil([&] { return game()->isDownHintDone(); }, 3.5));

    // A second finger moving with the first doubles no step beyond frame 3.
    engine::Vec2 at = downStart();
    harness_->touchDown(at.x, at.y);
    fingerDown(1, at);
    for (int k = 0; k < 5; ++k) {
        at.y -= units(55.0f);
        harness_->touchMove(at.x, at.y);
        fingerMove(1, at);
    }
    EXPECT_EQ(left(), 3);
    EXPECT_EQ(right(), 3);
    fingerUp(1, at);
    harness_->touchUp(at.x, at.y);
    harness_->stepFrames(1);
    EXPECT_FALSE(game()->isPullDownPhase());
    EXPECT_EQ(currentClass(), "Activity16");
}

TEST_F(Activity16Test, WithoutItsArtTheGameStartsAndTakesTouchesWithoutACrash) {
    // Has to come before open(), which runs on the harness that this call starts with the bare
    // pack.
    startHarness(glowpulley::barePack());
    open(19, 16, true);
    ASSERT_NE(game(), nullptr);
    ASSERT_TRUE(runUntil([&] { return game()->isActivityStarted(); }, 4.0));
    harness_->stepFrames(1);
    EXPECT_TRUE(game()->isDownHintDone()) << "without the arrow's frames there is no hint to wait for";
    harness_->runFor(4.0);
    harness_->drag(downStart().x, downStart().y, downStart().x, downStart().y - units(200.0f), 0.3);
    harness_->drag(sideStart().x, sideStart().y, sideStart().x + units(250.0f), sideStart().y, 0.3);
    backgroundAndReturn();
    harness_->runFor(4.0);
    EXPECT_EQ(currentClass(), "Activity16");
}

}  // namespace
