// What the two octopus tapping games have in common, tried on both through
// the real controller: the catch windows to the frame, taps while Wenna is
// busy, the reminders and the first tap that ends them, the background during
// the game, two fingers, missing art and sounds, and leaving mid-game.

#include "engine/app/Director.h"
#include "engine/event/EventDispatcher.h"
#include "tests/system/activities/touch/TappingTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using tappingtest::kCentreX;
using tappingtest::kCentreY;
using tappingtest::kFlowAfter;
using tappingtest::kFlowGamePlay;
using tappingtest::kLeadInSeconds;
using tappingtest::kThumbSecond;
using tappingtest::TappingFactory;

// Runs two tapping games through the same checks by starting one, tapping at a chosen octopus
// frame and reading the outcome from Wenna's animation number, the sounds started and whether the
// activity is still current. A common fixture brings either game to its first playable moment and
// notes the time, from which the reminders are then measured. Three parameterised fixtures build
// on it: one pairs frames with expected results, one repeats longer scenarios for each game, and
// one removes files before the start. Frames are taken from each game's own windows where a test
// needs just a hit or a miss, while the window tests spell the edges out as numbers.
enum class Subject { First, Second };

// The strings are compared with getClassName() and handed to wasDeleted(), so they have to match
// the names the activities report.
const char* nameOf(Subject subject) {
    return subject == Subject::First ? "Activity17" : "Activity18GamePlay";
}

class TappingGameTest : public tappingtest::TappingScenario {
protected:
    // The game under way, Wenna idle and the octopus waving.
    void startGame(Subject subject) {
        // The first game is entered by its thumbnail, so its wait has to cover the lead-in. The
        // second is entered by flow number and gets a flat three seconds.
        if (subject == Subject::First) {
            startByThumbnail(kThumbSecond);
            ASSERT_TRUE(runUntilStarted(kLeadInSeconds));
        } else {
            // The clip stops on its first frames: the game is under way as
            // soon as it shows them.
            reachHome();
            controller()->setScreen(kFlowGamePlay, true, false);
            ASSERT_TRUE(runUntilStarted(3.0));
        }
        ASSERT_EQ(current()->getClassName(), std::string(nameOf(subject)));
        // Taken once the activity reports itself started, not when its step was opened, so the
        // lead-in does not count towards the reminder times.
        gameStart_ = harness_->time();
    }
    // Four frame numbers: first and last frame of the early window, then of the late one, with
    // both ends catching. For the first game the cases below give 14, 19, 64 and 70.
    [[nodiscard]] static TappingGame::CatchWindows windows(Subject subject) {
        return subject == Subject::First ? Activity17::CATCH_WINDOWS : Activity18GamePlay::CATCH_WINDOWS;
    }
    // A frame outside both windows.
    [[nodiscard]] static int missFrame(Subject subject) { return windows(subject)[1] + 10; }
    // Octopus frames stepped during one second.
    [[nodiscard]] int stepsInOneSecond() {
        // Adding the frame count before the modulo keeps the result right when the animation
        // wraps: with N frames, going from N - 5 to 15 gives 15 - (N - 5) + N = N + 20, hence 20.
        // It holds as long as less than one full round passes in the second.
        const int from = octopusFrameNo();
        harness_->runFor(1.0);
        return (octopusFrameNo() - from + TappingGame::OCTOPUS_FRAMES) % TappingGame::OCTOPUS_FRAMES;
    }
    // Times of the reminder since the game started.
    [[nodiscard]] std::vector<double> reminders() const {
        // The recorded starts are on the harness clock; subtracting gameStart_ makes them
        // relative. A test that restarts the game must move gameStart_ first, or the times still
        // count from the first start.
        std::vector<double> times;
        for (double t : starts(TappingGame::REMINDER)) {
            times.push_back(t - gameStart_);
        }
        return times;
    }

    // Harness time in seconds from which reminders() counts. startGame() sets it, and the
    // background test sets it again to the restart.
    double gameStart_ = 0.0;
};

// --- the catch windows -----------------------------------------------------------

struct WindowCase {
    Subject subject;
    // Octopus frame showing when the tap lands.
    int frame;
    bool catches;
};

// Found by GoogleTest through the argument's namespace, so a failure names the game and frame
// instead of dumping the struct's bytes.
void PrintTo(const WindowCase& c, std::ostream* os) { *os << nameOf(c.subject) << " frame " << c.frame; }

