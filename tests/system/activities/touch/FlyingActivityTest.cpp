// The two flying games on the simulated host, through the real controller:
// the start after the lead-in, the flight and the sink that ends the game,
// the speed of the sink, the turn of the characters, laughs and reminders,
// the background, and input or art that is not what the game expects.

#include "engine/res/SpriteFrameCache.h"
#include "tests/system/activities/touch/FlyingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace flyingtest {
namespace {

// Drives two flying games, the pirates and Torvo, by simulated fingers, and checks what the game
// object, the playhead, the sound log and the controller report afterwards. Most tests take a
// FlyingCase, bring the game up through startGame, startByFlow or startByThumbnail, and then fetch
// the activity pointer with game(), which stays usable until the controller moves on to the next
// step. Time passes in simulated frames, so durations are compared within a few frames. A release
// starts the sink, the sink ends the game, and so a test that needs a long game holds the
// characters or leaves them alone.
constexpr double kFrame = RunHarness::FRAME_SECONDS;

// Walks one game from hidden lead-in to the next step in a single run. The order matters: the
// state of the activity is read up to its finish, and after the controller has moved on only the
// case, its layout and the harness are used.
TEST_P(FlyingGameTest, ReachedByTheFlowOneFlightWinsTheGame) {
    const FlyingCase& c = GetParam();
    const FlyingActivity::Layout& l = *c.layout;
    startByFlow(c.flow);
    FlyingActivity* activity = game();
    ASSERT_NE(activity, nullptr);
    EXPECT_FALSE(activity->getBackground()->isVisible());
    EXPECT_FALSE(activity->getFlyer()->isSpriteVisible());

    ASSERT_TRUE(runUntilStarted());
    EXPECT_TRUE(activity->getBackground()->isVisible());
    for (CCZAnimation* animation : {activity->getHelix(), activity->getHelixGlow(), activity->getFlyer()}) {
        EXPECT_TRUE(animation->isSpriteVisible());
        EXPECT_TRUE(animation->playingAnimation());
    }
    EXPECT_EQ(activity->getFlyer()->getCurrentAnimNo(), FlyingActivity::IDLE_ANIMATION);
    EXPECT_NEAR(flyerAt().x, l.flyerPosition.x, 0.01f);
    EXPECT_NEAR(flyerAt().y, l.flyerPosition.y, 0.01f);
    EXPECT_NEAR(helixAt().y, l.helixPosition.y, 0.01f);
    harness_->runFor(1.0);
    EXPECT_EQ(playHead()->getDisplayMode(), PlayHead::PLAYHEAD_MODE_HIDDEN);
    // The audio side reports a path while the layout holds a bare file name, so the directory is
    // cut off before comparing.
    EXPECT_EQ(std::filesystem::path(harness_->audio().musicFile()).filename().string(), l.musicLoop);
    EXPECT_TRUE(isSounding(l.propellerLoop)) << "the propeller loops on the effects channel";
    EXPECT_EQ(starts(l.openingLine).size(), 1u);

    // Up and to the right, let go: they sink and the game is over.
    grabAndMove(engine::Vec2(30.0f, 60.0f));
    EXPECT_TRUE(activity->isDragging());
    EXPECT_FALSE(activity->getHelixGlow()->isSpriteVisible()) << "the first grab puts the glow out";
    EXPECT_NEAR(flyerAt().y, l.flyerPosition.y + 60.0f, 0.5f);
    EXPECT_NEAR(helixAt().x, flyerAt().x, 0.01f) << "the propeller goes where the characters go";
    EXPECT_NEAR(helixAt().y, flyerAt().y, 0.01f);
    // The speed step and the height are read before the finger lifts, because both go into the
    // expected sink time and the height starts to fall with the release.
    const int step = activity->getSpeedStep();
    const float y = flyerAt().y;
    release();
    // The clock is set back by one frame to the moment the finger went up, the same correction as
    // in the tests that lift the finger by hand.
    const double released = harness_->time() - kFrame;
    EXPECT_TRUE(activity->isSinking());
    // The first half of the condition guards the second: if the controller has already moved on,
    // the activity may be deleted and must not be asked whether it is finished. The assertion
    // after it makes sure the checks below still read a living game.
    ASSERT_TRUE(harness_->runUntil(
        [activity] { return current() != activity || activity->isActivityFinished(); }, 10.0));
    ASSERT_EQ(current(), activity);
    EXPECT_NEAR(harness_->time() - released,
                FlyingActivity::sinkSeconds(y, static_cast<float>(c.flyerHeight), step), 2.5 * kFrame);
    // The end height is below zero. With a flyer 200 high it would be -50, so a sink from height y
    // covers y + 50 design points, not just y.
    EXPECT_NEAR(flyerAt().y, -c.flyerHeight / 4.0f, 0.5f) << "they sink a quarter of their height out";
    EXPECT_NEAR(helixAt().y, flyerAt().y, 0.5f);
    EXPECT_EQ(activity->getNextActivity(), c.nextFlow);

    // The finish and the change of step are separate moments: the activity first reports itself
    // finished, and the controller then gets up to a second to put the next class in its place.
    ASSERT_TRUE(harness_->runUntil([&] { return currentClass() == c.nextClass; }, 1.0));
    EXPECT_EQ(FlyingFactory::last->requests.back(), "flow " + std::to_string(c.nextFlow));
    EXPECT_EQ(playHead()->getCurrentIndex(), EpisodeTable::stepForFlow(c.flow)->marker);
    harness_->runFor(1.0);
    EXPECT_EQ(playHead()->getDisplayMode(), PlayHead::PLAYHEAD_MODE_COMPACT);

    // Once the next lead-in shows frames the game is deleted: its sheets go,
    // and none of its sounds is left.
    ASSERT_TRUE(harness_->runUntil([] { return position() > 500; }, 3.0));
    harness_->runFor(0.5);
    char frame[64];
    // Builds the name of a frame of the characters' sheet, the prefix followed by 00.png. Not
    // finding it in the shared cache shows that the sheet was dropped with the game.
    std::snprintf(frame, sizeof frame, "%s00.png", l.flyerPrefix);
    EXPECT_EQ(engine::SpriteFrameCache::getInstance()->findSpriteFrame(frame), nullptr);
    EXPECT_TRUE(liveSounds().empty());
    // The count is compared rather than expected to be zero, since the log keeps the laughs from
    // the game itself. Twelve seconds is longer than the ten-second laugh period, so a timer left
    // running would show.
    const std::size_t laughsThen = laughs(c).size();
    harness_->runFor(12.0);
    EXPECT_EQ(laughs(c).size(), laughsThen) << "no laugh timer outlives the game";
}

// The second sink has to be worked out from the height where the grab caught them and the step at
// the second release. A sink that resumed its old course, or kept the old speed, would miss the
// expected time.
TEST_P(FlyingGameTest, AGrabDuringTheSinkStopsItAndTheNextSinkStartsFromThereAtTheNewSpeed) {
    const FlyingCase& c = GetParam();
    startGame(c);
    FlyingActivity* activity = game();
    const float y0 = flyerAt().y;
    grabAndRelease();
    harness_->runFor(2.5);
    ASSERT_TRUE(activity->isSinking());

    holdFlyer();
    EXPECT_TRUE(activity->isDragging());
    EXPECT_FALSE(activity->isSinking());
    const float y1 = flyerAt().y;
    const float helixY = helixAt().y;
    // Demands a real drop first. At the slowest factor, 10 seconds for 479 points, ten points are
    // about 0.2 s of sinking, enough to tell a start from y1 from a start at y0.
    EXPECT_LT(y1, y0 - 10.0f);
    harness_->runFor(1.0);
    EXPECT_FLOAT_EQ(flyerAt().y, y1) << "held, they stay where the grab caught them";
    EXPECT_FLOAT_EQ(helixAt().y, helixY);

    // Read after the second of holding, because the step goes on counting play time while the
    // characters are held.
    const int step = activity->getSpeedStep();
    EXPECT_GE(step, 1) << "two seconds of play have passed";
    harness_->touchUp(flyerOnScreen().x, flyerOnScreen().y);
    harness_->stepFrames(1);
    // One frame has been run since the finger was lifted, so it is taken off to get the time of
    // the lift.
    const double released = harness_->time() - kFrame;
    ASSERT_TRUE(harness_->runUntil([activity] { return activity->isActivityFinished(); }, 10.0));
    EXPECT_NEAR(harness_->time() - released,
                FlyingActivity::sinkSeconds(y1, static_cast<float>(c.flyerHeight), step), 2.5 * kFrame);
}

// One row of the speed table: how long to play, the step this must give and the factor the step
// must give. Step and factor are written out separately so that a wrong count and a wrong
// conversion fail at different checks.
struct SinkCase {
    // Points at a shared case, so the case must outlive the table of parameters.
    const FlyingCase* game;
    // Seconds of play before the release.
    double playFirst;
    // The step grows by one for two seconds of play: 71 s gives 35, as the half step is dropped.
    int speedStep;
    // The sink factor: seconds for a screen's height.
    double factor;
};

// Found by GoogleTest through the namespace of its argument, so it has to stay beside the struct.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const SinkCase& c, std::ostream* os) {
    *os << c.game->className << " after " << c.playFirst << " s";
}

