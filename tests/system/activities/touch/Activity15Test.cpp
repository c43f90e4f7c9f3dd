// The tentacle activity on the simulated host, driven through the real
// controller: the seven takes with their arm places, sweeps and lines, the
// taps that must do nothing, the reminders, the finish into flow step 19,
// the background periods and the missing art.

#include "anim/CCZAnimation.h"
#include "tests/system/activities/touch/GlowPulleySupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using glowpulley::GlowPulleyScenario;

// What each step must do, written out here rather than read from the class.
struct StepExpect {
    // Positions are given in the table's own units and divided by s() before they are compared
    // with a node. The arm is mirrored in the rows where it comes from the right (x from 580 to
    // 650), and those props are swept to x = 600; the others go to a negative x on the left.
    float itemX, itemY, glowX, glowY;
    bool flipped;
    float armX, armY;
    float sweepX, sweepY;
    // The line that opens the step; null for the first.
    const char* line;
};
// One row per step, in the order the props must be taken. Each glow shares its prop's x and sits
// 13 to 18 units higher, so the two overlap and a tap has to be aimed to hit just one of them.
const StepExpect kSteps[] = {
    {447, 81, 447, 95, true, 650, 0, 600, -50, nullptr},
    {445, 412, 445, 427, false, 200, 250, -30, 80, "KRV_CHNL_162.wav"},
    {375, 95, 375, 111, true, 630, 0, 600, -50, "KRV_CHNL_163.wav"},
    {310, 93, 310, 109, false, 100, 0, -30, -50, "KRV_CHNL_162.wav"},
    {311, 420, 311, 433, false, 110, 250, -50, 100, "KRV_CHNL_163.wav"},
    {309, 243, 309, 261, false, 100, 100, -50, 50, "KRV_CHNL_162.wav"},
    {386, 230, 386, 245, true, 580, 160, 600, -50, "KRV_CHNL_164.wav"},
};

// Gives the tests typed access to the running game and the two moves they share: opening the game
// up to its start, and taking one prop completely.
class Activity15Test : public GlowPulleyScenario {
protected:
    // Null once another activity is current, so it must not be dereferenced after the game has
    // handed over.
    [[nodiscard]] Activity15* game() const { return dynamic_cast<Activity15*>(activity_); }
    [[nodiscard]] static engine::Vec2 design(float x, float y) { return engine::Vec2(x / s(), y / s()); }
    // Allows 0.01 for rounding in the division by s().
    static void expectAt(const engine::Vec2& actual, float x, float y, const std::string& what) {
        EXPECT_NEAR(actual.x, x / s(), 0.01f) << what;
        EXPECT_NEAR(actual.y, y / s(), 0.01f) << what;
    }
    [[nodiscard]] engine::Vec2 itemOnScreen(int step) const { return screenCentre(game()->getItem(step)); }
    // Inside the step's highlight, outside its prop.
    [[nodiscard]] engine::Vec2 glowOnlyOnScreen(int step) const {
        const StepExpect& e = kSteps[step];
        // Aims 33 units above the glow's centre. In step 0 that is y = 128, which is 47 above the
        // prop's centre at 81.
        return onBackground(activity_, e.glowX, e.glowY + 33.0f);
    }
    // Counts over all steps, so a result of 1 together with the expected glow being visible also
    // proves that no other glow is left on.
    [[nodiscard]] int glowsShown() const {
        int shown = 0;
        for (int k = 0; k < Activity15::STEP_COUNT; ++k) {
            shown += game()->getGlow(k)->isVisible() ? 1 : 0;
        }
        return shown;
    }

    void openGame(bool byThumbnail = true) {
        open(18, 15, byThumbnail);
        ASSERT_NE(game(), nullptr);
        // The game starts only after the lead-in clip, hence the long wait. The extra frame after
        // it lets the started game update once before a test touches it.
        ASSERT_TRUE(runUntil([&] { return game()->isActivityStarted(); }, 10.0));
        harness_->stepFrames(1);
    }
    // Taps the current prop and waits for the arm to finish.
    void take() {
        // Read before the tap, because the step moves on during the take and is compared with this
        // value at the end.
        const int step = game()->getStep();
        tap(itemOnScreen(step));
        ASSERT_TRUE(game()->isTentacleBusy()) << "step " << step;
        ASSERT_TRUE(runUntil([&] { return !game()->isTentacleBusy(); }, 1.5));
        ASSERT_EQ(game()->getStep(), step + 1);
    }
};

