// The spyglass activity on the simulated host, driven through the real
// controller: the voice prompt of the lead-in with its two listening turns,
// the passive show and the switch to the game, the game won by dragging the
// handle down, the finish into flow step 3, and the background periods.

#include "tests/support/LogCapture.h"
#include "tests/system/activities/voice/SpyglassTikiSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace {

using spyglasstiki::VoiceScenario;

// Drives the spyglass activity through its lead-in and its game and checks positions, sounds,
// angles and the handover to Activity3. In the voice part the clip pauses at 62.5 s to listen,
// goes on after an answer or a silent second turn, shows the passive spyglass at 71 s and switches
// parts at 76 s; the game begins when the clip ends. The helpers bring a test to one of these
// points and must be called in that order, since the prompt comes before the game. Turns are given
// in degrees and converted to screen distance with the activity's own ratio, and 60 degrees win.
class Activity1_2Test : public VoiceScenario {
protected:
    // Looked up afresh on each call, because the current activity changes with every jump or
    // finish. The cast gives null when there is none or it is of another class, so tests assert on
    // it or wait for it before using it.
    [[nodiscard]] static Activity1_2* spyglass() { return dynamic_cast<Activity1_2*>(current()); }
    // The factor by which the tests convert between design points and screen distances, in the
    // expected degrees per point and in the touch beside the handle.
    [[nodiscard]] static float s() { return engine::Director::getInstance()->getContentScaleFactor(); }

    // On to the voice prompt of a lead-in that plays from 0.
    void reachPrompt() {
        // Needs a lead-in that plays from its start: the prompt lies 62.5 s in, so 70 s leave some
        // seconds to spare.
        ASSERT_NE(spyglass(), nullptr);
        ASSERT_TRUE(runUntil([&] { return spyglass()->isPromptReached(); }, 70.0));
    }
    // The answer given in the first turn, then on to the game.
    void answerAndReachGame() {
        // The answer has to wait for the prompt, because speaking counts only while a turn
        // listens. The last wait is long because the rest of the clip plays before the game
        // starts.
        reachPrompt();
        ASSERT_TRUE(speakWhenListening(2.0));
        ASSERT_TRUE(runUntil([&] { return spyglass()->isVoiceAccepted(); }, 3.0));
        ASSERT_TRUE(runUntil([&] { return spyglass()->isActivityStarted(); }, 45.0));
    }
    // Thumbnail 2: the game after the short tail of the clip.
    void reachGameByThumbnail() {
        // This row starts its clip at 99 s, behind the voice part, so ten seconds are enough and
        // no answer is needed.
        jumpToThumbnail(2);
        ASSERT_NE(spyglass(), nullptr);
        ASSERT_TRUE(runUntil([&] { return spyglass()->isActivityStarted(); }, 10.0));
        harness_->stepFrames(1);
    }

    [[nodiscard]] engine::Vec2 glow() const { return screenCentre(spyglass()->getHandleGlow()); }
    // The screen y that is `degrees` of turn below `fromY`.
    [[nodiscard]] static float below(float fromY, float degrees) {
        // Screen y grows upwards, so a turn downwards is subtracted and negative degrees give a
        // point above. At a scale factor of 1 the ratio is about 0.236 degrees per point, and 70
        // degrees come to about 297 points.
        return fromY - degrees / spyglass()->getDegreesPerPoint();
    }
    // Drags the handle down by `degrees` over half a second and lets go.
    void turnBy(float degrees) {
        // The start point is read at the moment of the drag, and x stays the same, so the movement
        // is purely vertical.
        const engine::Vec2 at = glow();
        harness_->drag(at.x, at.y, at.x, below(at.y, degrees), 0.5);
    }
};

// --- the lead-in's voice part --------------------------------------------------

struct TurnCase {
    const char* name;
    // The listening turn in which the child speaks; 0: silent in both.
    int speakInTurn;
};

class Activity1_2TurnTest : public Activity1_2Test, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(Activity1_2TurnTest, ThePromptWaitsForTheAnswerOrTheSecondTurnThenThePassiveShowAndTheSwitch) {
    const TurnCase& c = GetParam();
    startEpisode();
    reachPrompt();
    // The prompt is due at 62.5 s; the half second above it allows for the frame in which the
    // position is noticed.
    EXPECT_GE(position(), 62500);
    EXPECT_LT(position(), 63000);
    // Two frames pass before the player's state is read, so the check does not depend on the pause
    // taking effect in the very frame that reaches the prompt.
    harness_->stepFrames(2);
    EXPECT_EQ(state(), VIDEO_PAUSED);
    EXPECT_TRUE(runUntilPlayheadMode(PlayHead::PLAYHEAD_MODE_HIDDEN));
    EXPECT_TRUE(spyglass()->getListener()->isVisible());