class TappingWindowTest : public TappingGameTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(TappingWindowTest, ATapCatchesExactlyInsideEitherWindow) {
    const WindowCase& c = GetParam();
    startGame(c.subject);
    CActivity* activity = current();
    tapOnFrame(c.frame);
    if (c.catches) {
        EXPECT_EQ(wenna()->getCurrentAnimNo(), TappingGame::WENNA_CATCH);
        // Both sounds are counted, so a tap that caught and also made her jump would fail.
        EXPECT_EQ(starts(TappingGame::CATCH_SOUND).size(), 1u);
        EXPECT_EQ(jumpSounds(), 0u);
        ASSERT_TRUE(runUntilGone(activity, 2.0));
        // The last request shows where the catch led: the game has to be followed by the next flow
        // step, not merely disappear.
        EXPECT_EQ(TappingFactory::last->requests.back(), "flow " + std::to_string(kFlowAfter));
    } else {
        EXPECT_EQ(wenna()->getCurrentAnimNo(), TappingGame::WENNA_JUMP);
        EXPECT_EQ(jumpSounds(), 1u);
        EXPECT_TRUE(starts(TappingGame::CATCH_SOUND).empty());
        ASSERT_TRUE(runUntilIdle());
        EXPECT_EQ(wenna()->getCurrentAnimNo(), TappingGame::WENNA_IDLE);
        EXPECT_TRUE(wenna()->playingAnimation());
        // One more second after she is idle again, so that an ending triggered late by the miss
        // would still be noticed.
        harness_->runFor(1.0);
        EXPECT_EQ(current(), activity) << "a miss does not end the game";
        EXPECT_FALSE(activity->isActivityFinished());
    }
}

// Each window edge is a pair of neighbouring frames, one that misses and one that catches, so a
// shift by a single frame fails. The second game's early window is 13 to 18, one frame sooner than
// the first's 14 to 19, and its late one ends at 71 instead of 70. A change to either game's
// CATCH_WINDOWS has to be repeated here.
const WindowCase kWindowCases[] = {
    {Subject::First, 13, false},  {Subject::First, 14, true},  {Subject::First, 19, true},
    {Subject::First, 20, false},  {Subject::First, 63, false}, {Subject::First, 64, true},
    {Subject::First, 70, true},   {Subject::First, 71, false}, {Subject::Second, 12, false},
    {Subject::Second, 13, true},  {Subject::Second, 18, true}, {Subject::Second, 19, false},
    {Subject::Second, 63, false}, {Subject::Second, 64, true}, {Subject::Second, 71, true},
    {Subject::Second, 72, false},
};

INSTANTIATE_TEST_SUITE_P(Frames, TappingWindowTest, ::testing::ValuesIn(kWindowCases),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             // Test names may hold only letters and digits and must be unique,
                             // hence forms such as FirstFrame13 without the space that PrintTo
                             // uses.
                             return std::string(info.param.subject == Subject::First ? "First" : "Second") +
                                    "Frame" + std::to_string(info.param.frame);
                         });

// --- per game ---------------------------------------------------------------------

class TappingSubjectTest : public TappingGameTest, public ::testing::WithParamInterface<Subject> {};

std::string subjectName(const ::testing::TestParamInfo<Subject>& info) {
    return info.param == Subject::First ? "First" : "Second";
}

TEST_P(TappingSubjectTest, TapsWhileWennaJumpsOrCatchesAreIgnored) {
    const Subject subject = GetParam();
    startGame(subject);
    CActivity* activity = current();
    tapOnFrame(missFrame(subject));
    const double jumped = harness_->time();
    harness_->runFor(0.3);
    harness_->tap(kCentreX, kCentreY);
    harness_->runFor(0.5);
    // The second ignored tap is 0.8 seconds into the jump and away from the centre, so neither the
    // moment nor the place lets it through.
    harness_->tap(200.0f, 600.0f);
    EXPECT_EQ(jumpSounds(), 1u);
    EXPECT_EQ(wenna()->getCurrentAnimNo(), TappingGame::WENNA_JUMP);
    ASSERT_TRUE(runUntilIdle());
    // The length is checked as well as the count: had an ignored tap restarted the jump, idle
    // would come about 0.3 or 0.8 seconds late, well outside the 0.1 tolerance.
    EXPECT_NEAR(harness_->time() - jumped, TappingGame::WENNA_JUMP_FRAMES * TappingGame::WENNA_FRAME_SECONDS,
                0.1);

    // The next tap counts as soon as the jump is over.
    harness_->tap(kCentreX, kCentreY);
    // This tap is not timed to a frame, so it may jump or catch. The sum of both sounds accepts
    // either: one from the first jump and one from this tap.
    EXPECT_EQ(jumpSounds() + starts(TappingGame::CATCH_SOUND).size(), 2u);
    ASSERT_TRUE(runUntilIdle() || activity->isActivityFinished());

    if (!activity->isActivityFinished()) {
        tapOnFrame(windows(subject)[2]);
    }
    harness_->runFor(0.3);
    // Counted just before the extra tap, so the comparison does not depend on which reactions came
    // earlier.
    const std::size_t reactions = jumpSounds() + starts(TappingGame::CATCH_SOUND).size();
    harness_->tap(kCentreX, kCentreY);
    EXPECT_EQ(jumpSounds() + starts(TappingGame::CATCH_SOUND).size(), reactions) << "the catch plays out";
    ASSERT_TRUE(runUntilGone(activity, 2.0));
}