// --- reached by the flow and by the thumbnail ----------------------------------

class Activity15EntryTest : public Activity15Test, public ::testing::WithParamInterface<bool> {};

TEST_P(Activity15EntryTest, TheShelfShowsTheFirstGlowOnceTheLeadInHasPlayed) {
    const bool byThumbnail = GetParam();
    open(18, 15, byThumbnail);
    ASSERT_EQ(currentClass(), "Activity15");
    // A couple of frames in, the activity exists but its clip is still playing, so neither shelf
    // nor glow may show.
    harness_->stepFrames(2);
    EXPECT_FALSE(game()->getCommonBackground()->isVisible()) << "the shelf waits for the clip";
    EXPECT_EQ(glowsShown(), 0);

    ASSERT_TRUE(runUntil([&] { return game()->isActivityStarted(); }, 9.0));
    harness_->stepFrames(2);
    EXPECT_TRUE(game()->getCommonBackground()->isVisible());
    EXPECT_TRUE(game()->getGlow(0)->isVisible());
    EXPECT_EQ(glowsShown(), 1);
    EXPECT_GT(game()->getGlow(0)->getNumberOfRunningActions(), 0U) << "the glow pulses";
    EXPECT_FALSE(game()->getTentacle()->isSpriteVisible()) << "the arm comes in only for a take";
    // The arm is already mirrored and placed for the first take while it is still hidden; the
    // values are those of the first row of kSteps.
    EXPECT_TRUE(game()->getTentacle()->getSprite()->isFlippedX());
    expectAt(game()->getTentacle()->getSpritePosition(), 650, 0, "arm");
    EXPECT_EQ(music(), Activity15::MUSIC_LOOP);
    EXPECT_EQ(timesPlayed(Activity15::START_LINE), 1);
    EXPECT_EQ(sounding().count(Activity15::GLOW_LOOP), 1U);
    EXPECT_TRUE(runUntilPlayheadMode(PlayHead::PLAYHEAD_MODE_HIDDEN));
}

INSTANTIATE_TEST_SUITE_P(Entries, Activity15EntryTest, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "ByThumbnail" : "ByFlow"); });

// --- the game --------------------------------------------------------------------