class FlyingSinkTest : public FlyingScenario, public ::testing::WithParamInterface<SinkCase> {};

// Works the time out here instead of calling sinkSeconds, so an error in that function cannot hide
// in both sides of the comparison. The distance is the start height plus a quarter of the flyer's
// height; 239.5 points at factor 10 would take 5 s.
TEST_P(FlyingSinkTest, TheSinkFromTheStartPositionTakesItsHeightTimesTheSpeedFactor) {
    const SinkCase& c = GetParam();
    startGame(*c.game);
    FlyingActivity* activity = game();
    harness_->runFor(c.playFirst);
    EXPECT_EQ(activity->getSpeedStep(), c.speedStep);
    const float y = c.game->layout->flyerPosition.y;
    grabAndRelease();
    const double released = harness_->time() - kFrame;
    ASSERT_TRUE(harness_->runUntil([activity] { return activity->isActivityFinished(); }, 20.0));
    const double expected = (y + c.game->flyerHeight / 4.0) * c.factor / 479.0;
    EXPECT_NEAR(harness_->time() - released, expected, 2.5 * kFrame);
}

// The factor is 10 less a tenth of the step: 0 gives 10, 35 gives 6.5 and 70 gives 3. The 150 s
// rows also check the upper limit, since two seconds a step would otherwise make 75.
INSTANTIATE_TEST_SUITE_P(Speeds, FlyingSinkTest,
                         // Step 35 tells the readings of "step / 10" apart: 6.5, not 7.
                         ::testing::Values(SinkCase{&kPirates, 0.0, 0, 10.0},
                                           SinkCase{&kPirates, 71.0, 35, 6.5},
                                           SinkCase{&kPirates, 150.0, 70, 3.0},
                                           SinkCase{&kTorvo, 0.0, 0, 10.0}, SinkCase{&kTorvo, 71.0, 35, 6.5},
                                           SinkCase{&kTorvo, 150.0, 70, 3.0}));