TEST_P(TappingSubjectTest, TheReminderSoundsTwiceUntilTheFirstTapAndNeverAfterIt) {
    const Subject subject = GetParam();
    startGame(subject);
    // Forty seconds run past the second reminder at 35, so a third one in the remaining five
    // seconds would fail the size check.
    harness_->runFor(40.0);
    const std::vector<double> heard = reminders();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_NEAR(heard[0], 16.0, 0.1);
    EXPECT_NEAR(heard[1], 35.0, 0.1);
}

TEST_P(TappingSubjectTest, AMissEndsTheRemindersForGood) {
    const Subject subject = GetParam();
    startGame(subject);
    harness_->runFor(5.0);
    tapOnFrame(missFrame(subject));
    ASSERT_TRUE(runUntilIdle());
    // The first miss comes before the reminder due at 16 seconds. The waits add up to at least 45
    // seconds, past the second one due at 35, and the later miss shows that another tap does not
    // bring them back.
    harness_->runFor(15.0);
    tapOnFrame(missFrame(subject));
    harness_->runFor(25.0);
    EXPECT_TRUE(reminders().empty());
}

TEST_P(TappingSubjectTest, ATapDuringTheReminderStopsIt) {
    const Subject subject = GetParam();
    startGame(subject);
    ASSERT_TRUE(harness_->runUntil([this] { return !reminders().empty(); }, 20.0));
    harness_->runFor(0.5);
    // A precondition: the line must still be playing before the tap, or its silence afterwards
    // would prove nothing.
    ASSERT_TRUE(isSounding(TappingGame::REMINDER));
    tapOnFrame(missFrame(subject));
    harness_->stepFrames(1);
    EXPECT_FALSE(isSounding(TappingGame::REMINDER));
    // The game is now at least 41.5 seconds old, so the reminder due at 35 would have been heard.
    // The count stays at one because the interrupted line remains in the record.
    harness_->runFor(25.0);
    EXPECT_EQ(reminders().size(), 1u);
}