TEST_F(Activity15Test, SevenTakesOfTheGlowingPropWinAndHandOverToFlowStep19) {
    // Each round checks the waiting state, then the taps that must not count, then the take
    // itself. The wrong taps have to come before the right one, which makes the arm busy.
    openGame();
    for (int k = 0; k < Activity15::STEP_COUNT; ++k) {
        SCOPED_TRACE("step " + std::to_string(k));
        const StepExpect& e = kSteps[k];
        ASSERT_EQ(game()->getStep(), k);
        expectAt(game()->getItem(k)->getPosition(), e.itemX, e.itemY, "prop");
        expectAt(game()->getGlow(k)->getPosition(), e.glowX, e.glowY, "glow");
        EXPECT_TRUE(game()->getGlow(k)->isVisible());
        EXPECT_EQ(glowsShown(), 1);
        if (e.line != nullptr) {
            EXPECT_EQ(sounding().count(e.line), 1U) << e.line;
        }
        EXPECT_EQ(sounding().count(Activity15::GLOW_LOOP), 1U);

        // Only the glowing prop's own box counts.
        const int grabs = timesPlayed(Activity15::GRAB_SOUND);
        tap(glowOnlyOnScreen(k));
        // The last step has no next prop to tap by mistake, so a decoration stands in for it.
        tap(k + 1 < Activity15::STEP_COUNT ? itemOnScreen(k + 1) : screenCentre(game()->getDecoration(0)));
        EXPECT_FALSE(game()->isTentacleBusy());
        EXPECT_EQ(timesPlayed(Activity15::GRAB_SOUND), grabs);

        tap(itemOnScreen(k));
        ASSERT_TRUE(game()->isTentacleBusy());
        // No frame is stepped between the tap and these checks: sound, glow and arm must all
        // change within the touch itself.
        EXPECT_EQ(timesPlayed(Activity15::GRAB_SOUND), grabs + 1);
        EXPECT_FALSE(game()->getGlow(k)->isVisible());
        EXPECT_EQ(sounding().count(Activity15::GLOW_LOOP), 0U);
        EXPECT_TRUE(game()->getTentacle()->isSpriteVisible());
        EXPECT_EQ(game()->getTentacle()->getSprite()->isFlippedX(), e.flipped);
        expectAt(game()->getTentacle()->getSpritePosition(), e.armX, e.armY, "arm");
        // A second tap while the arm is out does nothing.
        tap(itemOnScreen(k));
        EXPECT_EQ(timesPlayed(Activity15::GRAB_SOUND), grabs + 1);

        ASSERT_TRUE(runUntil([&] { return !game()->isTentacleBusy(); }, 1.5));
        EXPECT_EQ(game()->getTentacle()->getCurrentFrameNo(), 0);
        EXPECT_TRUE(game()->getTentacle()->isSpriteVisible());
        // Half a second lets the swept prop reach its resting place. The seventh prop is left out,
        // because the game finishes on the next frame and there is no time to watch it.
        if (k + 1 < Activity15::STEP_COUNT) {
            harness_->runFor(0.5);
            expectAt(game()->getItem(k)->getPosition(), e.sweepX, e.sweepY, "swept prop");
        }
    }
    // After the seventh take nothing glows and the next frame finishes.
    EXPECT_EQ(glowsShown(), 0);
    // The game is already marked as finished here, but the move to the next step takes one more
    // frame.
    EXPECT_TRUE(game()->isActivityFinished());
    harness_->stepFrames(1);
    EXPECT_TRUE(movedOn());
    EXPECT_EQ(currentClass(), "Activity16");
    EXPECT_EQ(controller()->view().currentActivityId, 19);
    EXPECT_EQ(playHead()->getCurrentIndex(), 15);
    EXPECT_TRUE(runUntilPlayheadMode(PlayHead::PLAYHEAD_MODE_COMPACT));

    // Once the next lead-in plays, the shelf's sounds are gone with it.
    ASSERT_TRUE(runUntil([&] { return state() == VIDEO_PLAYING && position() > 300; }, 3.0));
    harness_->stepFrames(5);
    EXPECT_EQ(sounding().count(Activity15::GLOW_LOOP), 0U);
    EXPECT_NE(music(), Activity15::MUSIC_LOOP);
}

TEST_F(Activity15Test, TheReminderComes21And36SecondsAfterTheStartAndAgainAfterATake) {
    openGame();
    const double started = startsOf(Activity15::START_LINE).at(0);
    // 40 s covers the reminders at 21 s and 36 s but ends before another 15 s interval would, at
    // 51 s, so exactly two are expected.
    harness_->runFor(40.0);
    std::vector<double> reminders = startsOf(Activity15::REMINDER_LINE);
    ASSERT_EQ(reminders.size(), 2U);
    EXPECT_NEAR(reminders[0] - started, 21.0, 0.05);
    EXPECT_NEAR(reminders[1] - started, 36.0, 0.05);

    take();
    const double taken = harness_->time();
    // The first reminder after the take comes more than 20 s later and the next ones 15 s apart. A
    // third would therefore be due after more than 50 s, just outside this wait.
    harness_->runFor(50.0);
    reminders = startsOf(Activity15::REMINDER_LINE);
    ASSERT_EQ(reminders.size(), 4U);
    // The tick runs on in its own phase: the count restarts within a second.
    EXPECT_GT(reminders[2] - taken, 20.0);
    EXPECT_LE(reminders[2] - taken, 21.05);
    EXPECT_NEAR(reminders[3] - reminders[2], 15.0, 0.05);
}

// --- background and return -------------------------------------------------------

