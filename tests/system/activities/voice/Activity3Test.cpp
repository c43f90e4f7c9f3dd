// The tiki activity on the simulated host, driven through the real
// controller: the voice prompt of the lead-in, the tongue pulled step by step
// or by a flick, the spring-back, the reminders, the finish into flow step 4,
// and the background periods.

#include "anim/CCZAnimation.h"
#include "tests/system/activities/voice/SpyglassTikiSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using spyglasstiki::VoiceScenario;

// The accessors look the activity up through current() on each call, so tiki() turns null as soon
// as another class is current. s() and frame() hold no state either, and frame() dereferences
// without a check, so it may be called only while Activity3 is on.
class Activity3Test : public VoiceScenario {
protected:
    [[nodiscard]] static Activity3* tiki() { return dynamic_cast<Activity3*>(current()); }
    [[nodiscard]] static float s() { return engine::Director::getInstance()->getContentScaleFactor(); }
    [[nodiscard]] static int frame() { return tiki()->getTongue()->getCurrentFrameNo(); }
    // A point of the tongue's area, and one well outside it, in screen points.
    [[nodiscard]] static engine::Vec2 onTongue() { return engine::Vec2(380.0f / s(), 300.0f / s()); }
    [[nodiscard]] static engine::Vec2 offTongue() { return engine::Vec2(700.0f / s(), 300.0f / s()); }

    // By the flow: the spyglass won, then this step's lead-in from 0.
    void reachByFlow() {
        // The flow is entered one step early and the spyglass is really won, because a jump
        // straight to this step skips the lead-in's prompt, as the thumbnail test below shows.
        jumpToThumbnail(2);
        auto* spyglass = dynamic_cast<Activity1_2*>(current());
        ASSERT_NE(spyglass, nullptr);
        ASSERT_TRUE(runUntil([&] { return spyglass->isActivityStarted(); }, 10.0));
        harness_->stepFrames(1);
        const engine::Vec2 at = screenCentre(spyglass->getHandleGlow());
        // The drag is sized in degrees: 70 divided by the degrees per point gives the points to
        // move. Y grows upwards here, so the subtraction moves the finger down.
        harness_->drag(at.x, at.y, at.x, at.y - 70.0f / spyglass->getDegreesPerPoint(), 0.5);
        ASSERT_TRUE(runUntilClass("Activity3", 3.0));
        // The playing state alone could be reported before the clip has moved; asking for a
        // position above 0 as well means that callers start from a clip that is really running.
        ASSERT_TRUE(runUntil([&] { return state() == VIDEO_PLAYING && position() > 0; }, 2.0));
    }
    // Opens the step from its thumbnail and waits until the game accepts play. The 40 seconds are
    // an upper bound for the lead-in, not a fixed wait.
    void reachGameByThumbnail() {
        jumpToThumbnail(3);
        ASSERT_NE(tiki(), nullptr);
        ASSERT_TRUE(runUntil([&] { return tiki()->isActivityStarted(); }, 40.0));
        harness_->stepFrames(1);
    }
    // A finger down on the tongue that pulls `steps` frame steps down, each
    // move a little more than one step's distance, and stays down.
    engine::Vec2 pullSteps(int steps) {
        // With steps at 0 this is a plain grab. The finger stays down, and the returned point is
        // where it rests, so a caller can go on with touchMove or touchUp from there without a
        // jump.
        engine::Vec2 at = onTongue();
        harness_->touchDown(at.x, at.y);
        harness_->stepFrames(1);
        for (int k = 0; k < steps; ++k) {
            // The quarter over one step makes a move cross the threshold without reaching two
            // steps. The surplus does not add up: six moves cover 7.5 step distances, yet the
            // tests expect frame 6, so each step has to measure from a fresh anchor.
            at.y -= tiki()->getStepDistance() * 1.25f;
            harness_->touchMove(at.x, at.y);
            harness_->stepFrames(1);
        }
        return at;
    }
};

// --- the lead-in's voice prompt --------------------------------------------------

struct TurnCase {
    const char* name;
    // The listening turn in which the child speaks; 0: silent in both.
    int speakInTurn;
};