// Uses one held finger throughout, so each part starts from the picture the last one left.
// Direction matters: a move to the right shows the turn frame and a move to the left shows frame
// 0.
TEST_P(FlyingGameTest, ADragTurnsTheCharactersOnlyPastTheThresholdAndTheyIdleHalfASecondLater) {
    const FlyingCase& c = GetParam();
    const int turn = c.layout->turnFrame;
    startGame(c);
    FlyingActivity* activity = game();
    CCZAnimation* flyer = activity->getFlyer();
    grabAndMove(engine::Vec2(10.0f, 0.0f), 5);
    EXPECT_TRUE(flyer->playingAnimation()) << "steps of 2 design points change nothing in the picture";

    // Moves the finger that is already down by dx design points, converted to screen points, and
    // runs one frame, so the whole distance counts as one step. Five points in one frame pass the
    // threshold, while the ten points above, spread over five steps, do not.
    auto moveBy = [&](float dx) {
        finger_ = finger_ + engine::Vec2(dx / s(), 0.0f);
        harness_->touchMove(finger_.x, finger_.y);
        harness_->stepFrames(1);
    };
    moveBy(5.0f);
    EXPECT_FALSE(flyer->playingAnimation());
    EXPECT_EQ(flyer->getCurrentAnimNo(), FlyingActivity::IDLE_ANIMATION);
    EXPECT_EQ(flyer->getCurrentFrameNo(), turn);
    EXPECT_NEAR(screenOf(flyerAt()).x, finger_.x, 0.01f);
    harness_->runFor(FlyingActivity::TURN_SETTLE_SECONDS);
    EXPECT_TRUE(flyer->playingAnimation());
    EXPECT_EQ(flyer->getCurrentAnimNo(), FlyingActivity::TURN_ANIMATION) << "the turn's half plays once";
    // Waits for the length of the turn animation and a tenth of a second more, so that the change
    // to the idle loop has surely happened when it is checked.
    harness_->runFor(FlyingActivity::TURN_ANIMATION_FRAMES * FlyingActivity::FLYER_DELAY + 0.1);
    EXPECT_TRUE(flyer->playingAnimation());
    EXPECT_EQ(flyer->getCurrentAnimNo(), FlyingActivity::IDLE_ANIMATION) << "then the idle loop";

    // The way back has no turn to finish: after the settle time the idle loop starts directly,
    // without the turn animation.
    moveBy(-5.0f);
    EXPECT_FALSE(flyer->playingAnimation());
    EXPECT_EQ(flyer->getCurrentFrameNo(), 0);
    harness_->runFor(FlyingActivity::TURN_SETTLE_SECONDS);
    EXPECT_TRUE(flyer->playingAnimation());
    EXPECT_EQ(flyer->getCurrentAnimNo(), FlyingActivity::IDLE_ANIMATION);

    // Let go on the turn frame, within the half second: the release decides
    // the picture and the pending settle never stops the sink.
    moveBy(5.0f);
    release();
    EXPECT_TRUE(flyer->playingAnimation());
    // The two games part here: on release the pirates play out the turn, while Torvo goes straight
    // to the idle loop.
    const int expected = isPirates(c) ? FlyingActivity::TURN_ANIMATION : FlyingActivity::IDLE_ANIMATION;
    EXPECT_EQ(flyer->getCurrentAnimNo(), expected);
    const float y = flyerAt().y;
    // Runs past the moment at which the settle from the last move would have fired, to show that
    // it leaves the sink alone.
    harness_->runFor(FlyingActivity::TURN_SETTLE_SECONDS + 0.1);
    EXPECT_TRUE(activity->isSinking());
    EXPECT_LT(flyerAt().y, y - 1.0f);
    EXPECT_NEAR(helixAt().y, flyerAt().y, 0.5f);
    ASSERT_TRUE(harness_->runUntil([activity] { return activity->isActivityFinished(); }, 10.0));
}

