// The lip-sync game on the simulated host, through the real controller: the
// prompt at 81 s with its two listening turns, the two sprinkles and songs,
// the reminders, the restore rules for the prompt and the game, and input or
// art that is not what the game expects.

#include "anim/CCZAnimation.h"
#include "engine/app/Director.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/Sprite.h"
#include "engine/event/EventDispatcher.h"
#include "tests/system/activities/voice/LipSyncRecordingSupport.h"
#include "voice/VoiceAnimation.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using lipsynctest::kFlowLipSync;
using lipsynctest::kLipSyncClipSeconds;
using lipsynctest::kThumbLipSync;
using lipsynctest::LipSyncFactory;

constexpr float kCentreX = 640.0f;
constexpr float kCentreY = 360.0f;

// The helpers build on each other: runToPrompt stops at the open first turn, and runToGame answers
// it and plays on to the game. Both expect a lead-in that is already running.
class Activity9Test : public lipsynctest::VoiceActivityScenario {
protected:
    // Looked up afresh on each call and null when another activity is current, so the waiting
    // lambdas use it instead of a stored pointer.
    [[nodiscard]] static Activity9* game() { return currentAs<Activity9>(); }
    [[nodiscard]] SimVoice& voice() { return harness_->host().voice(); }

    // From the running lead-in to the stopped clip with the first turn open.
    void runToPrompt() {
        // The lambdas below dereference game(), so its presence is checked first. A failed ASSERT
        // leaves this helper but does not end the test that called it.
        ASSERT_NE(game(), nullptr);
        ASSERT_TRUE(harness_->runUntil([] { return game()->isListenerShown(); }, kLipSyncClipSeconds));
        // The panel slides in before the host listens.
        ASSERT_TRUE(harness_->runUntil([this] { return voice().isListening(); }, 1.0));
    }
    // The child answers at once; the lead-in plays to its end.
    void runToGame() {
        runToPrompt();
        ASSERT_TRUE(harness_->speak());
        ASSERT_TRUE(harness_->runUntil([] { return game()->isVoiceAccepted(); }, 2.0));
        ASSERT_TRUE(runUntilStarted(kLipSyncClipSeconds));
    }
    bool runUntilStage(int stage, double seconds = 5.0) {
        // The null check matters because the last stage leads out of the activity: it may be gone
        // while the loop is still waiting.
        return harness_->runUntil([stage] { return game() != nullptr && game()->getStage() == stage; },
                                  seconds);
    }
    [[nodiscard]] bool dustLoopLive() const {
        for (const std::string& file : liveSounds()) {
            if (file == Activity9::DUST_LOOP) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(Activity9Test, ReachedByTheFlowTheChildAnswersAndTwoSprinklesWinTheGame) {
    startByFlow(kFlowLipSync);

    runToPrompt();
    EXPECT_GE(position(), Activity9::PROMPT_MS);
    EXPECT_LT(position(), Activity9::PROMPT_MS + 100);
    EXPECT_EQ(player()->getPlayerState(), VIDEO_PAUSED);
    EXPECT_TRUE(game()->getListener()->isVisible());
    harness_->runFor(1.0);
    EXPECT_EQ(playHead()->getDisplayMode(), PlayHead::PLAYHEAD_MODE_HIDDEN);
    EXPECT_EQ(player()->getCurrentPositin(), position()) << "the clip waits for the answer";

    ASSERT_TRUE(harness_->speak());
    ASSERT_TRUE(harness_->runUntil([] { return game()->isVoiceAccepted(); }, 2.0));
    harness_->stepFrames(2);
    EXPECT_EQ(player()->getPlayerState(), VIDEO_PLAYING);
    EXPECT_EQ(voice().listenRequests(), 1) << "an answer in the first turn needs no second";

    ASSERT_TRUE(runUntilStarted(kLipSyncClipSeconds));
    // The pointer is kept for the whole game so that runUntilGone can recognise this very object
    // at the end.
    Activity9* activity = game();
    EXPECT_EQ(activity->getStage(), Activity9::STAGE_WAITING_FIRST);
    EXPECT_TRUE(activity->getCommonBackground()->isVisible());
    EXPECT_TRUE(activity->getPobbin()->isSpriteVisible());
    EXPECT_TRUE(activity->getPobbin()->playingAnimation());
    // The host reports a full path, while the constant is a bare file name, so only the last part
    // is compared.
    EXPECT_EQ(std::filesystem::path(harness_->audio().musicFile()).filename().string(),
              Activity9::MUSIC_LOOP);
    EXPECT_EQ(starts(Activity9::VOICE_LINE).size(), 1u);

    // The first sprinkle: the catch, then the coconut song.
    sprinkle(kCentreX, kCentreY);
    EXPECT_EQ(activity->getStage(), Activity9::STAGE_CATCHING_FIRST);
    EXPECT_EQ(starts(Activity9::LAUGH).size(), 1u);
    ASSERT_TRUE(runUntilStage(Activity9::STAGE_COCONUT_SONG));
    EXPECT_EQ(starts(Activity9::COCONUT_SONG).size(), 1u);
    // For a song, Pobbin's sprite gives way to a mouthless picture with the lip-sync sprite. The
    // three change together, and the opposite checks after the song make sure that they change
    // back.
    EXPECT_FALSE(activity->getPobbin()->isSpriteVisible());
    EXPECT_TRUE(activity->getMouthless()->isVisible());
    EXPECT_TRUE(activity->getLipSync()->isSpriteVisible());

    // A sprinkle during the song moves only the dust.
    harness_->touchDown(300.0f, 200.0f);
    harness_->stepFrames(1);
    harness_->touchMove(350.0f, 250.0f);
    harness_->stepFrames(1);
    EXPECT_TRUE(activity->getPixieDust()->isVisible());
    EXPECT_EQ(activity->getPixieDust()->getPosition(), engine::Vec2(350.0f, 250.0f));
    harness_->touchUp(350.0f, 250.0f);
    harness_->stepFrames(1);
    // Neither the stage nor the number of laughs has changed, so a lift during a song does not
    // count as a sprinkle.
    EXPECT_EQ(activity->getStage(), Activity9::STAGE_COCONUT_SONG);
    EXPECT_EQ(starts(Activity9::LAUGH).size(), 1u);
    EXPECT_FALSE(activity->getPixieDust()->isActive());

    ASSERT_TRUE(runUntilStage(Activity9::STAGE_WAITING_SECOND));
    EXPECT_TRUE(activity->getPobbin()->isSpriteVisible());
    EXPECT_FALSE(activity->getMouthless()->isVisible());
    EXPECT_FALSE(activity->getLipSync()->isSpriteVisible());

    // The second sprinkle: the catch, the tickle song, the finish.
    sprinkle(kCentreX, kCentreY);
    EXPECT_EQ(activity->getStage(), Activity9::STAGE_CATCHING_SECOND);
    ASSERT_TRUE(runUntilStage(Activity9::STAGE_TICKLE_SONG));
    EXPECT_EQ(starts(Activity9::TICKLE_SONG).size(), 1u);
    // The end of the tickle song finishes the step without another touch.
    ASSERT_TRUE(runUntilGone(activity, 3.0));
    EXPECT_EQ(LipSyncFactory::last->requests.back(), "flow 12");
    EXPECT_EQ(playHead()->getCurrentIndex(), EpisodeTable::stepForFlow(kFlowLipSync)->marker);
    harness_->runFor(1.0);
    EXPECT_EQ(playHead()->getDisplayMode(), PlayHead::PLAYHEAD_MODE_COMPACT);
    EXPECT_EQ(starts(Activity9::REMINDER).size(), 0u);
}

TEST_F(Activity9Test, AChildWhoStaysSilentHearsTheCueGetsASecondTurnAndTheClipGoesOnAnyway) {
    startByThumbnail(kThumbLipSync);

    runToPrompt();
    const int promptPosition = player()->getCurrentPositin();
    // Nobody speaks, so the first turn has to run out by itself; the extra second and a half
    // covers the start and end of listening.
    ASSERT_TRUE(harness_->runUntil([this] { return !starts(Activity9::LISTENER_CUE).empty(); },
                                   Activity9::LISTEN_SECONDS + 1.5));
    const double cue = starts(Activity9::LISTENER_CUE)[0];
    EXPECT_FALSE(game()->isVoiceAccepted());
    EXPECT_FALSE(game()->isRetryStarted());

    ASSERT_TRUE(harness_->runUntil([] { return game()->isRetryStarted(); }, 3.0));
    // The second turn is timed from the start of the cue. Opening it sooner would let the
    // microphone hear the cue.
    EXPECT_NEAR(harness_->time() - cue, Activity9::CUE_SECONDS, 0.1) << "the second turn waits for the cue";
    ASSERT_TRUE(harness_->runUntil([this] { return voice().listenRequests() == 2; }, 1.0));
    EXPECT_EQ(player()->getPlayerState(), VIDEO_PAUSED);

    // The second turn also runs out in silence, and its end counts as acceptance. Otherwise a
    // silent child would stay at the prompt for good.
    ASSERT_TRUE(
        harness_->runUntil([] { return game()->isVoiceAccepted(); }, Activity9::LISTEN_SECONDS + 1.5));
    EXPECT_EQ(starts(Activity9::LISTENER_CUE).size(), 1u) << "no cue after the second turn";
    EXPECT_EQ(player()->getCurrentPositin(), promptPosition) << "the clip stood still through both turns";
    harness_->stepFrames(3);
    EXPECT_EQ(player()->getPlayerState(), VIDEO_PLAYING);
    ASSERT_TRUE(runUntilStarted(kLipSyncClipSeconds));
    EXPECT_EQ(voice().listenRequests(), 2);
}

class Activity9WithoutMicrophoneTest : public Activity9Test {
protected:
    SimSettings settings() const override {
        SimSettings device;
        device.mic = false;
        return device;
    }
};

TEST_F(Activity9WithoutMicrophoneTest, TheFirstTurnCountsAsAnAnswer) {
    startByThumbnail(kThumbLipSync);
    // The thumbnail enters at 75 seconds and the prompt stands at 81, so it comes after about six
    // seconds.
    ASSERT_TRUE(harness_->runUntil([] { return game()->isListenerShown(); }, 10.0));
    // The limit leaves room for one turn only. Without a microphone a second one would be
    // pointless, so neither cue nor retry may appear in the two seconds after it.
    ASSERT_TRUE(
        harness_->runUntil([] { return game()->isVoiceAccepted(); }, Activity9::LISTEN_SECONDS + 1.0));
    harness_->runFor(2.0);
    EXPECT_FALSE(game()->isRetryStarted());
    EXPECT_TRUE(starts(Activity9::LISTENER_CUE).empty());
    EXPECT_EQ(player()->getPlayerState(), VIDEO_PLAYING);
}

struct ReminderCase {
    const char* name;
    // Seconds into the game of a sprinkle; negative for none.
    double sprinkleAt;
    double runSeconds;
    std::vector<double> reminders;
};

// GoogleTest finds this by the type of its argument, so it has to stay in the same namespace as
// the struct. With it, a failing case is reported by its name.
void PrintTo(const ReminderCase& c, std::ostream* os) { *os << c.name; }

class Activity9ReminderTest : public Activity9Test, public ::testing::WithParamInterface<ReminderCase> {};

TEST_P(Activity9ReminderTest, RemindersCountFromTheStartOrFromTheLastSprinkle) {
    const ReminderCase& c = GetParam();
    startByThumbnail(kThumbLipSync);
    runToGame();
    const double gameStart = harness_->time();
    if (c.sprinkleAt >= 0.0) {
        harness_->runFor(c.sprinkleAt);
        sprinkle(kCentreX, kCentreY);
    }
    // Waits for what is left of runSeconds since the game began, so the time taken by the sprinkle
    // itself does not shift the end of the observation.
    harness_->runFor(c.runSeconds - (harness_->time() - gameStart));
    std::vector<double> heard;
    for (double t : starts(Activity9::REMINDER)) {
        heard.push_back(t - gameStart);
    }
    // Must be an ASSERT, as the loop below indexes both lists with the same i.
    ASSERT_EQ(heard.size(), c.reminders.size());
    for (std::size_t i = 0; i < heard.size(); ++i) {
        EXPECT_NEAR(heard[i], c.reminders[i], 0.1) << "reminder " << i;
    }
}

// Untouched, the reminders come at 18, 38 and 52 seconds. After the sprinkle at 10.2 the count
// starts again from the tick at 11, giving 11 + 18 = 29 and 11 + 38 = 49; the third would fall at
// 63, past the 50 seconds observed.
const ReminderCase kReminderCases[] = {
    {"WithoutATouch", -1.0, 53.0, {18.0, 38.0, 52.0}},
    // The sprinkle just after the tenth tick: the count restarts at the next.
    {"AfterASprinkle", 10.2, 50.0, {29.0, 49.0}},
};

INSTANTIATE_TEST_SUITE_P(Reminders, Activity9ReminderTest, ::testing::ValuesIn(kReminderCases),
                         [](const ::testing::TestParamInfo<ReminderCase>& info) { return info.param.name; });

struct SeekCase {
    int position;
    int expected;
};

TEST_F(Activity9Test, OnlyARestoreJustPastThePromptGoesBackToTheStartTime) {
    reachHome();
    // Both ends of the range belong to it: 81000 and 83000 go back to 75000, while 83001 stays.
    // Positions outside are returned unchanged, including 0.
    const SeekCase cases[] = {
        {81000, 75000}, {82000, 75000}, {83000, 75000},  // the prompt and the two seconds after it
        {80000, 80000}, {83001, 83001}, {90000, 90000},  // before it, or well after the answer
        {20000, 20000}, {0, 0},                          // the base cap does not apply
    };
    // The activity is created directly, without the controller, so the test holds its reference
    // and has to give it back with release() at the end.
    auto* activity = new Activity9(*EpisodeTable::stepForFlow(kFlowLipSync));
    for (const SeekCase& c : cases) {
        int position = c.position;
        static_cast<IExternalEventHandler*>(activity)->whereToSeek(&position);
        EXPECT_EQ(position, c.expected) << "from " << c.position;
    }
    // A null position must simply be tolerated; there is no result to check, only that the call
    // returns.
    activity->whereToSeek(nullptr);
    activity->release();
}

TEST_F(Activity9Test, ABackgroundDuringThePromptReturnsToTheStartTimeAndAsksAgain) {
    startByThumbnail(kThumbLipSync);
    runToPrompt();
    harness_->runFor(0.5);
    backgroundAndReturn();
    ASSERT_TRUE(runUntilRestored());
    ASSERT_NE(game(), nullptr);
    EXPECT_FALSE(game()->isListenerShown());
    EXPECT_FALSE(voice().isListening());
    const std::vector<SimHostCall> seeks = harness_->host().callsTo("seekVideoTo");
    ASSERT_FALSE(seeks.empty());
    const int startMs = static_cast<int>(EpisodeTable::stepForFlow(kFlowLipSync)->startTime * 1000.0f);
    // The second argument of the last seek is its target in milliseconds. The fallback of -1 makes
    // a missing or non-integer argument fail the comparison.
    EXPECT_EQ(seeks.back().args.at(1).intOr(-1), startMs) << "sought back to the start time";
    EXPECT_NE(player()->getPlayerState(), VIDEO_PLAYING) << "and left paused under the playhead";
    // A report of the turn that the background cut short (a listener's own
    // countdown outlives its stop) must not start the clip by itself.
    game()->voiceCallBack(VoiceAnimation::VOICE_DETECTED);
    harness_->stepFrames(3);
    EXPECT_FALSE(game()->isVoiceAccepted());
    EXPECT_NE(player()->getPlayerState(), VIDEO_PLAYING);

    const int listensBefore = voice().listenRequests();
    controller()->doActionPlayHead(PlayHead::PLAYHEAD_RESUME);
    ASSERT_TRUE(runUntilPlaying());
    harness_->stepFrames(3);
    EXPECT_GE(position(), startMs);
    EXPECT_LT(position(), startMs + 500);
    runToPrompt();
    // Compared with the count taken before resuming, so that the turn cut short by the background
    // does not blur the result: exactly one new request is expected.
    EXPECT_EQ(voice().listenRequests(), listensBefore + 1) << "the question is asked again";
    ASSERT_TRUE(harness_->speak());
    ASSERT_TRUE(runUntilStarted(kLipSyncClipSeconds));
}

TEST_F(Activity9Test, ABackgroundDuringTheGameStartsItOverFromTheFirstSprinkle) {
    startByThumbnail(kThumbLipSync);
    runToGame();
    Activity9* activity = game();
    sprinkle(kCentreX, kCentreY);
    ASSERT_TRUE(runUntilStage(Activity9::STAGE_COCONUT_SONG));
    harness_->runFor(0.5);

    harness_->background();
    EXPECT_TRUE(liveSounds().empty()) << "the song and the music stop with the game";
    EXPECT_FALSE(activity->getLipSync()->isSpriteVisible());
    EXPECT_FALSE(activity->getMouthless()->isVisible());
    harness_->runFor(2.0);
    EXPECT_EQ(activity->getStage(), Activity9::STAGE_COCONUT_SONG) << "nothing moves on in the background";
    harness_->foreground();
    harness_->runFor(ActivityController::RESUME_DELAY + 0.5);
    // The return keeps the same object and resets its state; a newly created activity would fail
    // here.
    ASSERT_EQ(game(), activity);
    EXPECT_EQ(activity->getStage(), Activity9::STAGE_WAITING_FIRST);
    EXPECT_TRUE(activity->getPobbin()->isSpriteVisible());
    // Two starts of the voice line and of the music show that the game was really begun again, and
    // not just shown in its first stage.
    EXPECT_EQ(starts(Activity9::VOICE_LINE).size(), 2u);
    EXPECT_EQ(starts(Activity9::MUSIC_LOOP).size(), 2u);

    // Two sprinkles again.
    sprinkle(kCentreX, kCentreY);
    ASSERT_TRUE(runUntilStage(Activity9::STAGE_WAITING_SECOND));
    EXPECT_FALSE(activity->isActivityFinished());
    sprinkle(kCentreX, kCentreY);
    ASSERT_TRUE(runUntilGone(activity, 5.0));
    // The count covers the whole test. The first attempt ended during the coconut song, so the
    // tickle song may have started just once.
    EXPECT_EQ(starts(Activity9::TICKLE_SONG).size(), 1u);
}

TEST_F(Activity9Test, TouchesBeforeTheGameAndWithTwoFingersDoNoHarm) {
    startByThumbnail(kThumbLipSync);
    // During the lead-in and during the prompt.
    sprinkle(kCentreX, kCentreY);
    runToPrompt();
    sprinkle(100.0f, 100.0f);
    EXPECT_FALSE(game()->getPixieDust()->isVisible());
    EXPECT_TRUE(starts(Activity9::DUST_LOOP).empty());
    EXPECT_EQ(game()->getStage(), Activity9::STAGE_WAITING_FIRST);
    ASSERT_TRUE(harness_->speak());
    ASSERT_TRUE(runUntilStarted(kLipSyncClipSeconds));

    // Two fingers down, both lifted: one catch, and no dust left sounding.
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->handleTouchBegan(0, 200.0f, 200.0f);
    dispatcher->handleTouchBegan(1, 900.0f, 400.0f);
    harness_->stepFrames(2);
    // Each finger that comes down starts the dust loop, so two are running and both have to be
    // stopped. The fingers are lifted one after the other, yet only one catch and one laugh may
    // result.
    EXPECT_EQ(starts(Activity9::DUST_LOOP).size(), 2u);
    dispatcher->handleTouchEnded(1, 900.0f, 400.0f);
    dispatcher->handleTouchEnded(0, 200.0f, 200.0f);
    harness_->stepFrames(1);
    EXPECT_FALSE(dustLoopLive());
    EXPECT_EQ(game()->getStage(), Activity9::STAGE_CATCHING_FIRST);
    EXPECT_EQ(starts(Activity9::LAUGH).size(), 1u);
    ASSERT_TRUE(runUntilStage(Activity9::STAGE_WAITING_SECOND));
}

TEST_F(Activity9Test, LeavingMidGameLeavesNothingPlaying) {
    startByThumbnail(kThumbLipSync);
    runToGame();
    harness_->touchDown(kCentreX, kCentreY);
    harness_->stepFrames(2);
    // The finger is still down, so the dust loop is sounding when the activity is left and has to
    // be stopped by its end.
    ASSERT_TRUE(dustLoopLive());
    controller()->doActionPlayHead(PlayHead::PLAYHEAD_HOME);
    ASSERT_TRUE(harness_->runUntil([this] { return wasDeleted("Activity9"); }, 5.0));
    // The lift arrives after the activity was deleted, and must find nothing that still refers to
    // it.
    harness_->touchUp(kCentreX, kCentreY);
    const std::size_t heard = sounds().size();
    // The last reminder of an untouched game comes at 52 seconds, so 55 are enough for a surviving
    // timer to give itself away. Only sounds recorded after the deletion are searched.
    harness_->runFor(55.0);
    EXPECT_TRUE(liveSounds().empty());
    for (std::size_t i = heard; i < sounds().size(); ++i) {
        EXPECT_NE(sounds()[i].file, Activity9::REMINDER) << "no timer of the game outlives it";
    }
}

struct MissingCase {
    const char* name;
    std::vector<std::string> files;
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class Activity9MissingArtTest : public Activity9Test, public ::testing::WithParamInterface<MissingCase> {};

// Without Pobbin's sheets the catches and the songs show nothing, but each
// still ends: the game is won as with its art.
TEST_P(Activity9MissingArtTest, MissingArtOrSoundsLeaveTheGameWinnable) {
    const MissingCase& c = GetParam();
    for (const std::string& file : c.files) {
        removeFile(file);
    }
    startByThumbnail(kThumbLipSync);
    runToGame();
    Activity9* activity = game();
    sprinkle(kCentreX, kCentreY);
    // A fixed time takes the place of waiting for the second stage: 4 seconds cover the first
    // catch and song, whether or not their art and sound exist. The next sprinkle then has to
    // count as the second.
    harness_->runFor(4.0);
    sprinkle(kCentreX, kCentreY);
    ASSERT_TRUE(runUntilGone(activity, 5.0));
}

// Each case removes all its files together, so the game has to cope with a whole group missing at
// once.
const MissingCase kMissingCases[] = {
    {"Pictures", {Activity9::BACKGROUND, Activity9::MOUTHLESS}},
    {"Dust", {Activity9::PARTICLES}},
    {"Sounds", {Activity9::MUSIC_LOOP, Activity9::LAUGH, Activity9::COCONUT_SONG, Activity9::DUST_LOOP}},
    {"Sheets",
     {Activity9::STAND_SHEET, Activity9::PIXIEDUST_SHEET, Activity9::COCONUTS_SHEET,
      Activity9::TICKLE_SHEET}},
};

INSTANTIATE_TEST_SUITE_P(Missing, Activity9MissingArtTest, ::testing::ValuesIn(kMissingCases),
                         [](const ::testing::TestParamInfo<MissingCase>& info) { return info.param.name; });

}  // namespace