class Activity3TurnTest : public Activity3Test, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(Activity3TurnTest, ThePromptAt57_5SecondsWaitsForTheAnswerOrTheSecondTurn) {
    const TurnCase& c = GetParam();
    reachByFlow();
    // The flow plays the clip from 0, so the prompt at 57.5 seconds is reached within the 60
    // second limit. The window below allows half a second between the mark and the frame that
    // notices it.
    ASSERT_TRUE(runUntil([&] { return tiki()->isListenerShown(); }, 60.0));
    EXPECT_GE(position(), 57500);
    EXPECT_LT(position(), 58000);
    harness_->stepFrames(2);
    EXPECT_EQ(state(), VIDEO_PAUSED);
    EXPECT_TRUE(tiki()->getListener()->isVisible());
    EXPECT_TRUE(runUntilPlayheadMode(PlayHead::PLAYHEAD_MODE_HIDDEN));

    if (c.speakInTurn == 1) {
        ASSERT_TRUE(speakWhenListening(2.0));
    } else {
        // Silence lets the first turn run out. The cue sounds first, with the clip still paused,
        // and the second turn opens after it, which is why the cue and the retry are awaited one
        // after the other.
        ASSERT_TRUE(runUntil([&] { return timesPlayed(Activity3::CUE_SOUND) == 1; }, 7.0));
        EXPECT_EQ(state(), VIDEO_PAUSED);
        ASSERT_TRUE(runUntil([&] { return tiki()->isRetryStarted(); }, 2.0));
        if (c.speakInTurn == 2) {
            ASSERT_TRUE(speakWhenListening(2.0));
        }
    }
    // Acceptance does not require a voice. In the case with speakInTurn 0 nobody speaks at all,
    // and the 8 seconds leave room for the second turn to expire and let the clip go on.
    ASSERT_TRUE(runUntil([&] { return tiki()->isVoiceAccepted(); }, 8.0));
    harness_->stepFrames(2);
    EXPECT_EQ(state(), VIDEO_PLAYING);
    EXPECT_LT(position(), 58500) << "the clip goes on from the prompt";
    EXPECT_TRUE(runUntilPlayheadMode(PlayHead::PLAYHEAD_MODE_COMPACT));
    EXPECT_EQ(listenRequests(), c.speakInTurn == 1 ? 1 : 2);
    // The cue belongs to the gap between the turns. A child silent in both turns therefore hears
    // it once, just like one who answers in the second, and no further cue follows the second
    // turn.
    EXPECT_EQ(timesPlayed(Activity3::CUE_SOUND), c.speakInTurn == 1 ? 0 : 1);

    // Once only, then the game at the clip's end.
    ASSERT_TRUE(runUntil([&] { return tiki()->isActivityStarted(); }, 70.0));
    // The rest of the lead-in has played by now, so an unchanged number of requests shows that
    // passing the prompt's position once does not open it again.
    EXPECT_EQ(listenRequests(), c.speakInTurn == 1 ? 1 : 2);
}