// The two lists go together entry by entry and must be equally long. The laughs are running totals
// since the start, not the number added by that release.
struct LaughCase {
    const FlyingCase* game;
    // Seconds to wait before each release.
    std::vector<double> waits;
    // Laughs heard after each release.
    std::vector<std::size_t> laughs;
};

void PrintTo(const LaughCase& c, std::ostream* os) { *os << c.game->className; }

class FlyingLaughTest : public FlyingScenario, public ::testing::WithParamInterface<LaughCase> {};

// Releases 1, 4 and 7 are the ones that may laugh. The whole run lasts about 2.5 s, well short of
// the ten-second timer, so the laughs counted here come from releases.
TEST_P(FlyingLaughTest, EveryThirdReleaseLaughsUnlessThePiratesLaughedWithinTwoSeconds) {
    const LaughCase& c = GetParam();
    startGame(*c.game);
    for (std::size_t k = 0; k < c.waits.size(); ++k) {
        harness_->runFor(c.waits[k]);
        grabAndRelease();
        EXPECT_EQ(laughs(*c.game).size(), c.laughs[k]) << "after release " << k + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Releases, FlyingLaughTest,
                         ::testing::Values(
                             // The fourth release comes 0.4 s after the first laugh: silent.
                             LaughCase{&kPirates, {0.1, 0.1, 0.1, 0.1, 1.0, 1.0, 0.1}, {1, 1, 1, 1, 1, 1, 2}},
                             LaughCase{&kTorvo, {0.1, 0.1, 0.1, 0.1, 1.0, 1.0, 0.1}, {1, 1, 1, 2, 2, 2, 3}}));

// The characters are held for the whole run, because a release would add a laugh of its own and
// start the sink that ends the game. In two periods and half a second the timer must fire exactly
// twice.
TEST_P(FlyingGameTest, TheLaughTimerLaughsEveryTenSeconds) {
    const FlyingCase& c = GetParam();
    startGame(c);
    const double begun = harness_->time();
    holdFlyer();
    harness_->runFor(FlyingActivity::LAUGH_SECONDS * 2 + 0.5);
    const std::vector<double> heard = laughs(c);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_NEAR(heard[0] - begun, FlyingActivity::LAUGH_SECONDS, 0.1);
    EXPECT_NEAR(heard[1] - begun, 2 * FlyingActivity::LAUGH_SECONDS, 0.1);
}

// One line of speech followed through 40 s of play, with at most one grab. An empty list of times
// means that the line must not be heard at all.
struct ReminderCase {
    const char* name;
    const FlyingCase* game;
    // Seconds into the game of a grab that is held; negative for none.
    double grabAt;
    // For Torvo the opening and the reminder are the same file, so his lists include the opening
    // at 0.0.
    const char* file;
    // Seconds into the game at which `file` starts.
    std::vector<double> heard;
    // The line sounds when the grab comes and the grab stops it.
    bool grabStopsIt;
};

void PrintTo(const ReminderCase& c, std::ostream* os) { *os << c.name; }

class FlyingReminderTest : public FlyingScenario, public ::testing::WithParamInterface<ReminderCase> {};

TEST_P(FlyingReminderTest, RemindersPlayOnTheirTicksUntilAGrabCancelsThem) {
    const ReminderCase& c = GetParam();
    startGame(*c.game);
    const double begun = harness_->time() - kFrame;
    // A negative time means that nobody touches the game. Otherwise the grab is held to the end,
    // since a release would let the characters sink and finish the game before the 40 s are over.
    if (c.grabAt >= 0.0) {
        harness_->runFor(c.grabAt);
        if (c.grabStopsIt) {
            EXPECT_TRUE(isSounding(c.file));
        }
        holdFlyer();
        ASSERT_TRUE(game()->isDragging());
        if (c.grabStopsIt) {
            EXPECT_FALSE(isSounding(c.file)) << "the grab stops the reminder that sounds";
        }
    }
    // Runs whatever is left of the 40 s, so rows with and without a grab watch the same span.
    // After a grab at 5 s about 35 s remain.
    harness_->runFor(40.0 - (harness_->time() - begun));
    const std::vector<double> heard = starts(c.file);
    // The lengths must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(heard.size(), c.heard.size());
    for (std::size_t k = 0; k < heard.size(); ++k) {
        EXPECT_NEAR(heard[k] - begun, c.heard[k], 0.1) << "start " << k;
    }
}

// The grab times stand on either side of the ticks: for the pirates 1.5 s comes too early to
// cancel anything, 5 s cancels the reminder due at 16 s, and 17 s falls while it sounds. The names
// become parts of test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Lines, FlyingReminderTest,
    ::testing::Values(
        ReminderCase{"PiratesSecondLineUntouched", &kPirates, -1.0, Activity19::SECOND_LINE, {3.0}, false},
        ReminderCase{"PiratesReminderUntouched", &kPirates, -1.0, Activity19::REMINDER_LINE, {16.0}, false},
        ReminderCase{
            "PiratesEarlyGrabKeepsTheSecondLine", &kPirates, 1.5, Activity19::SECOND_LINE, {3.0}, false},
        ReminderCase{
            "PiratesEarlyGrabKeepsTheReminder", &kPirates, 1.5, Activity19::REMINDER_LINE, {16.0}, false},
        ReminderCase{
            "PiratesLateGrabCancelsTheReminder", &kPirates, 5.0, Activity19::REMINDER_LINE, {}, false},
        ReminderCase{"PiratesGrabStopsTheReminder", &kPirates, 17.0, Activity19::REMINDER_LINE, {16.0}, true},
        ReminderCase{"TorvoUntouched", &kTorvo, -1.0, Activity21::VOICE_LINE, {0.0, 10.0}, false},
        ReminderCase{"TorvoGrabCancelsTheReminder", &kTorvo, 5.0, Activity21::VOICE_LINE, {0.0}, false},
        ReminderCase{"TorvoGrabStopsTheReminder", &kTorvo, 11.0, Activity21::VOICE_LINE, {0.0, 10.0}, true}),
    [](const ::testing::TestParamInfo<ReminderCase>& info) { return std::string(info.param.name); });