TEST_F(Activity15Test, AReturnDuringTheLeadInSeeksBackAndTheGameStartsAfterTheClip) {
    open(18, 15, false);
    // Three seconds in is still within the lead-in, and far enough from 0 to tell a seek back to
    // this place from a restart.
    ASSERT_TRUE(runUntil([&] { return position() >= 3000; }, 5.0));
    backgroundAndReturn();
    const std::vector<SimHostCall> seeks = harness_->host().callsTo("seekVideoTo");
    ASSERT_FALSE(seeks.empty());
    // The 200 ms allow for the clip moving on between the check above and the moment it is
    // stopped.
    EXPECT_NEAR(seeks.back().args.at(1).intOr(-1), 3000, 200) << "sought back to where it stood";
    EXPECT_NE(state(), VIDEO_PLAYING) << "a restored lead-in waits for the child";
    EXPECT_FALSE(game()->isActivityStarted());
    EXPECT_TRUE(sounding().empty());
    resumeFromPlayhead();
    ASSERT_TRUE(runUntil([&] { return game()->isActivityStarted(); }, 6.0));
    harness_->stepFrames(1);
    // A full take proves that the game works after the restore and isn't merely marked as started.
    take();
}

// Describes when the background period comes: after this many complete takes, and either between
// takes (0 frames) or with the arm out.
struct InterruptCase {
    const char* name;
    int takesBefore;
    // Background while the arm is out, this many frames after the tap.
    int framesIntoTake;
};

class Activity15RestoreTest : public Activity15Test, public ::testing::WithParamInterface<InterruptCase> {};

TEST_P(Activity15RestoreTest, AReturnDuringTheGameRestartsFromTheFirstPropWithAllBackOnTheShelf) {
    const InterruptCase& c = GetParam();
    openGame();
    for (int k = 0; k < c.takesBefore; ++k) {
        take();
    }
    // Lets the last swept prop come to rest, so the case is defined by framesIntoTake alone.
    harness_->runFor(0.6);
    if (c.framesIntoTake > 0) {
        tap(itemOnScreen(game()->getStep()));
        harness_->stepFrames(c.framesIntoTake);
        // Makes sure the arm is still out at the chosen frame; otherwise the case would test the
        // waiting state instead.
        ASSERT_TRUE(game()->isTentacleBusy());
    }
    harness_->background();
    EXPECT_TRUE(sounding().empty());
    harness_->stepFrames(2);
    harness_->foreground();
    // The restart is complete only when the pause cover is gone. One more frame then lets the game
    // update.
    ASSERT_TRUE(runUntil([&] { return controller()->view().restore.pauseCover == nullptr; }, 6.0));
    harness_->stepFrames(1);

    EXPECT_EQ(game()->getStep(), 0);
    EXPECT_FALSE(game()->isTentacleBusy());
    EXPECT_EQ(glowsShown(), 1);
    EXPECT_TRUE(game()->getGlow(0)->isVisible());
    EXPECT_EQ(game()->getGlow(0)->getNumberOfRunningActions(), 1u) << "one pulse, not two";
    // Checks all props, including those swept away before the break and one that was on its way.
    for (int k = 0; k < Activity15::STEP_COUNT; ++k) {
        expectAt(game()->getItem(k)->getPosition(), kSteps[k].itemX, kSteps[k].itemY, "prop back");
    }
    EXPECT_TRUE(game()->getTentacle()->getSprite()->isFlippedX());
    expectAt(game()->getTentacle()->getSpritePosition(), 650, 0, "arm");
    EXPECT_EQ(game()->getTentacle()->getCurrentFrameNo(), 0);
    // Once for the first start and once for the restart.
    EXPECT_EQ(timesPlayed(Activity15::START_LINE), 2);
    EXPECT_EQ(music(), Activity15::MUSIC_LOOP);
    EXPECT_EQ(sounding().count(Activity15::GLOW_LOOP), 1U);
    for (const StepExpect& e : kSteps) {
        if (e.line != nullptr) {
            EXPECT_EQ(sounding().count(e.line), 0U) << "no later step's line plays: " << e.line;
        }
    }

    // The cut-off take left nothing running: the game waits at the first prop
    // and is won from there.
    harness_->stepFrames(ActivityController::SETTLE_FRAMES + 2);
    // Two seconds is longer than the 1.5 s a take may last, so the end of the cut-off take, had it
    // survived, would have moved the step on by now.
    harness_->runFor(2.0);
    EXPECT_EQ(game()->getStep(), 0);
    EXPECT_EQ(glowsShown(), 1);
    for (int k = 0; k < Activity15::STEP_COUNT; ++k) {
        take();
    }
    harness_->stepFrames(1);
    EXPECT_EQ(currentClass(), "Activity16");
}