// The lambda turns each case's name into the test's suffix. GoogleTest accepts only letters,
// digits and underscores there, and the names within one suite must differ.
INSTANTIATE_TEST_SUITE_P(Turns, Activity3TurnTest,
                         ::testing::Values(TurnCase{"SpeaksInTheFirstTurn", 1},
                                           TurnCase{"SpeaksInTheSecondTurn", 2}, TurnCase{"SilentInBoth", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Activity3Test, OpenedFromItsThumbnailTheGameStartsWithoutAPrompt) {
    jumpToThumbnail(3);
    ASSERT_NE(tiki(), nullptr);
    harness_->stepFrames(3);
    ASSERT_TRUE(runUntil([&] { return tiki()->isActivityStarted(); }, 40.0));
    EXPECT_FALSE(tiki()->isListenerShown());
    EXPECT_EQ(listenRequests(), 0);
    harness_->stepFrames(1);
    EXPECT_TRUE(runUntilPlayheadMode(PlayHead::PLAYHEAD_MODE_HIDDEN));
    EXPECT_TRUE(tiki()->getTongue()->isSpriteVisible());
    EXPECT_TRUE(tiki()->getTongueGlow()->isVisible());
    EXPECT_TRUE(tiki()->getCommonBackground()->isVisible());
    EXPECT_EQ(timesPlayed(Activity3::START_LINE), 1);
}

// --- the pull ----------------------------------------------------------------------

struct PullCase {
    const char* name;
    // Frame steps pulled before the last move.
    int stepsFirst;
    // The last move's distance down, in points: a step, or a flick.
    float lastMove;
};

class Activity3PullTest : public Activity3Test, public ::testing::WithParamInterface<PullCase> {};

// The finish has two parts. The touch itself marks the pull as completed and starts the animation
// and sounds, while the change of activity waits for the game's tick.
TEST_P(Activity3PullTest, ACompletedPullFinishesAtTheNextTickAndHandsOverToFlowStepFour) {
    const PullCase& c = GetParam();
    reachGameByThumbnail();
    engine::Vec2 at = pullSteps(c.stepsFirst);
    EXPECT_EQ(frame(), c.stepsFirst);
    EXPECT_FALSE(tiki()->getTongueGlow()->isVisible());
    EXPECT_FALSE(tiki()->isPulled());
    // The variable at is left unchanged, so the same subtraction in touchUp below lifts the finger
    // exactly where this move ended. No frame is stepped before the checks, so the pull must
    // complete inside the touch event.
    harness_->touchMove(at.x, at.y - c.lastMove);
    ASSERT_TRUE(tiki()->isPulled());
    EXPECT_EQ(tiki()->getTongue()->getCurrentAnimNo(), Activity3::PULLED_ANIMATION);
    EXPECT_EQ(timesPlayed(Activity3::PULLED_LINE), 1);
    EXPECT_EQ(timesPlayed(Activity3::TONGUE_SOUND), 1);
    const double pulledAt = harness_->time();
    harness_->touchUp(at.x, at.y - c.lastMove);

    ASSERT_TRUE(runUntilClass("Activity4", 2.0));
    // Ticks come once a second, so the wait for the next one is at most a second; the extra 0.05
    // allows for the frames around it.
    EXPECT_LE(harness_->time() - pulledAt, 1.05);
    // The playhead stands on the marker of the step just finished, while the controller already
    // names that step's nextFlow as the current activity.
    EXPECT_EQ(playHead()->getCurrentIndex(), EpisodeTable::stepForFlow(3)->marker);
    EXPECT_TRUE(runUntilPlayheadMode(PlayHead::PLAYHEAD_MODE_COMPACT));
    EXPECT_EQ(controller()->view().currentActivityId, EpisodeTable::stepForFlow(3)->nextFlow);
}

INSTANTIATE_TEST_SUITE_P(Pulls, Activity3PullTest,
                         ::testing::Values(
                             // Frame 12 is the pull's last: one step more completes it.
                             PullCase{"StepByStepPastTheLastFrame", 12, 3.0f},
                             PullCase{"AFlickFromTheFirstFrame", 0, 30.0f},
                             PullCase{"AFlickFromAMiddleFrame", 5, 30.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Activity3Test, LettingGoEarlySpringsTheTongueBackEveryFifthUpdate) {
    reachGameByThumbnail();
    const engine::Vec2 at = pullSteps(6);
    ASSERT_EQ(frame(), 6);
    harness_->touchUp(at.x, at.y);
    std::vector<int> frames;
    // Six frames back at five updates each take 30 updates. Sampling at 5, 10 and so on gives 5,
    // 4, 3, 2, 1, 0, and the seventh sample at update 35 shows that the tongue stops at 0 and does
    // not wrap.
    for (int update = 1; update <= 35; ++update) {
        harness_->stepFrames(1);
        if (update % 5 == 0) {
            frames.push_back(frame());
        }
    }
    EXPECT_EQ(frames, (std::vector<int>{5, 4, 3, 2, 1, 0, 0}));
    EXPECT_TRUE(tiki()->getTongueGlow()->isVisible());
    // The released flag lasts only as long as the spring-back; once frame 0 is reached it must be
    // cleared and the glow and its loop must be back.
    EXPECT_FALSE(tiki()->isReleased());
    EXPECT_EQ(sounding().count(Activity3::GLOW_LOOP_SHORT), 1U);

    // A new grab silences the glow's loop and pulls again from frame 0.
    pullSteps(2);
    EXPECT_EQ(frame(), 2);
    EXPECT_EQ(sounding().count(Activity3::GLOW_LOOP_SHORT), 0U);
}

TEST_F(Activity3Test, TapsBesideTheTongueNeverLayerTheGlowLoop) {
    reachGameByThumbnail();
    // Three taps are needed because one could not show layering: from the second on, a loop is
    // already running when the spring-back ends and would start another.
    for (int tap = 0; tap < 3; ++tap) {
        harness_->tap(offTongue().x, offTongue().y);
        // Each lift springs the (unpulled) tongue back: five updates.
        harness_->stepFrames(6);
        EXPECT_EQ(sounding().count(Activity3::GLOW_LOOP_SHORT), 1U) << "after tap " << tap + 1;
    }
    // A grab silences the one loop there is.
    pullSteps(1);
    EXPECT_EQ(sounding().count(Activity3::GLOW_LOOP_SHORT), 0U);
}

TEST_F(Activity3Test, DraggingUpStepsBackAndADragFromOutsideStartsWhereItEnters) {
    reachGameByThumbnail();
    engine::Vec2 at = pullSteps(5);
    // The finger moves up by one and a quarter steps, which takes back exactly one frame, from 5
    // to 4. Letting go there leaves four frames, or twenty updates, for the spring-back to cover.
    at.y += tiki()->getStepDistance() * 1.25f;
    harness_->touchMove(at.x, at.y);
    EXPECT_EQ(frame(), 4);
    harness_->touchUp(at.x, at.y);
    harness_->runFor(1.0);
    ASSERT_EQ(frame(), 0);

    // Down outside, slowly and then with a flick: nothing is held yet.
    engine::Vec2 out = offTongue();
    harness_->touchDown(out.x, out.y);
    // Moves of 3 points step a held tongue and a jump of 40 would flick it, so both ways of
    // pulling are tried while the finger is beside the area.
    for (int k = 0; k < 5; ++k) {
        out.y -= 3.0f;
        harness_->touchMove(out.x, out.y);
    }
    out.y -= 40.0f;
    harness_->touchMove(out.x, out.y);
    EXPECT_EQ(frame(), 0);
    EXPECT_FALSE(tiki()->isPulled());
    // Into the area: the entry point is the anchor, the next steps count.
    engine::Vec2 in = onTongue();
    // The jump from the outside point to this one is large, yet it must count neither as steps nor
    // as a flick. The frame stays 0, and the hidden glow shows that the tongue is now held.
    harness_->touchMove(in.x, in.y + 10.0f);
    EXPECT_EQ(frame(), 0);
    EXPECT_FALSE(tiki()->getTongueGlow()->isVisible());
    for (int k = 1; k <= 3; ++k) {
        harness_->touchMove(in.x, in.y + 10.0f - static_cast<float>(k) * tiki()->getStepDistance() * 1.25f);
    }
    EXPECT_EQ(frame(), 3);
}

// The waits add up to 10.5, 12.1, 30.6, 32.2 and 62.2 seconds of play. The first two pairs enclose
// the ticks at 12 and 32 from both sides, and the last wait shows that no third reminder follows
// within 30 seconds.
TEST_F(Activity3Test, TheReminderComesOnTheTwelfthAndThirtySecondTickOfPlay) {
    reachGameByThumbnail();
    harness_->runFor(10.5);
    EXPECT_EQ(timesPlayed(Activity3::REMINDER_LINE), 0);
    harness_->runFor(1.6);
    EXPECT_EQ(timesPlayed(Activity3::REMINDER_LINE), 1);
    harness_->runFor(18.5);
    EXPECT_EQ(timesPlayed(Activity3::REMINDER_LINE), 1);
    harness_->runFor(1.6);
    EXPECT_EQ(timesPlayed(Activity3::REMINDER_LINE), 2);
    harness_->runFor(30.0);
    EXPECT_EQ(timesPlayed(Activity3::REMINDER_LINE), 2);
}

// --- bad input -------------------------------------------------------------------

TEST_F(Activity3Test, TouchesBeforeTheGameAndFromASecondFingerDoNoHarm) {
    jumpToThumbnail(3);
    ASSERT_NE(tiki(), nullptr);
    harness_->stepFrames(10);
    const engine::Vec2 at = onTongue();
    harness_->drag(at.x, at.y, at.x, at.y - 100.0f, 0.5);
    // The same distance is dragged twice, in half a second and in a twentieth, so that neither the
    // stepwise pull nor the flick gets through during the lead-in.
    harness_->drag(at.x, at.y, at.x, at.y - 100.0f, 0.05);
    EXPECT_EQ(frame(), 0);
    EXPECT_FALSE(tiki()->isPulled());
    ASSERT_TRUE(runUntil([&] { return tiki()->isActivityStarted(); }, 40.0));
    harness_->stepFrames(1);

    // Two fingers on the tongue both pull; one finger's lift starts the
    // spring-back, and the other finger's flick still completes the pull for
    // good.
    harness_->touchDown(at.x, at.y);
    fingerDown(1, at.x + 20.0f, at.y);
    for (int k = 1; k <= 4; ++k) {
        const float y = at.y - static_cast<float>(k) * tiki()->getStepDistance() * 1.25f;
        harness_->touchMove(at.x, y);
        fingerMove(1, at.x + 20.0f, y);
    }
    // Both fingers move in each round and either may advance the tongue, so the test fixes only
    // the lower limit: four rounds must give at least four frames.
    EXPECT_GE(frame(), 4);
    fingerUp(1, at.x + 20.0f, at.y);
    harness_->touchMove(at.x, at.y - 200.0f);
    EXPECT_TRUE(tiki()->isPulled());
    harness_->touchUp(at.x, at.y - 200.0f);
    EXPECT_FALSE(tiki()->isReleased()) << "a completed pull does not spring back";
    ASSERT_TRUE(runUntilClass("Activity4", 2.0));
}

// --- background and return -------------------------------------------------------

TEST_F(Activity3Test, AReturnDuringTheGameShowsTheTongueAtRestWithTheGlowLoop) {
    reachGameByThumbnail();
    const engine::Vec2 at = pullSteps(6);
    harness_->background();
    // Going to the background silences everything at once, and the finger is lifted while the game
    // is away. The tongue must still come back at rest, although it was held at frame 6.
    EXPECT_TRUE(sounding().empty());
    harness_->touchUp(at.x, at.y);
    harness_->foreground();
    ASSERT_TRUE(runUntil([&] { return controller()->view().restore.pauseCover == nullptr; }, 4.0));
    harness_->stepFrames(1);
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(tiki()->getTongue()->getCurrentAnimNo(), Activity3::PULL_ANIMATION);
    EXPECT_TRUE(tiki()->getTongue()->isSpriteVisible());
    EXPECT_TRUE(tiki()->getTongueGlow()->isVisible());
    // After a return the glow sounds with GLOW_LOOP, not with the GLOW_LOOP_SHORT that follows a
    // spring-back, so a grab has to stop either of them.
    EXPECT_EQ(sounding().count(Activity3::GLOW_LOOP), 1U);
    EXPECT_TRUE(runUntilPlayheadMode(PlayHead::PLAYHEAD_MODE_HIDDEN));
    EXPECT_NE(state(), VIDEO_PLAYING) << "the clip is sought to its end picture and paused";

    // Waits past the controller's settle frames, with two to spare, before touching again; the
    // pull that follows proves that the restored game can still be won.
    harness_->stepFrames(ActivityController::SETTLE_FRAMES + 2);
    const engine::Vec2 again = pullSteps(1);
    harness_->touchMove(again.x, again.y - 30.0f);
    EXPECT_TRUE(tiki()->isPulled());
    EXPECT_EQ(sounding().count(Activity3::GLOW_LOOP), 0U) << "the grab stops the glow's loop";
    EXPECT_TRUE(runUntilClass("Activity4", 2.0));
}

TEST_F(Activity3Test, APullInterruptedByTheBackgroundStillFinishesAfterTheReturn) {
    reachGameByThumbnail();
    const engine::Vec2 at = pullSteps(0);
    harness_->touchMove(at.x, at.y - 30.0f);
    ASSERT_TRUE(tiki()->isPulled());
    // No time passes between the completed pull and the background, so the finishing tick is still
    // due. The activity must therefore survive the return and finish afterwards.
    harness_->background();
    harness_->foreground();
    ASSERT_TRUE(runUntil([&] { return controller()->view().restore.pauseCover == nullptr; }, 4.0));
    EXPECT_EQ(currentClass(), "Activity3");
    EXPECT_TRUE(runUntilClass("Activity4", 2.0));
}

TEST_F(Activity3Test, ALeaveDuringThePromptComesBackAtThePromptAndTheLeadInStillEnds) {
    reachByFlow();
    ASSERT_TRUE(runUntil([&] { return tiki()->isListenerShown(); }, 60.0));
    harness_->stepFrames(20);
    backgroundAndReturn();
    EXPECT_NE(state(), VIDEO_PLAYING);
    // Only the combination is ruled out: a visible panel while the host listens. Either one alone
    // is accepted here.
    EXPECT_FALSE(tiki()->getListener()->isVisible() && harness_->host().voice().isListening());
    resumeFromPlayhead();
    ASSERT_TRUE(runUntil([&] { return state() == VIDEO_PLAYING && position() > 0; }, 2.0));
    // The clip must resume between 57.5 and 58.5 seconds, thus at the prompt and not at the start
    // of the lead-in. Nobody speaks afterwards, so the lead-in has to reach its end without an
    // answer.
    EXPECT_GE(position(), 57500);
    EXPECT_LT(position(), 58500);
    ASSERT_TRUE(runUntil([&] { return tiki()->isActivityStarted(); }, 70.0));
}

// --- missing art, and the end ---------------------------------------------------------

struct MissingCase {
    const char* file;
};

class Activity3MissingTest : public Activity3Test, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(Activity3MissingTest, AMissingFileLeavesTheGamePlayable) {
    // The file is removed before the activity is opened, so that the loading itself meets the gap.
    removeFile(GetParam().file);
    reachGameByThumbnail();
    // The frame number is not checked here, since one of the cases takes away the tongue's own
    // sheet. What counts is that the touches still complete the pull and the step still finishes.
    const engine::Vec2 at = pullSteps(3);
    harness_->touchMove(at.x, at.y - 30.0f);
    EXPECT_TRUE(tiki()->isPulled());
    harness_->touchUp(at.x, at.y - 30.0f);
    EXPECT_TRUE(runUntilClass("Activity4", 2.0));
}

// The cases are named by index, Case0 to Case3, because the dot of a file name is not allowed in a
// GoogleTest name.
INSTANTIATE_TEST_SUITE_P(Files, Activity3MissingTest,
                         ::testing::Values(MissingCase{Activity3::TONGUE_SHEET},
                                           MissingCase{Activity3::TONGUE_GLOW_FILE},
                                           MissingCase{Activity3::BACKGROUND_FILE},
                                           MissingCase{Activity3::PULLED_LINE}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(Activity3Test, NothingSoundsAfterTheActivityIsGone) {
    reachGameByThumbnail();
    const engine::Vec2 at = pullSteps(2);
    harness_->touchUp(at.x, at.y);
    // Leaving proves something only while a sound is running, so the test first waits for the
    // spring-back to end and start the glow's loop.
    ASSERT_TRUE(runUntil([&] { return sounding().count(Activity3::GLOW_LOOP_SHORT) == 1; }, 1.0));
    harness_->back();
    ASSERT_TRUE(runUntil([&] { return current() == nullptr; }, 2.0));
    harness_->runFor(2.0);
    // Goes through every sound recorded so far, not just the loop, and asks that none of them is
    // still sounding two seconds after the activity went.
    for (const spyglasstiki::Sound& sound : spyglasstiki::sounds()) {
        EXPECT_EQ(sounding().count(sound.file), 0U) << sound.file;
    }
}

}  // namespace