// The ticks come a second apart, so 45 s would allow far more than 29. Nothing is touched, which
// keeps the game from ending before then.
TEST_F(FlyingScenario, ThePiratesReminderTimerStopsAfterItsTwentyNinthCall) {
    startGame(kPirates);
    harness_->runFor(45.0);
    EXPECT_EQ(dynamic_cast<Activity19*>(game())->getReminderTicks(), 29);
}

TEST_P(FlyingGameTest, ABackgroundDuringTheLeadInKeepsItsPlaceAndTheGameStartsAfterIt) {
    const FlyingCase& c = GetParam();
    startByThumbnail(c.thumbnail);
    harness_->runFor(1.0);
    const int before = position();
    backgroundAndReturn();
    EXPECT_FLOAT_EQ(game()->getStartTime(), FlyingActivity::BACKGROUND_START_TIME);
    // The last seek is the one examined, as the lead-in may have caused others before the return
    // from the background.
    const std::vector<SimHostCall> seeks = harness_->host().callsTo("seekVideoTo");
    ASSERT_FALSE(seeks.empty());
    EXPECT_NEAR(seeks.back().args.at(1).intOr(-1), before, 100)
        << "the lead-in is sought back to where it stood";
    EXPECT_NE(player()->getPlayerState(), VIDEO_PLAYING) << "and left paused under the playhead";
    EXPECT_FALSE(game()->isActivityStarted());

    // The return leaves the video paused, so without this resume the lead-in would not run on and
    // the game would not start.
    controller()->doActionPlayHead(PlayHead::PLAYHEAD_RESUME);
    ASSERT_TRUE(runUntilStarted(kLeadInTail + 1.0));
    EXPECT_TRUE(game()->getBackground()->isVisible());
    grabAndRelease();
    const CActivity* activity = current();
    ASSERT_TRUE(runUntilGone(activity, 10.0));
    EXPECT_EQ(currentClass(), c.nextClass);
}