TEST_P(TappingSubjectTest, ABackgroundDuringTheGameStartsItAfreshASecondAfterTheReturn) {
    const Subject subject = GetParam();
    startGame(subject);
    CActivity* activity = current();
    tapOnFrame(missFrame(subject));
    harness_->runFor(0.2);
    // Makes sure the background arrives in the middle of the jump, so that the checks below show
    // the reaction being cut off.
    ASSERT_TRUE(tapBusy());

    harness_->background();
    EXPECT_TRUE(liveSounds().empty()) << "the jump, the music and the opening line stop with the game";
    EXPECT_FALSE(tapBusy());
    EXPECT_FALSE(wenna()->isSpriteVisible());
    EXPECT_EQ(octopusFrameNo(), 0);
    harness_->runFor(2.0);
    EXPECT_EQ(octopusFrameNo(), 0) << "nothing moves in the background";
    EXPECT_TRUE(liveSounds().empty());

    harness_->foreground();
    ASSERT_TRUE(runUntilRestored());
    // The same object has to come back: the game is reset in place, not built again by the
    // factory.
    ASSERT_EQ(current(), activity);
    const double restarted = harness_->time();
    EXPECT_TRUE(wenna()->isSpriteVisible());
    EXPECT_EQ(wenna()->getCurrentAnimNo(), TappingGame::WENNA_IDLE);
    EXPECT_TRUE(octopus()->isSpriteVisible());
    // The single start is the one from before the background. The second must follow only after
    // RESTART_DELAY, counted from the end of the restore.
    EXPECT_EQ(starts(TappingGame::MUSIC_LOOP).size(), 1u) << "the music waits a second";
    ASSERT_TRUE(harness_->runUntil([this] { return starts(TappingGame::MUSIC_LOOP).size() == 2u; }, 1.5));
    EXPECT_NEAR(harness_->time() - restarted, TappingGame::RESTART_DELAY, 0.1);
    EXPECT_EQ(starts(TappingGame::VOICE_LINE).size(), 2u);
    const int steps = stepsInOneSecond();
    // Two stepping chains running together would double the rate to roughly 36 to 50 steps, far
    // above the upper bound.
    EXPECT_GE(steps, 18) << "the octopus waves again";
    EXPECT_LE(steps, 25) << "one stepping chain, not two";
    if (subject == Subject::Second) {
        const std::vector<SimHostCall> seeks = harness_->host().callsTo("seekVideoTo");
        ASSERT_FALSE(seeks.empty());
        // The fallback of -1 makes a seek without a whole-number position fail instead of passing
        // for a seek to the first frame.
        EXPECT_EQ(seeks.back().args.at(1).intOr(-1), 0);
        EXPECT_NE(player()->getPlayerState(), VIDEO_PLAYING) << "the backdrop stays still";
    }

    // The reminders count afresh from the restart, which began with the music.
    gameStart_ = starts(TappingGame::MUSIC_LOOP)[1];
    // Part of the time since the music restarted has already gone on counting octopus steps, so
    // only the rest is run, ending 16.5 seconds after the restart whatever the checks above took.
    harness_->runFor(16.5 - (harness_->time() - gameStart_));
    const std::vector<double> heard = reminders();
    // The miss before the background had ended the reminders, so hearing one again shows that the
    // restart clears that too. Exactly one also rules out a leftover timer from the first round.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_NEAR(heard[0], 16.0, 0.2);

    tapOnFrame(windows(subject)[0]);
    ASSERT_TRUE(runUntilGone(activity, 2.0));
}

TEST_P(TappingSubjectTest, ASecondBackgroundDuringTheRestartWaitKeepsTheGameSilent) {
    const Subject subject = GetParam();
    startGame(subject);
    CActivity* activity = current();
    harness_->background();
    harness_->runFor(0.5);
    harness_->foreground();
    ASSERT_TRUE(runUntilRestored());
    // Well inside the restart wait of about a second, so the second background arrives while the
    // restart is still pending. The three seconds that follow outlast what remains of it.
    harness_->runFor(0.3);
    harness_->background();
    harness_->runFor(3.0);
    EXPECT_EQ(starts(TappingGame::MUSIC_LOOP).size(), 1u) << "the restart must not sound in the background";
    EXPECT_TRUE(liveSounds().empty());
    EXPECT_EQ(octopusFrameNo(), 0);

    harness_->foreground();
    // Longer than the restart wait, so a wait counted from the foreground call instead of from the
    // end of the restore would already have started the music.
    harness_->runFor(1.5);
    EXPECT_EQ(starts(TappingGame::MUSIC_LOOP).size(), 1u) << "nor behind the cover of the return";
    ASSERT_TRUE(runUntilRestored());
    ASSERT_TRUE(harness_->runUntil([this] { return starts(TappingGame::MUSIC_LOOP).size() == 2u; }, 1.5));
    tapOnFrame(windows(subject)[2]);
    ASSERT_TRUE(runUntilGone(activity, 2.0));
}

TEST_P(TappingSubjectTest, TwoFingersAtOnceMakeOneReaction) {
    const Subject subject = GetParam();
    startGame(subject);
    // Only waits for the frame and leaves the touching to the test. On a missing frame a reaction
    // is a jump, so jumpSounds() alone can count them.
    ASSERT_TRUE(runUntilFrame(missFrame(subject)));
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // The touches go straight to the dispatcher with two finger ids, and both are down before a
    // frame is stepped. They are lifted in reverse order, so the first finger outlasts the second.
    dispatcher->handleTouchBegan(0, 200.0f, 200.0f);
    dispatcher->handleTouchBegan(1, 900.0f, 400.0f);
    harness_->stepFrames(2);
    dispatcher->handleTouchEnded(1, 900.0f, 400.0f);
    dispatcher->handleTouchEnded(0, 200.0f, 200.0f);
    harness_->stepFrames(1);
    EXPECT_EQ(jumpSounds(), 1u);
    ASSERT_TRUE(runUntilIdle());
}