    if (c.speakInTurn == 1) {
        ASSERT_TRUE(speakWhenListening(2.0));
    } else {
        // The first turn ends unheard: the cue, and 1.5 s later the second.
        ASSERT_TRUE(runUntil([&] { return timesPlayed(Activity1_2::CUE_SOUND) == 1; }, 7.0));
        EXPECT_FALSE(spyglass()->isVoiceAccepted());
        EXPECT_EQ(state(), VIDEO_PAUSED);
        ASSERT_TRUE(runUntil([&] { return spyglass()->isRetryStarted(); }, 2.0));
        // With 0 nobody speaks here either, and the second turn is left to run out.
        if (c.speakInTurn == 2) {
            ASSERT_TRUE(speakWhenListening(2.0));
        }
    }
    // Despite its name this flag also turns true without an answer: in the silent case the second
    // turn ends unheard and the prompt lets the clip go on. The 8 s have to cover that whole turn.
    ASSERT_TRUE(runUntil([&] { return spyglass()->isVoiceAccepted(); }, 8.0));
    harness_->stepFrames(2);
    EXPECT_EQ(state(), VIDEO_PLAYING);
    EXPECT_LT(position(), 63500) << "the clip goes on from the prompt";
    EXPECT_TRUE(runUntilPlayheadMode(PlayHead::PLAYHEAD_MODE_COMPACT));
    // Silence in both turns gives the same counts as an answer in the second: two requests and one
    // cue. So the second turn ends without a cue of its own, and there is no third.
    EXPECT_EQ(listenRequests(), c.speakInTurn == 1 ? 1 : 2);
    EXPECT_EQ(timesPlayed(Activity1_2::CUE_SOUND), c.speakInTurn == 1 ? 0 : 1);

    // From the prompt to the passive show the clip has 8.5 s to play, which the 12 s cover.
    ASSERT_TRUE(runUntil([&] { return spyglass()->isPassiveShown(); }, 12.0));
    EXPECT_GE(position(), 71000);
    EXPECT_LT(position(), 71500);
    EXPECT_TRUE(runUntilPlayheadMode(PlayHead::PLAYHEAD_MODE_HIDDEN));
    const int listensBeforeShow = listenRequests();

    // The part changes about five seconds after the passive show appears, while the clip is still
    // running; the game itself has not begun at that point.
    ASSERT_TRUE(runUntil([&] { return spyglass()->getPart() == Activity1_2::PART_SPYGLASS; }, 6.0));
    EXPECT_GE(position(), 76000);
    EXPECT_LT(position(), 76500);
    EXPECT_EQ(listenRequests(), listensBeforeShow) << "the passive show does not listen";
    harness_->stepFrames(2);
    EXPECT_TRUE(runUntilPlayheadMode(PlayHead::PLAYHEAD_MODE_COMPACT));
    EXPECT_FALSE(spyglass()->hasActivityStarted()) << "the game waits for the end of the clip";
}