TEST_P(FlyingGameTest, ABackgroundDuringTheGameStopsItAndTheReturnStartsItOverFromTheStart) {
    const FlyingCase& c = GetParam();
    const FlyingActivity::Layout& l = *c.layout;
    startGame(c);
    FlyingActivity* activity = game();
    // Moves the characters away from their start and lets them sink, so that finding them at the
    // layout's position later proves a reset and not merely that nothing had moved.
    grabAndMove(engine::Vec2(40.0f, 80.0f));
    release();
    harness_->runFor(3.0);
    ASSERT_TRUE(activity->isSinking());

    // The two halves of the trip are done separately here, because the stopped state has to be
    // examined while the app is still in the background.
    harness_->background();
    harness_->stepFrames(1);
    EXPECT_TRUE(liveSounds().empty()) << "nothing sounds in the background";
    EXPECT_FALSE(activity->getBackground()->isVisible());
    EXPECT_FALSE(activity->isSinking());
    EXPECT_FALSE(activity->getFlyer()->isSpriteVisible());
    EXPECT_EQ(activity->getSpeedStep(), 0);
    EXPECT_EQ(activity->getReleaseCount(), 0);
    harness_->runFor(1.0);
    harness_->foreground();
    // Coming to the foreground starts a restore that takes several frames, and the game is checked
    // only once the controller reports it done.
    ASSERT_TRUE(harness_->runUntil([] { return !controller()->view().restore.resumeInProgress; }, 6.0));
    ASSERT_EQ(current(), activity);
    harness_->stepFrames(1);

    EXPECT_TRUE(activity->getBackground()->isVisible());
    EXPECT_NEAR(flyerAt().x, l.flyerPosition.x, 0.01f);
    EXPECT_NEAR(flyerAt().y, l.flyerPosition.y, 0.01f);
    EXPECT_NEAR(helixAt().y, l.helixPosition.y, 0.01f);
    EXPECT_FALSE(activity->isSinking());
    EXPECT_TRUE(activity->getHelixGlow()->isSpriteVisible());
    EXPECT_TRUE(activity->getFlyer()->playingAnimation());
    EXPECT_EQ(std::filesystem::path(harness_->audio().musicFile()).filename().string(), l.musicLoop);
    EXPECT_TRUE(isSounding(l.propellerLoop));
    // The log covers the whole run: one start of the opening line from the first beginning and one
    // from the restart.
    EXPECT_EQ(starts(l.openingLine).size(), 2u);
    harness_->runFor(3.0);
    EXPECT_EQ(activity->getSpeedStep(), 1) << "the speed counts afresh";
    EXPECT_FALSE(activity->isActivityFinished()) << "the sink that was under way is gone";

    // A finger that held them into the background lets go of nothing.
    holdFlyer();
    backgroundAndReturn();
    harness_->touchUp(flyerOnScreen().x, flyerOnScreen().y);
    harness_->stepFrames(1);
    EXPECT_FALSE(activity->isSinking());
    EXPECT_FALSE(activity->isDragging());

    // The release count is back at zero and the finger lifted above did not count, so this is
    // release 1, which laughs. Had the count gone on, it would be release 2 or later and silent.
    const std::size_t laughsBefore = laughs(c).size();
    grabAndRelease();
    EXPECT_EQ(laughs(c).size(), laughsBefore + 1) << "the release count starts again: the first laughs";
    ASSERT_TRUE(runUntilGone(activity, 10.0));
    EXPECT_EQ(currentClass(), c.nextClass);
}