// The frame counts are chosen to fall inside a take: 20 frames are about a third of a second and 8
// frames less than half of that.
INSTANTIATE_TEST_SUITE_P(Moments, Activity15RestoreTest,
                         // Before the first touch the first prop's pulse still runs.
                         ::testing::Values(InterruptCase{"BeforeTheFirstTouch", 0, 0},
                                           InterruptCase{"WaitingAtTheFourthProp", 3, 0},
                                           InterruptCase{"WhileTheArmTakesTheThirdProp", 2, 20},
                                           InterruptCase{"WhileTheArmTakesTheFirstProp", 0, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- bad input -------------------------------------------------------------------

TEST_F(Activity15Test, TouchesBeforeTheGameAndASecondFingerTakeNothingExtra) {
    open(18, 15, true);
    harness_->stepFrames(3);
    // Includes the first prop, which will be the right one later: before the start even that tap
    // must do nothing.
    for (int k = 0; k < Activity15::STEP_COUNT; ++k) {
        tap(itemOnScreen(k));
    }
    harness_->drag(10.0f, 10.0f, 1270.0f, 710.0f, 0.3);
    EXPECT_FALSE(game()->isTentacleBusy());
    EXPECT_EQ(game()->getStep(), 0);
    EXPECT_EQ(timesPlayed(Activity15::GRAB_SOUND), 0);

    ASSERT_TRUE(runUntil([&] { return game()->isActivityStarted(); }, 9.0));
    harness_->stepFrames(1);
    // Every other prop, every decoration and the screen's corners.
    for (int k = 1; k < Activity15::STEP_COUNT; ++k) {
        tap(itemOnScreen(k));
    }
    for (int k = 0; k < Activity15::DECORATION_COUNT; ++k) {
        tap(screenCentre(game()->getDecoration(k)));
    }
    // The last point lies outside the 1280 by 720 screen.
    for (const engine::Vec2& corner : {engine::Vec2(0, 0), engine::Vec2(1279, 719), engine::Vec2(-50, 900)}) {
        tap(corner);
    }
    EXPECT_EQ(game()->getStep(), 0);
    EXPECT_EQ(timesPlayed(Activity15::GRAB_SOUND), 0);

    // Two fingers on the glowing prop at once: one take.
    const engine::Vec2 at = itemOnScreen(0);
    harness_->touchDown(at.x, at.y);
    // The second finger lands before the first is lifted, so both are down on the same prop while
    // the arm is already busy.
    fingerDown(1, at);
    harness_->touchUp(at.x, at.y);
    fingerUp(1, at);
    EXPECT_EQ(timesPlayed(Activity15::GRAB_SOUND), 1);
    ASSERT_TRUE(runUntil([&] { return !game()->isTentacleBusy(); }, 1.5));
    // A few extra frames give a wrongly queued second take time to show; the step must be exactly
    // 1.
    harness_->stepFrames(5);
    EXPECT_EQ(game()->getStep(), 1);
}

TEST_F(Activity15Test, WithoutItsArtTheGameStartsAndRunsWithoutACrash) {
    // Starts over with a pack that lacks the art. It has to happen before open(), which builds the
    // activity from what the pack holds.
    startHarness(glowpulley::barePack());
    open(18, 15, true);
    ASSERT_NE(game(), nullptr);
    ASSERT_TRUE(runUntil([&] { return game()->isActivityStarted(); }, 9.0));
    harness_->stepFrames(1);
    EXPECT_TRUE(game()->getCommonBackground()->isVisible());
    for (int k = 0; k < Activity15::STEP_COUNT; ++k) {
        // Aims by the table and not by the props, whose size can't be relied on without their
        // pictures.
        tap(onBackground(activity_, kSteps[k].itemX, kSteps[k].itemY));
    }
    // Runs past the first reminder at 21 s, so that code path is also covered without art; the
    // restart after a background period follows.
    harness_->runFor(22.0);
    backgroundAndReturn();
    harness_->runFor(1.0);
    EXPECT_EQ(game()->getStep(), 0);
    EXPECT_EQ(currentClass(), "Activity15");
}

}  // namespace