INSTANTIATE_TEST_SUITE_P(Turns, Activity1_2TurnTest,
                         ::testing::Values(TurnCase{"SpeaksInTheFirstTurn", 1},
                                           TurnCase{"SpeaksInTheSecondTurn", 2}, TurnCase{"SilentInBoth", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- reaching the game and winning it --------------------------------------------

struct EntryCase {
    const char* name;
    // 0: by the flow from the play button; else the thumbnail number.
    int thumbnail;
    // Whether this entry passes the prompt. Flow and thumbnail 1 start before it, thumbnail 2
    // behind it.
    bool voicePart;
};

class Activity1_2EntryTest : public Activity1_2Test, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(Activity1_2EntryTest, TheGameIsWonByTurningTheHandleDownAndHandsOverToFlowStepThree) {
    const EntryCase& c = GetParam();
    if (c.thumbnail == 0) {
        startEpisode();
    } else {
        jumpToThumbnail(c.thumbnail);
    }
    ASSERT_NE(spyglass(), nullptr);
    harness_->stepFrames(3);
    if (c.voicePart) {
        answerAndReachGame();
    } else {
        ASSERT_TRUE(runUntil([&] { return spyglass()->isActivityStarted(); }, 10.0));
        // Entering behind the prompt must leave the whole voice part out, so the microphone is not
        // asked for even once.
        EXPECT_FALSE(spyglass()->isPromptReached());
        EXPECT_EQ(listenRequests(), 0);
    }
    harness_->stepFrames(1);
    EXPECT_TRUE(spyglass()->hasActivityStarted());
    EXPECT_TRUE(runUntilPlayheadMode(PlayHead::PLAYHEAD_MODE_HIDDEN));
    for (engine::Sprite* sprite : {spyglass()->getSpyBackground(), spyglass()->getLens(),
                                   spyglass()->getSpyglass(), spyglass()->getHandleGlow()}) {
        ASSERT_NE(sprite, nullptr);
        EXPECT_TRUE(sprite->isVisible());
    }
    // Compared as a complete multiset: a third sound, or one of these two started twice, fails as
    // well.
    EXPECT_EQ(sounding(), (std::multiset<std::string>{Activity1_2::INTRO_MUSIC, Activity1_2::VOICE_LINE}));

    // 90 degrees over 255 + 86.6 + 40 design points (an 80-point glow):
    // the full turn takes about 254 design points of drag.
    EXPECT_NEAR(spyglass()->getDegreesPerPoint(), 90.0f * s() / (255.0f + 86.6025f + 40.0f), 1e-4f);
    // Ten degrees more than the win needs, so small losses along the drag cannot leave it short.
    // The surplus is cut off, and the angle stops at exactly 60.
    turnBy(70.0f);
    EXPECT_TRUE(spyglass()->isWon());
    EXPECT_FLOAT_EQ(spyglass()->getAngle(), 60.0f);
    EXPECT_FLOAT_EQ(spyglass()->getSpyglass()->getRotation(), 60.0f);
    // The lens fades by 4.25 per degree, and 255 - 4.25 * 60 is 0.
    EXPECT_EQ(spyglass()->getLens()->getOpacity(), 0);
    EXPECT_EQ(sounding().count(Activity1_2::WIN_SOUND), 1U);
    EXPECT_EQ(sounding().count(Activity1_2::INTRO_MUSIC), 0U) << "the win stops the music";
    // Read after the half-second drag has ended. In an even drag 60 of the 70 degrees are passed
    // after about 0.43 s, so the win itself came slightly earlier than this time.
    const double wonAt = harness_->time();

    ASSERT_TRUE(runUntilClass("Activity3", 3.0));
    const double finishedAfter = harness_->time() - wonAt;
    EXPECT_GE(finishedAfter, 1.0);
    EXPECT_LE(finishedAfter, 2.1);
    // The playhead still stands on the marker of flow step 1 when Activity3 takes over, whichever
    // of the three entries was used.
    EXPECT_EQ(playHead()->getCurrentIndex(), EpisodeTable::stepForFlow(1)->marker);
    EXPECT_TRUE(runUntilPlayheadMode(PlayHead::PLAYHEAD_MODE_COMPACT));
    EXPECT_EQ(controller()->view().currentActivityId, 3);
}

INSTANTIATE_TEST_SUITE_P(Entries, Activity1_2EntryTest,
                         ::testing::Values(EntryCase{"ByTheFlow", 0, true},
                                           EntryCase{"ByThumbnailOne", 1, true},
                                           EntryCase{"ByThumbnailTwo", 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct EndedLeadInCase {
    const char* name;
    // The lead-in's length; 0: the clip is gone from the pack.
    double clipSeconds;
};

class Activity1_2EndedLeadInTest : public Activity1_2Test,
                                   public ::testing::WithParamInterface<EndedLeadInCase> {};

TEST_P(Activity1_2EndedLeadInTest, ALeadInThatEndsBeforeTheVoicePartLeadsStraightToTheGame) {
    const EndedLeadInCase& c = GetParam();
    // A clip of 30 s ends well before the prompt at 62.5 s; a length of 0 takes the file away
    // altogether. Both are done before the episode starts, so the lead-in meets the changed pack.
    if (c.clipSeconds > 0.0) {
        writeClip(EpisodeTable::stepForFlow(1)->clip, c.clipSeconds);
    } else {
        removeFile(EpisodeTable::stepForFlow(1)->clip);
    }
    ASSERT_NO_FATAL_FAILURE(reachHome());
    controller()->doActionMainMenu(ActivityController::MENU_START_ACTIVITY);
    ASSERT_TRUE(runUntil([&] { return spyglass() != nullptr; }, 4.0));
    // The limit grows with the clip: 7 s when it is missing, 37 s for the one of 30 s.
    ASSERT_TRUE(runUntil([&] { return spyglass()->isActivityStarted(); }, c.clipSeconds + 7.0))
        << "the game never began";
    // The part has changed although the clip never came near the 76 s at which it does so in a
    // full lead-in, so the end of the clip must be enough to switch it.
    EXPECT_EQ(spyglass()->getPart(), Activity1_2::PART_SPYGLASS);
    EXPECT_TRUE(spyglass()->hasActivityStarted());
    EXPECT_FALSE(spyglass()->isPromptReached());
    EXPECT_EQ(listenRequests(), 0);
    harness_->stepFrames(1);
    EXPECT_TRUE(runUntilPlayheadMode(PlayHead::PLAYHEAD_MODE_HIDDEN));
    for (engine::Sprite* sprite : {spyglass()->getSpyBackground(), spyglass()->getLens(),
                                   spyglass()->getSpyglass(), spyglass()->getHandleGlow()}) {
        ASSERT_NE(sprite, nullptr);
        EXPECT_TRUE(sprite->isVisible());
    }
    EXPECT_EQ(sounding(), (std::multiset<std::string>{Activity1_2::INTRO_MUSIC, Activity1_2::VOICE_LINE}));

    turnBy(70.0f);
    EXPECT_TRUE(spyglass()->isWon());
    ASSERT_TRUE(runUntilClass("Activity3", 3.0));
    EXPECT_EQ(playHead()->getCurrentIndex(), EpisodeTable::stepForFlow(1)->marker);
}

INSTANTIATE_TEST_SUITE_P(LeadIns, Activity1_2EndedLeadInTest,
                         ::testing::Values(EndedLeadInCase{"Missing", 0.0},
                                           EndedLeadInCase{"ShorterThanThePrompt", 30.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Activity1_2Test, AWinAfterTheOceanLoopStartedSilencesBothTheLoopAndTheIntroMusic) {
    reachGameByThumbnail();
    // The ocean loop joins the intro music 6 s in; the music runs on.
    harness_->runFor(6.5);
    // Both sounds are required to be playing here, so that the zeros after the win show them being
    // stopped and not just never started.
    ASSERT_EQ(sounding().count(Activity1_2::OCEAN_LOOP), 1U);
    ASSERT_EQ(sounding().count(Activity1_2::INTRO_MUSIC), 1U);
    turnBy(70.0f);
    ASSERT_TRUE(spyglass()->isWon());
    EXPECT_EQ(sounding().count(Activity1_2::OCEAN_LOOP), 0U);
    EXPECT_EQ(sounding().count(Activity1_2::INTRO_MUSIC), 0U) << "no music under the win line";
    EXPECT_EQ(sounding().count(Activity1_2::WIN_SOUND), 1U);
}

// --- the turn, move by move --------------------------------------------------------

struct DragStep {
    // Both DOWN steps set the reference point for the moves that follow: one on the centre of the
    // glow, the other beside it. UP lifts the finger.
    enum Op { DOWN_ON_HANDLE, DOWN_OFF_HANDLE, MOVE, UP } op;
    // MOVE: degrees of downward drag from the point where the finger went
    // down (negative: upward).
    float degrees;
};

struct DragCase {
    const char* name;
    std::vector<DragStep> steps;
    // The angle expected after the last step, between 0 and 60.
    float angle;
    // Number of lever clicks over the whole case, not just for its last move.
    int leverSounds;
    bool won;
};

class Activity1_2DragTest : public Activity1_2Test, public ::testing::WithParamInterface<DragCase> {};

TEST_P(Activity1_2DragTest, EachMoveTurnsByItsOwnDistance) {
    const DragCase& c = GetParam();
    reachGameByThumbnail();
    // Moves are measured from the last touch-down and not from the move before, so 20, 40, 60
    // stand for three moves of 20 degrees each.
    engine::Vec2 down = glow();
    for (const DragStep& step : c.steps) {
        switch (step.op) {
            case DragStep::DOWN_ON_HANDLE:
                down = glow();
                harness_->touchDown(down.x, down.y);
                break;
            case DragStep::DOWN_OFF_HANDLE:
                // Shifted to the left, far enough that the touch does not land on the handle.
                down = glow() + engine::Vec2(-200.0f / s(), 0.0f);
                harness_->touchDown(down.x, down.y);
                break;
            case DragStep::MOVE:
                harness_->touchMove(down.x, below(down.y, step.degrees));
                break;
            case DragStep::UP:
                // The finger lifts at the point where it went down, not where the last move left
                // it. The angle must stay as it was, so the place of the lift does not turn the
                // handle.
                harness_->touchUp(down.x, down.y);
                break;
        }
        // Each touch gets a frame of its own, so the moves are handled one by one.
        harness_->stepFrames(1);
    }
    EXPECT_NEAR(spyglass()->getAngle(), c.angle, 0.01f);
    EXPECT_NEAR(spyglass()->getSpyglass()->getRotation(), c.angle, 0.01f);
    EXPECT_EQ(timesPlayed(Activity1_2::LEVER_SOUND), c.leverSounds);
    EXPECT_EQ(spyglass()->isWon(), c.won);
    // For example 10.5 degrees give 255 - 44.625, cut to 210. The tolerance of 1 allows for a
    // different rounding in the activity.
    const int expectedOpacity = c.won ? 0 : static_cast<int>(255.0f - 4.25f * c.angle);
    EXPECT_NEAR(spyglass()->getLens()->getOpacity(), expectedOpacity, 1);
}

using D = DragStep;
// A click comes on a move that ends within a degree starting at a multiple of 8, except at zero:
// 8.2, 8.5 and 8.8 click and 9.5 does not; 16.5, 24.5 and 56.5 click and 20.5 does not. In the
// upward case the handle is already at 0, so the move to -20 must not shift the reference. If it
// did, coming back to 0 would turn 20 degrees and the last move would end at 30.5 instead of 10.5.
INSTANTIATE_TEST_SUITE_P(
    Moves, Activity1_2DragTest,
    ::testing::Values(
        DragCase{"ADragOffTheHandleTurnsNothing",
                 {{D::DOWN_OFF_HANDLE, 0}, {D::MOVE, 30}, {D::MOVE, 70}},
                 0,
                 0,
                 false},
        DragCase{
            "MovesAfterTheLiftNeedANewGrab",
            {{D::DOWN_ON_HANDLE, 0}, {D::MOVE, 10.5f}, {D::UP, 0}, {D::DOWN_OFF_HANDLE, 0}, {D::MOVE, 30}},
            10.5f,
            0,
            false},
        DragCase{"UpwardAtZeroKeepsTheGrabPointAsReference",
                 {{D::DOWN_ON_HANDLE, 0}, {D::MOVE, -20}, {D::MOVE, 0}, {D::MOVE, 10.5f}},
                 10.5f,
                 0,
                 false},
        DragCase{"UnderOneDegreeSnapsToZero", {{D::DOWN_ON_HANDLE, 0}, {D::MOVE, 0.9f}}, 0, 0, false},
        DragCase{"OverSixtyIsClippedAndWins", {{D::DOWN_ON_HANDLE, 0}, {D::MOVE, 63}}, 60, 0, true},
        // 40 is a multiple of 8: one click.
        DragCase{"TurnsAddUpMoveByMove",
                 {{D::DOWN_ON_HANDLE, 0}, {D::MOVE, 20}, {D::MOVE, 40}, {D::MOVE, 60}},
                 60,
                 1,
                 true},
        DragCase{
            "BackUpTurnsBack", {{D::DOWN_ON_HANDLE, 0}, {D::MOVE, 30.5f}, {D::MOVE, 20.5f}}, 20.5f, 0, false},
        DragCase{"TheLeverClicksOnEveryMoveWithinAnEighthDegree",
                 {{D::DOWN_ON_HANDLE, 0}, {D::MOVE, 8.2f}, {D::MOVE, 8.5f}, {D::MOVE, 8.8f}, {D::MOVE, 9.5f}},
                 9.5f,
                 3,
                 false},
        DragCase{
            "TheLeverClicksOnEachMultipleOfEight",
            {{D::DOWN_ON_HANDLE, 0}, {D::MOVE, 16.5f}, {D::MOVE, 20.5f}, {D::MOVE, 24.5f}, {D::MOVE, 56.5f}},
            56.5f,
            3,
            false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- bad input -------------------------------------------------------------------

TEST_F(Activity1_2Test, TouchesBeforeTheGameAfterTheWinAndFromASecondFingerTurnNothing) {
    jumpToThumbnail(2);
    ASSERT_NE(spyglass(), nullptr);
    harness_->stepFrames(30);
    // During the lead-in, on the hidden handle.
    const engine::Vec2 rest = glow();
    // The same 70 degrees that win the game later on must leave the angle at 0 while the lead-in
    // is still playing.
    harness_->drag(rest.x, rest.y, rest.x, below(rest.y, 70.0f), 0.3);
    EXPECT_FLOAT_EQ(spyglass()->getAngle(), 0.0f);
    EXPECT_FALSE(spyglass()->getHandleGlow()->isVisible());
    ASSERT_TRUE(runUntil([&] { return spyglass()->isActivityStarted(); }, 10.0));
    harness_->stepFrames(1);

    // A second finger that goes down off the handle and moves turns nothing,
    // and its lift does not end the first finger's grab.
    const engine::Vec2 at = glow();
    harness_->touchDown(at.x, at.y);
    harness_->touchMove(at.x, below(at.y, 20.5f));
    // Finger 1 is the second one; the harness touches above belong to the first. Its 90 units of
    // downward travel would add about 21 degrees at a scale factor of 1, far outside the tolerance
    // of the check below.
    fingerDown(1, at.x - 300.0f, 100.0f);
    fingerMove(1, at.x - 300.0f, 10.0f);
    EXPECT_NEAR(spyglass()->getAngle(), 20.5f, 0.01f);
    fingerUp(1, at.x - 300.0f, 10.0f);
    // The first finger goes on from where it was. Reaching 40.5 shows that its grab outlived the
    // other finger's lift.
    harness_->touchMove(at.x, below(at.y, 40.5f));
    EXPECT_NEAR(spyglass()->getAngle(), 40.5f, 0.01f);
    harness_->touchMove(at.x, below(at.y, 70.0f));
    harness_->touchUp(at.x, below(at.y, 70.0f));
    ASSERT_TRUE(spyglass()->isWon());

    // After the win the handle no longer reacts.
    const int levers = timesPlayed(Activity1_2::LEVER_SOUND);
    // This drag goes upwards on purpose: at 60 the handle is at its limit, so a downward one would
    // change nothing even if the handle still reacted.
    harness_->drag(at.x, at.y, at.x, below(at.y, -30.0f), 0.2);
    EXPECT_FLOAT_EQ(spyglass()->getAngle(), 60.0f);
    EXPECT_EQ(timesPlayed(Activity1_2::LEVER_SOUND), levers);
    EXPECT_TRUE(runUntilClass("Activity3", 3.0));
}

// --- background and return -------------------------------------------------------

struct RestoreCase {
    const char* name;
    // Where the lead-in stands when the app leaves: at the prompt, or at a
    // clip position after the answer was given in the first turn.
    bool atPrompt;
    // Clip position in milliseconds, used only when the app does not leave at the prompt; that row
    // carries 0.
    int leaveAtMs;
    // Where the clip must continue after the return, with half a second of tolerance above it.
    int restoredMs;
};

class Activity1_2LeadInRestoreTest : public Activity1_2Test,
                                     public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(Activity1_2LeadInRestoreTest, TheRestoreGoesBackBeforeThePromptOrThePassiveShowWhichThenReplay) {
    const RestoreCase& c = GetParam();
    startEpisode();
    if (c.atPrompt) {
        reachPrompt();
        harness_->stepFrames(30);
    } else {
        // The clip stands still at 62.5 s until the prompt is over, so a later position needs an
        // answer first. Leaving at 30000 skips this; leaving at 74000 goes through it.
        if (c.leaveAtMs > 62500) {
            reachPrompt();
            ASSERT_TRUE(speakWhenListening(2.0));
        }
        ASSERT_TRUE(runUntilPosition(c.leaveAtMs, 80.0));
    }
    backgroundAndReturn();
    EXPECT_EQ(currentClass(), "Activity1_2");
    EXPECT_NE(state(), VIDEO_PLAYING) << "a restored lead-in waits for the child";
    EXPECT_TRUE(runUntilPlayheadMode(PlayHead::PLAYHEAD_MODE_FULL));
    // The answer does not survive the return. In the passive-show case it had been given before
    // the leave, and the replayed prompt has to ask for it again.
    EXPECT_FALSE(spyglass()->isVoiceAccepted());

    // The child resumes: the clip goes on from the restored position, and
    // the prompt comes again at 62.5 s, where the first turn listens anew.
    const int listens = listenRequests();
    resumeFromPlayhead();
    // Waits for a running clip with a real position, since a check made right after the resume
    // could still read 0.
    ASSERT_TRUE(runUntil([&] { return state() == VIDEO_PLAYING && position() > 0; }, 2.0));
    EXPECT_GE(position(), c.restoredMs);
    EXPECT_LT(position(), c.restoredMs + 500);
    // The longest way back to the prompt is from 30000 to 62500, 32.5 s of clip, which fits into
    // the 40 s.
    ASSERT_TRUE(runUntil([&] { return state() == VIDEO_PAUSED && position() >= 62500; }, 40.0));
    EXPECT_LT(position(), 63000);
    ASSERT_TRUE(speakWhenListening(2.0));
    // Exactly one new request: the replayed prompt starts with a fresh first turn and is answered
    // there.
    EXPECT_EQ(listenRequests(), listens + 1);
    ASSERT_TRUE(runUntil([&] { return spyglass()->isPassiveShown(); }, 15.0));
    EXPECT_GE(position(), 71000);
}

// Leaving at the prompt goes back to 48 s, 14.5 s before it, and leaving in the passive show goes
// back to 57 s, 5.5 s before it. Both lie ahead of 62.5 s, so the prompt is played again. At 30 s
// the prompt has not been reached, and the position stays.
INSTANTIATE_TEST_SUITE_P(LeadIn, Activity1_2LeadInRestoreTest,
                         ::testing::Values(RestoreCase{"DuringThePrompt", true, 0, 48000},
                                           RestoreCase{"BeforeThePrompt", false, 30000, 30000},
                                           RestoreCase{"DuringThePassiveShow", false, 74000, 57000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Activity1_2Test, ALeaveDuringTheCueStillGivesTheReplayedPromptItsFirstTurn) {
    startEpisode();
    reachPrompt();
    // The app leaves in the gap of 1.5 s between the cue and the second turn, when the retry is
    // already due.
    ASSERT_TRUE(runUntil([&] { return timesPlayed(Activity1_2::CUE_SOUND) == 1; }, 7.0));
    backgroundAndReturn();
    resumeFromPlayhead();
    // The clip returns to 48 s and needs 14.5 s to the prompt. The paused state is part of the
    // condition, so the wait ends with the clip really standing there.
    ASSERT_TRUE(runUntil([&] { return spyglass()->isPromptReached() && state() == VIDEO_PAUSED; }, 20.0));
    // Twice the gap between cue and second turn, so a cue carried over from before the leave would
    // have started the retry by now.
    harness_->runFor(3.0);
    EXPECT_FALSE(spyglass()->isRetryStarted()) << "the cue of the turn before the leave does not count";
    ASSERT_TRUE(speakWhenListening(2.0));
    EXPECT_TRUE(runUntil([&] { return spyglass()->isVoiceAccepted(); }, 3.0));
}

TEST_F(Activity1_2Test, AReturnDuringTheGameRestartsItUnturned) {
    reachGameByThumbnail();
    // Half of what the win needs, so the game is still open when the app leaves.
    turnBy(30.5f);
    ASSERT_NEAR(spyglass()->getAngle(), 30.5f, 0.01f);
    // The ocean loop joins after 6 s, so both it and the turned handle are there to be reset.
    harness_->runFor(7.0);
    ASSERT_EQ(sounding().count(Activity1_2::OCEAN_LOOP), 1U);

    harness_->background();
    EXPECT_TRUE(sounding().empty()) << "every sound ends in the background";
    // The handle is back at zero already in the background, before any return.
    EXPECT_FLOAT_EQ(spyglass()->getAngle(), 0.0f);
    backgroundAndReturn();
    EXPECT_FLOAT_EQ(spyglass()->getSpyglass()->getRotation(), 0.0f);
    EXPECT_EQ(spyglass()->getLens()->getOpacity(), 255);
    EXPECT_TRUE(spyglass()->getHandleGlow()->isVisible());
    // One play from the first start and one from the restart. A third would mean that the game had
    // begun more than once on the way back.
    EXPECT_EQ(timesPlayed(Activity1_2::INTRO_MUSIC), 2);
    EXPECT_EQ(timesPlayed(Activity1_2::VOICE_LINE), 2);
    EXPECT_LE(spyglass()->getSeconds(), 1.0f) << "the game's clock starts again";

    turnBy(70.0f);
    EXPECT_TRUE(spyglass()->isWon());
    EXPECT_TRUE(runUntilClass("Activity3", 3.0));
}

TEST_F(Activity1_2Test, AWinInterruptedByTheBackgroundFinishesTwoSecondsAfterTheReturn) {
    reachGameByThumbnail();
    turnBy(70.0f);
    ASSERT_TRUE(spyglass()->isWon());
    // The app leaves straight after the win, before the wait that leads to Activity3 has run out.
    harness_->background();
    harness_->foreground();
    // The game restarts when the cover goes.
    ASSERT_TRUE(runUntil([&] { return controller()->view().restore.pauseCover == nullptr; }, 4.0));
    const double back = harness_->time();
    EXPECT_FLOAT_EQ(spyglass()->getAngle(), 0.0f);
    // The restart turns the handle back to 0 but keeps the win, so from here on the angle no
    // longer tells whether the game is over.
    EXPECT_TRUE(spyglass()->isWon());
    // The handle no longer reacts.
    harness_->stepFrames(ActivityController::SETTLE_FRAMES + 2);
    turnBy(30.5f);
    EXPECT_FLOAT_EQ(spyglass()->getAngle(), 0.0f);
    ASSERT_TRUE(runUntilClass("Activity3", 4.0));
    // Counted from the moment the cover went. The wait for the finish starts over with the return,
    // and the time that passed before the leave is not taken off.
    EXPECT_GE(harness_->time() - back, 1.5);
    EXPECT_LE(harness_->time() - back, 2.6);
}

TEST_F(Activity1_2Test, WhereToSeekGoesBackOnlyInTheVoicePart) {
    // A position in milliseconds handed to whereToSeek, and the value it must hold afterwards.
    struct SeekCase {
        int in;
        int out;
    };
    // Before the prompt was ever reached.
    startEpisode();
    IExternalEventHandler* handler = spyglass();
    // The passive show's range runs from 71000 to 77000 with both ends included, and leads to
    // 57000. The neighbours 70999 and 77001 stay as they are, and so does 63000, because the
    // prompt has not been reached yet.
    for (const SeekCase& c : {SeekCase{30000, 30000}, SeekCase{63000, 63000}, SeekCase{70999, 70999},
                              SeekCase{71000, 57000}, SeekCase{77000, 57000}, SeekCase{77001, 77001}}) {
        int ms = c.in;
        handler->whereToSeek(&ms);
        EXPECT_EQ(ms, c.out) << "before the prompt, from " << c.in;
    }
    reachPrompt();
    // Once the prompt was reached, positions below 64500 lead to 48000, even 30000, which lies
    // before that point. 64500 itself is left alone, and the passive show still leads to 57000.
    for (const SeekCase& c : {SeekCase{30000, 48000}, SeekCase{64499, 48000}, SeekCase{64500, 64500},
                              SeekCase{74000, 57000}, SeekCase{90000, 90000}}) {
        int ms = c.in;
        handler->whereToSeek(&ms);
        EXPECT_EQ(ms, c.out) << "after the prompt, from " << c.in;
    }
    // A null pointer must be accepted; the test only requires the call to return.
    handler->whereToSeek(nullptr);

    // The spyglass part leaves every position as it is.
    auto* game = new Activity1_2(*EpisodeTable::stepForPlayhead(2));
    EXPECT_FLOAT_EQ(game->getStartTime(), 99.0f);
    // 30000, 63000 and 74000 are positions that the voice part would move in one state or another;
    // here they come back unchanged.
    for (int in : {30000, 63000, 74000, 105000}) {
        int ms = in;
        static_cast<IExternalEventHandler*>(game)->whereToSeek(&ms);
        EXPECT_EQ(ms, in);
    }
    // This instance was made by the test and not handed to the controller, so the test gives up
    // its own reference.
    game->release();
}

TEST_F(Activity1_2Test, ARowWhosePartIsNeitherEntryPlaysTheVoicePartFromTheClipsStart) {
    reachHome();
    // Thumbnail 2's row, whose start time the voice part must not take.
    EpisodeStep row = *EpisodeTable::stepForPlayhead(2);
    // The remaining fields stay those of thumbnail 2, so a start time of 99 s would give away that
    // the row was taken over unchecked. The next flow step still comes from the row.
    row.argument = 7;
    // The capture has to exist before the activity is built, since the constructor writes the
    // message looked for below.
    testsupport::LogCapture log;
    auto* activity = new Activity1_2(row);
    EXPECT_EQ(activity->getPart(), Activity1_2::PART_VOICE);
    EXPECT_FLOAT_EQ(activity->getStartTime(), 0.0f);
    EXPECT_EQ(activity->getNextActivity(), row.nextFlow);
    EXPECT_TRUE(log.contains("part 7 is neither")) << "the bad part is named";
    activity->release();
}

// --- missing art and sound, and the end ------------------------------------------

struct MissingCase {
    const char* file;
    // Stands for both results, the win and the change to Activity3, since without a win the
    // activity does not move on.
    bool winnable;
};

class Activity1_2MissingTest : public Activity1_2Test, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(Activity1_2MissingTest, AMissingFileDoesNotStopTheGameUnlessItIsTheHandle) {
    const MissingCase& c = GetParam();
    // The file goes before the activity is entered, so it is already missing when the activity
    // loads its art and sounds.
    removeFile(c.file);
    reachGameByThumbnail();
    // Without its picture the handle has no sprite to ask for a position, so the drag then starts
    // from a fixed point.
    const engine::Vec2 at = spyglass()->getHandleGlow() != nullptr ? glow() : engine::Vec2(795.0f, 443.0f);
    // The distance is worked out here and not through turnBy(), which reads the position of the
    // glow and would fail without that sprite.
    const float dpp = spyglass()->getDegreesPerPoint();
    harness_->drag(at.x, at.y, at.x, at.y - 70.0f / dpp, 0.5);
    EXPECT_EQ(spyglass()->isWon(), c.winnable);
    EXPECT_EQ(runUntilClass("Activity3", 3.0), c.winnable);
}

INSTANTIATE_TEST_SUITE_P(Files, Activity1_2MissingTest,
                         ::testing::Values(MissingCase{Activity1_2::HANDLE_GLOW_FILE, false},
                                           MissingCase{Activity1_2::SPYGLASS_FILE, true},
                                           MissingCase{Activity1_2::LENS_FILE, true},
                                           MissingCase{CActivity::COMMON_BACKGROUND, true},
                                           MissingCase{Activity1_2::WIN_SOUND, true},
                                           MissingCase{Activity1_2::LEVER_SOUND, true}),
                         [](const auto& info) {
                             // gtest accepts only letters, digits and underscores in the name of a
                             // case, so the dots and slashes of a file name are dropped.
                             std::string name;
                             for (const char ch : std::string(info.param.file)) {
                                 // The cast keeps the argument in the range isalnum is defined
                                 // for, as a plain char may be negative.
                                 if (std::isalnum(static_cast<unsigned char>(ch)) != 0) {
                                     name += ch;
                                 }
                             }
                             return name;
                         });

TEST_F(Activity1_2Test, NothingSoundsOrListensAfterTheActivityIsGone) {
    // Home from the prompt: the activity goes with its listener.
    startEpisode();
    reachPrompt();
    harness_->back();
    ASSERT_TRUE(runUntil([&] { return current() == nullptr; }, 2.0));
    harness_->speak();
    // An unheard first turn would have played its cue within 7 s of the prompt, so after 8 s a
    // listener left behind would have shown itself.
    harness_->runFor(8.0);
    EXPECT_EQ(timesPlayed(Activity1_2::CUE_SOUND), 0);

    // Home from the game once the ocean loop plays.
    harness_->stepFrames(2);
    // Starts the activity again through the playhead. The 10 s allowed below are too short for the
    // voice part, so this entry has to lie behind it.
    playHead()->setCurrentActivity(1);
    controller()->doActionPlayHead(1);
    // The null check comes first, because for some frames after the action there is no spyglass
    // activity yet.
    ASSERT_TRUE(runUntil([&] { return spyglass() != nullptr && spyglass()->isActivityStarted(); }, 10.0));
    harness_->runFor(7.0);
    ASSERT_EQ(sounding().count(Activity1_2::OCEAN_LOOP), 1U);
    harness_->back();
    ASSERT_TRUE(runUntil([&] { return current() == nullptr; }, 2.0));
    harness_->runFor(1.0);
    // All three are checked, since the loop starts while the others belong to the beginning of the
    // game; leaving has to end whatever is still playing.
    for (const char* file : {Activity1_2::OCEAN_LOOP, Activity1_2::INTRO_MUSIC, Activity1_2::VOICE_LINE}) {
        EXPECT_EQ(sounding().count(file), 0U) << file;
    }
}

}  // namespace