TEST_P(TappingSubjectTest, LeavingMidGameLeavesNothingPlaying) {
    const Subject subject = GetParam();
    startGame(subject);
    tapOnFrame(missFrame(subject));
    controller()->doActionPlayHead(PlayHead::PLAYHEAD_HOME);
    ASSERT_TRUE(harness_->runUntil([this, subject] { return wasDeleted(nameOf(subject)); }, 5.0));
    const std::size_t heard = sounds().size();
    // Long enough to cover both reminder times, 16 and 35 seconds, had a timer survived the
    // activity.
    harness_->runFor(40.0);
    EXPECT_TRUE(liveSounds().empty());
    // Only sounds begun after the deletion are looked at, and just the reminder is forbidden,
    // since the home screen may make sounds of its own.
    for (std::size_t i = heard; i < sounds().size(); ++i) {
        EXPECT_NE(sounds()[i].file, TappingGame::REMINDER) << "no timer of the game outlives it";
    }
}

INSTANTIATE_TEST_SUITE_P(Games, TappingSubjectTest, ::testing::Values(Subject::First, Subject::Second),
                         subjectName);

// --- missing art and sounds --------------------------------------------------------------

struct MissingCase {
    const char* name;
    Subject subject;
    // Removed from the run directory before the game is opened, so the game meets the gap when it
    // loads.
    std::vector<std::string> files;
    // Without the octopus's frames every tap misses: the game waits, it does
    // not crash. Without Wenna's a tap in the window still wins: her catch
    // shows nothing but ends.
    bool winnable;
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class TappingMissingTest : public TappingGameTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(TappingMissingTest, MissingArtOrSoundsDoNotCrashTheGame) {
    const MissingCase& c = GetParam();
    for (const std::string& file : c.files) {
        removeFile(file);
    }
    startGame(c.subject);
    CActivity* activity = current();
    if (c.winnable) {
        // One frame inside the early window, 15 for the first game and 14 for the second, so the
        // tap does not sit on an edge.
        tapOnFrame(windows(c.subject)[0] + 1);
        ASSERT_TRUE(runUntilGone(activity, 2.0));
        return;
    }
    // Plain taps, not tapOnFrame(): without the octopus's sheets there is no frame to wait for.
    // Four of them, 1.5 seconds apart, give the game six seconds in which it must neither end nor
    // be replaced.
    for (int i = 0; i < 4; ++i) {
        harness_->tap(kCentreX, kCentreY);
        harness_->runFor(1.5);
    }
    ASSERT_EQ(current(), activity);
    EXPECT_FALSE(activity->isActivityFinished());
}

// Builds act18Oct1.plist to act18Oct11.plist. The same list serves the cases of both games.
std::vector<std::string> octopusSheets() {
    std::vector<std::string> files;
    for (int sheet = 1; sheet <= 11; ++sheet) {
        files.push_back("act18Oct" + std::to_string(sheet) + ".plist");
    }
    return files;
}

// The two jump sounds are spelled out, while the other entries follow the game's constants, so
// renaming a jump file means changing it here as well.
const std::vector<std::string> kSounds = {TappingGame::MUSIC_LOOP, TappingGame::VOICE_LINE,
                                          TappingGame::REMINDER,   TappingGame::CATCH_SOUND,
                                          "18 - wenna jump 1.wav", "18 - wenna jump 2.wav"};
const std::vector<std::string> kPictures = {CActivity::COMMON_BACKGROUND, Activity17::BACKGROUND};
const std::vector<std::string> kWennaSheets = {TappingGame::WENNA_IDLE_SHEET, TappingGame::WENNA_JUMP_SHEET,
                                               TappingGame::WENNA_CATCH_SHEET};

// Each row copies its file list, so the cases stay independent of one another. The last value
// decides which half of the test runs: a winning tap, or taps that must leave the game waiting.
const MissingCase kMissingCases[] = {
    {"FirstSounds", Subject::First, kSounds, true},
    {"SecondSounds", Subject::Second, kSounds, true},
    {"FirstPictures", Subject::First, kPictures, true},
    {"SecondPictures", Subject::Second, kPictures, true},
    {"FirstOctopus", Subject::First, octopusSheets(), false},
    {"SecondOctopus", Subject::Second, octopusSheets(), false},
    {"FirstWenna", Subject::First, kWennaSheets, true},
    {"SecondWenna", Subject::Second, kWennaSheets, true},
};

// The name becomes part of the test's name, so a new row needs a unique one made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Missing, TappingMissingTest, ::testing::ValuesIn(kMissingCases),
                         [](const ::testing::TestParamInfo<MissingCase>& info) { return info.param.name; });

}  // namespace