// Five seconds are enough for the second line, due at 3 s, to be heard once before the app goes
// away. Its second start can then come only from a tick count that began again at zero.
TEST_F(FlyingScenario, ThePiratesReturnFromTheBackgroundCountsTheirLinesAfresh) {
    startGame(kPirates);
    harness_->runFor(5.0);
    ASSERT_EQ(starts(Activity19::SECOND_LINE).size(), 1u);
    harness_->background();
    harness_->runFor(1.0);
    harness_->foreground();
    ASSERT_TRUE(harness_->runUntil([] { return !controller()->view().restore.resumeInProgress; }, 6.0));
    const double back = harness_->time();
    EXPECT_TRUE(dynamic_cast<Activity19*>(game())->isLaughAllowed());
    EXPECT_EQ(dynamic_cast<Activity19*>(game())->getReminderTicks(), 0);
    harness_->runFor(4.0);
    const std::vector<double> heard = starts(Activity19::SECOND_LINE);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_NEAR(heard[1] - back, 3.0, 0.1) << "on the third tick after the restart";
}

TEST_P(FlyingGameTest, TouchesBesideTheCharactersOrBeforeTheGameAndASecondFingerChangeNothing) {
    const FlyingCase& c = GetParam();
    startByThumbnail(c.thumbnail);
    FlyingActivity* activity = game();
    // During the lead-in, where the characters will hang.
    const engine::Vec2 spot =
        activity->getBackground()->convertToWorldSpace(activity->getFlyer()->getSpritePosition());
    // The drag starts where the hidden characters already have their position, so it is the
    // lead-in, not a miss, that makes it do nothing.
    harness_->drag(spot.x, spot.y, spot.x + 100.0f, spot.y + 100.0f, 0.3);
    EXPECT_FALSE(activity->isDragging());
    ASSERT_TRUE(runUntilStarted());
    EXPECT_FALSE(activity->isSinking());
    const engine::Vec2 start = flyerAt();

    // Beside them, then onto them and across.
    const engine::Vec2 beside = flyerOnScreen() + engine::Vec2(0.0f, (c.flyerHeight / 2.0f + 20.0f) / s());
    // The finger goes down just above the characters, half their height and 20 design points from
    // their centre, and then slides over them. A grab needs the touch to begin on them, so sliding
    // on is not enough.
    harness_->touchDown(beside.x, beside.y);
    harness_->stepFrames(1);
    harness_->touchMove(flyerOnScreen().x, flyerOnScreen().y);
    harness_->stepFrames(1);
    harness_->touchMove(flyerOnScreen().x + 50.0f, flyerOnScreen().y);
    harness_->stepFrames(1);
    harness_->touchUp(flyerOnScreen().x + 50.0f, flyerOnScreen().y);
    harness_->stepFrames(1);
    EXPECT_FALSE(activity->isDragging());
    EXPECT_FALSE(activity->isSinking());
    EXPECT_EQ(flyerAt(), start);

    // Held by one finger, a second finger elsewhere neither moves nor drops
    // them, and a second finger on them does not take them over.
    grabAndMove(engine::Vec2(0.0f, 40.0f));
    const engine::Vec2 held = flyerAt();
    // The numbers 5 and 6 tell these fingers from the one that holds the characters. Finger 5
    // lands elsewhere and moves; finger 6 lands on the characters themselves.
    fingerDown(5, 50.0f, 50.0f);
    harness_->stepFrames(1);
    fingerMove(5, 90.0f, 60.0f);
    harness_->stepFrames(1);
    fingerUp(5, 90.0f, 60.0f);
    harness_->stepFrames(1);
    fingerDown(6, flyerOnScreen().x, flyerOnScreen().y);
    harness_->stepFrames(1);
    fingerUp(6, flyerOnScreen().x, flyerOnScreen().y);
    harness_->stepFrames(1);
    EXPECT_TRUE(activity->isDragging());
    EXPECT_FALSE(activity->isSinking());
    EXPECT_EQ(flyerAt(), held);
    // Lifting either extra finger must not count as a release, as the count also decides which
    // release laughs.
    EXPECT_EQ(activity->getReleaseCount(), 0);
    release();
    EXPECT_TRUE(activity->isSinking());

    ASSERT_TRUE(harness_->runUntil([activity] { return activity->isActivityFinished(); }, 10.0));
    // After the finish, a grab where they ended takes nothing.
    harness_->touchDown(flyerOnScreen().x, flyerOnScreen().y);
    // Checked while the finished game is still the current one, before the controller has replaced
    // it.
    EXPECT_FALSE(activity->isDragging());
    harness_->touchUp(flyerOnScreen().x, flyerOnScreen().y);
    ASSERT_TRUE(runUntilGone(activity, 2.0));
    EXPECT_EQ(currentClass(), c.nextClass);
}

TEST_P(FlyingGameTest, TheBackKeyDuringTheSinkGoesHomeAndNothingOfTheGameGoesOn) {
    const FlyingCase& c = GetParam();
    startGame(c);
    grabAndRelease();
    harness_->runFor(0.5);
    ASSERT_TRUE(game()->isSinking());
    const std::size_t laughsThen = laughs(c).size();
    harness_->back();
    ASSERT_TRUE(harness_->runUntil([] { return controller()->getScreen() == SCREEN_HOME; }, 2.0));
    // Waits longer than a whole laugh period, so a laugh timer that had survived the way home
    // would be heard.
    harness_->runFor(FlyingActivity::LAUGH_SECONDS + 2.0);
    EXPECT_EQ(current(), nullptr);
    EXPECT_EQ(laughs(c).size(), laughsThen);
    for (const char* file : {c.layout->musicLoop, c.layout->propellerLoop, c.layout->openingLine}) {
        EXPECT_FALSE(isSounding(file)) << file;
    }
}

// Each game's class name becomes the end of the test's name, so a failure tells at once which game
// it was.
INSTANTIATE_TEST_SUITE_P(Games, FlyingGameTest, ::testing::Values(kPirates, kTorvo),
                         [](const ::testing::TestParamInfo<FlyingCase>& info) {
                             return std::string(info.param.className);
                         });

// --- art and sounds that are missing ---------------------------------------------

class FlyingMissingArtTest : public FlyingGameTest {};

TEST_P(FlyingMissingArtTest, WithoutTheCharactersSheetThereIsNothingToGrabAndTheGameCarriesOn) {
    const FlyingCase& c = GetParam();
    // The sheet is taken away before the game is started, so that the game meets the gap when it
    // loads its art.
    removeFile(c.layout->flyerSheet);
    startGame(c);
    FlyingActivity* activity = game();
    harness_->tap(640.0f, 360.0f);
    const engine::Vec2 spot = screenOf(c.layout->flyerPosition);
    harness_->drag(spot.x, spot.y, spot.x + 50.0f, spot.y + 50.0f, 0.3);
    // With nothing to release there is no sink, and so no end: after 20 s the same game must still
    // be current, with its propeller turning.
    harness_->runFor(20.0);
    EXPECT_FALSE(activity->isDragging());
    EXPECT_FALSE(activity->isSinking());
    EXPECT_EQ(current(), activity);
    EXPECT_TRUE(activity->getHelix()->playingAnimation());
}

TEST_P(FlyingMissingArtTest, WithoutTheBackgroundAndTheSoundsTheGameIsStillWon) {
    const FlyingCase& c = GetParam();
    const FlyingActivity::Layout& l = *c.layout;
    removeFile(FlyingActivity::BACKGROUND);
    // The list holds the sounds of both games, so the test need not ask which one it is running.
    for (const char* sound : {l.musicLoop, l.propellerLoop, l.openingLine, "19_laugh_1.wav", "19_laugh_2.wav",
                              "22 - torvo laugh 1.wav", "22 - torvo laugh 2.wav", Activity19::SECOND_LINE,
                              Activity19::REMINDER_LINE}) {
        removeFile(sound);
    }
    startGame(c);
    FlyingActivity* activity = game();
    EXPECT_NEAR(screenOf(l.flyerPosition).y, l.flyerPosition.y / s(), 0.01f)
        << "the empty background covers the screen, so places mean the same";
    // Seventeen seconds take the game past the laugh timer at 10 s, Torvo's reminder at 10 s and
    // the pirates' lines at 3 s and 16 s, so each of these comes due with its file gone.
    harness_->runFor(17.0);
    grabAndMove(engine::Vec2(0.0f, 30.0f));
    release();
    ASSERT_TRUE(runUntilGone(activity, 10.0));
    EXPECT_EQ(currentClass(), c.nextClass);
}

// A derived fixture is a test suite of its own and does not inherit the list given to
// FlyingGameTest, so the games are named again here.
INSTANTIATE_TEST_SUITE_P(Games, FlyingMissingArtTest, ::testing::Values(kPirates, kTorvo),
                         [](const ::testing::TestParamInfo<FlyingCase>& info) {
                             return std::string(info.param.className);
                         });

}  // namespace
}  // namespace flyingtest
