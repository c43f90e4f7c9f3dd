// The first octopus tapping game on the simulated host, through the real
// controller: the sheets loaded in steps, the prompt at 95 s with its two
// listening turns, the two thumbnails, the restore rules for the prompt, the
// lead-in and the game, and input or art that is not what the game expects.

#include "engine/core/Sprite.h"
#include "engine/res/SpriteFrameCache.h"
#include "tests/system/activities/touch/TappingTestSupport.h"
#include "voice/VoiceAnimation.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using tappingtest::kCentreX;
using tappingtest::kCentreY;
using tappingtest::kFlowActivity17;
using tappingtest::kFlowAfter;
using tappingtest::kLeadInSeconds;
using tappingtest::kThumbFirst;
using tappingtest::kThumbSecond;
using tappingtest::TappingFactory;

// Follows the clip through one run: the lead-in, the prompt where it stops for an answer, the rest
// of the lead-in, then the tapping game. Entered by the flow the clip meets the prompt; entered by
// a thumbnail it starts beyond it and the child is not asked.
class Activity17Test : public tappingtest::TappingScenario {
protected:
    // Looks up the current activity on each call, so a test that watches an activity past its end
    // keeps its own pointer. It is static so that the lambda in runToPrompt can use it without
    // capturing this.
    [[nodiscard]] static Activity17* game() { return currentAs<Activity17>(); }
    [[nodiscard]] SimVoice& voice() { return harness_->host().voice(); }

    // From the running lead-in to the stopped clip with the first turn open.
    void runToPrompt() {
        ASSERT_NE(game(), nullptr);
        // Two waits, because the listener can be shown before the voice input listens. An answer
        // spoken between the two would meet no open turn, so speak() comes only after this helper.
        ASSERT_TRUE(harness_->runUntil([] { return game()->isListenerShown(); }, kLeadInSeconds));
        ASSERT_TRUE(harness_->runUntil([this] { return voice().isListening(); }, 1.0));
    }
};

TEST_F(Activity17Test, ReachedByTheFlowTheChildAnswersAndOneTapInTheWindowWinsTheGame) {
    startByFlow(kFlowActivity17);
    Activity17* activity = game();
    ASSERT_NE(activity, nullptr);
    // 105 s lies past the prompt at 95 s. The flow still meets the prompt, so its clip does not
    // begin at this time; the first thumbnail's does, and there the question is left out.
    EXPECT_DOUBLE_EQ(activity->getStartTime(), 105.0);

    // The sheets load while the clip plays; the octopus comes with the last.
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    EXPECT_EQ(activity->getOctopus(), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName(tappingtest::octopusFrame(28)), nullptr)
        << "not before the first step";
    // The first loading step alone brings frame 28 into the cache, while the octopus needs all the
    // steps. Until then getOctopus() is null, and a caller has to expect that.
    ASSERT_TRUE(harness_->runUntil([activity] { return activity->getLoadStep() == 1; }, 1.5));
    EXPECT_NE(cache->getSpriteFrameByName(tappingtest::octopusFrame(28)), nullptr);
    EXPECT_EQ(activity->getOctopus(), nullptr);
    ASSERT_TRUE(harness_->runUntil([activity] { return activity->getOctopus() != nullptr; }, 3.0));
    EXPECT_EQ(activity->getLoadStep(), Activity17::LOAD_STEPS);
    EXPECT_EQ(activity->getOctopus()->getLocalZOrder(), Activity17::OCTOPUS_Z);
    EXPECT_EQ(activity->getWenna()->getLocalZOrder(), Activity17::WENNA_Z);
    EXPECT_FALSE(activity->getOctopus()->isSpriteVisible());
    harness_->runFor(3.0);
    EXPECT_EQ(activity->getLoadStep(), Activity17::LOAD_STEPS) << "later calls do nothing";

    // The prompt: the clip stops and the listener opens.
    runToPrompt();
    EXPECT_GE(position(), Activity17::PROMPT_MS);
    EXPECT_LT(position(), Activity17::PROMPT_MS + 100);
    EXPECT_EQ(player()->getPlayerState(), VIDEO_PAUSED);
    EXPECT_TRUE(activity->getListener()->isVisible());
    harness_->runFor(1.0);
    EXPECT_EQ(playHead()->getDisplayMode(), PlayHead::PLAYHEAD_MODE_HIDDEN);
    ASSERT_TRUE(harness_->speak());
    ASSERT_TRUE(harness_->runUntil([activity] { return activity->isVoiceAccepted(); }, 2.0));
    harness_->stepFrames(2);
    EXPECT_EQ(player()->getPlayerState(), VIDEO_PLAYING);
    EXPECT_EQ(voice().listenRequests(), 1) << "an answer in the first turn needs no second";
    EXPECT_FALSE(activity->isActivityStarted());

    // The game, once the clip has ended.
    ASSERT_TRUE(runUntilStarted(kLeadInSeconds));
    EXPECT_TRUE(activity->getBackground()->isVisible());
    EXPECT_TRUE(activity->getOctopus()->isSpriteVisible());
    EXPECT_TRUE(activity->getWenna()->isSpriteVisible());
    EXPECT_TRUE(activity->getWenna()->playingAnimation());
    EXPECT_EQ(activity->getWenna()->getCurrentAnimNo(), TappingGame::WENNA_IDLE);
    EXPECT_EQ(starts(TappingGame::MUSIC_LOOP).size(), 1u);
    EXPECT_EQ(starts(TappingGame::VOICE_LINE).size(), 1u);
    harness_->runFor(0.5);
    EXPECT_EQ(playHead()->getDisplayMode(), PlayHead::PLAYHEAD_MODE_HIDDEN);
    // Kept for the check after the win: moving on to the next step must not move the playhead's
    // marker.
    const int markerBefore = playHead()->getCurrentIndex();

    // The octopus waves one loop in about four seconds.
    const int from = octopusFrameNo();
    harness_->runFor(1.0);
    // Adding the loop length before the remainder keeps the difference positive when the loop
    // wraps. From six frames before the end to frame 16, 16 - (OCTOPUS_FRAMES - 6) +
    // OCTOPUS_FRAMES gives 22, which lies in the allowed 18 to 25.
    const int stepped = (octopusFrameNo() - from + TappingGame::OCTOPUS_FRAMES) % TappingGame::OCTOPUS_FRAMES;
    EXPECT_GE(stepped, 18);
    EXPECT_LE(stepped, 25);

    // The frame numbers are the art's: the whole loop is there, from its
    // first sheet on, whatever the controller purged after making the step.
    ASSERT_TRUE(runUntilFrame(14));
    // Compares the two pointers: the frame on the sprite must be the very object in the cache, not
    // a copy loaded again later.
    EXPECT_EQ(activity->getOctopus()->getSprite()->getSpriteFrame(),
              cache->getSpriteFrameByName(tappingtest::octopusFrame(14)));

    // Frame 16 is inside a catch window, so one tap wins. A catch plays its own sound and no jump
    // sound.
    tapOnFrame(16);
    EXPECT_EQ(activity->getWenna()->getCurrentAnimNo(), TappingGame::WENNA_CATCH);
    EXPECT_EQ(starts(TappingGame::CATCH_SOUND).size(), 1u);
    EXPECT_EQ(tappingtest::TappingScenario::jumpSounds(), 0u);
    harness_->runFor(0.5);
    EXPECT_FALSE(activity->isActivityFinished()) << "the catch plays out first";
    ASSERT_TRUE(runUntilGone(activity, 2.0));
    EXPECT_EQ(TappingFactory::last->requests.back(), "flow " + std::to_string(kFlowAfter));
    EXPECT_EQ(playHead()->getCurrentIndex(), markerBefore) << "this step keeps the marker";
    harness_->runFor(1.0);
    EXPECT_EQ(playHead()->getDisplayMode(), PlayHead::PLAYHEAD_MODE_COMPACT);
    EXPECT_TRUE(starts(TappingGame::REMINDER).empty());
}

// The silent way through: first turn, cue, shorter second turn, then the clip runs on. Nobody
// speaks, so each change has to come by itself; the extra 1.5 s on the two listening limits is
// slack for the test.
TEST_F(Activity17Test, AChildWhoStaysSilentHearsTheCueGetsASecondTurnAndTheClipGoesOnAnyway) {
    startByFlow(kFlowActivity17);
    runToPrompt();
    Activity17* activity = game();
    const int promptPosition = player()->getCurrentPositin();
    ASSERT_TRUE(harness_->runUntil([this] { return !starts(Activity17::LISTENER_CUE).empty(); },
                                   Activity17::LISTEN_SECONDS + 1.5));
    const double cue = starts(Activity17::LISTENER_CUE)[0];
    EXPECT_FALSE(activity->isVoiceAccepted());
    EXPECT_FALSE(activity->isRetryStarted());

    ASSERT_TRUE(harness_->runUntil([activity] { return activity->isRetryStarted(); }, 3.0));
    EXPECT_NEAR(harness_->time() - cue, Activity17::CUE_SECONDS, 0.1) << "the second turn waits for the cue";
    ASSERT_TRUE(harness_->runUntil([this] { return voice().listenRequests() == 2; }, 1.0));
    EXPECT_EQ(player()->getPlayerState(), VIDEO_PAUSED);

    const double retry = harness_->time();
    // Silence in the second turn sets isVoiceAccepted() as well. The flag therefore means that the
    // prompt is over, not that a voice was heard.
    ASSERT_TRUE(harness_->runUntil([activity] { return activity->isVoiceAccepted(); },
                                   Activity17::RETRY_LISTEN_SECONDS + 1.5));
    EXPECT_LT(harness_->time() - retry, Activity17::LISTEN_SECONDS) << "the second turn is the short one";
    EXPECT_EQ(starts(Activity17::LISTENER_CUE).size(), 1u) << "no cue after the second turn";
    EXPECT_EQ(player()->getCurrentPositin(), promptPosition) << "the clip stood still through both turns";
    harness_->stepFrames(3);
    EXPECT_EQ(player()->getPlayerState(), VIDEO_PLAYING);
    ASSERT_TRUE(runUntilStarted(kLeadInSeconds));
    EXPECT_EQ(voice().listenRequests(), 2);
}

struct ThumbnailCase {
    const char* name;
    int thumbnail;
    // In seconds. Both values are past the prompt at 95 s, so neither entry may open a listening
    // turn.
    float startTime;
};

// gtest finds this by its name and argument types and uses it in failure messages; without it a
// struct like this is printed as raw bytes.
void PrintTo(const ThumbnailCase& c, std::ostream* os) { *os << c.name; }

class Activity17ThumbnailTest : public Activity17Test, public ::testing::WithParamInterface<ThumbnailCase> {};

TEST_P(Activity17ThumbnailTest, AThumbnailStartsTheClipAtItsTimeWithoutThePromptAndTheGameIsWon) {
    const ThumbnailCase& c = GetParam();
    startByThumbnail(c.thumbnail);
    Activity17* activity = game();
    ASSERT_NE(activity, nullptr);
    EXPECT_FLOAT_EQ(activity->getStartTime(), c.startTime);

    ASSERT_TRUE(runUntilStarted(kLeadInSeconds));
    EXPECT_FALSE(activity->isListenerShown());
    EXPECT_EQ(voice().listenRequests(), 0);
    tapOnFrame(Activity17::CATCH_WINDOWS[2]);
    ASSERT_TRUE(runUntilGone(activity, 2.0));
    EXPECT_EQ(TappingFactory::last->requests.back(), "flow " + std::to_string(kFlowAfter));
}

const ThumbnailCase kThumbnailCases[] = {
    {"First", kThumbFirst, 105.0f},
    {"Second", kThumbSecond, 177.0f},
};

INSTANTIATE_TEST_SUITE_P(Thumbnails, Activity17ThumbnailTest, ::testing::ValuesIn(kThumbnailCases),
                         [](const ::testing::TestParamInfo<ThumbnailCase>& info) { return info.param.name; });

TEST_F(Activity17Test, OnlyARestoreInsideTheSecondAfterThePromptGoesBackTo84Seconds) {
    reachHome();
    struct SeekCase {
        int position;
        int expected;
    };
    const SeekCase cases[] = {
        {95001, 84000},   {95500, 84000},   {95999, 84000},  // just past the prompt
        {95000, 95000},   {96000, 96000},   {80000, 80000},  // the prompt itself, or outside
        {120000, 120000}, {180000, 180000}, {0, 0},          // no cap at the start time
    };
    // Both entries, with start times of 105 s and 177 s, must give the same answers: 80000 stays
    // 80000 although it lies before either start.
    for (const EpisodeStep* entry :
         {EpisodeTable::stepForPlayhead(kThumbFirst), EpisodeTable::stepForPlayhead(kThumbSecond)}) {
        auto* activity = new Activity17(*entry);
        for (const SeekCase& c : cases) {
            int position = c.position;
            static_cast<IExternalEventHandler*>(activity)->whereToSeek(&position);
            EXPECT_EQ(position, c.expected) << "from " << c.position << ", entry " << entry->argument;
        }
        // A null position has to be accepted without a crash. release() then gives up the
        // reference that came with new.
        activity->whereToSeek(nullptr);
        activity->release();
    }
}

struct PromptRestoreCase {
    const char* name;
    // The child answers first and the clip runs this far past the prompt.
    bool answered;
    // A position in the clip, read only when answered is true; the row that leaves during the turn
    // puts 0 here.
    int leaveAtMs;
    // Where the clip is sought on return; -1: where the prompt stopped it.
    int resumeMs;
};

void PrintTo(const PromptRestoreCase& c, std::ostream* os) { *os << c.name; }

class Activity17PromptRestoreTest : public Activity17Test,
                                    public ::testing::WithParamInterface<PromptRestoreCase> {};

// Leaving around the prompt must undo it: the activity forgets the answer, comes back at the
// prompt or before it, waits for the child's resume and listens again.
TEST_P(Activity17PromptRestoreTest, ABackgroundAroundThePromptAsksTheQuestionAgain) {
    const PromptRestoreCase& c = GetParam();
    startByFlow(kFlowActivity17);
    runToPrompt();
    const int stoppedAt = position();
    if (c.answered) {
        ASSERT_TRUE(harness_->speak());
        ASSERT_TRUE(harness_->runUntil([c] { return position() >= c.leaveAtMs; }, 3.0));
    } else {
        harness_->runFor(0.5);
    }
    harness_->background();
    // No frame runs between background() and these checks, so the listener, the answer and the
    // start time have to be reset in the call itself.
    EXPECT_FALSE(game()->isListenerShown());
    EXPECT_FALSE(game()->isVoiceAccepted());
    EXPECT_FALSE(voice().isListening());
    EXPECT_FLOAT_EQ(game()->getStartTime(), Activity17::BACKGROUND_START_TIME);
    harness_->runFor(1.0);
    harness_->foreground();
    harness_->runFor(ActivityController::RESUME_DELAY + 0.5);
    ASSERT_TRUE(runUntilRestored());
    Activity17* activity = game();
    ASSERT_NE(activity, nullptr);
    const std::vector<SimHostCall> seeks = harness_->host().callsTo("seekVideoTo");
    ASSERT_FALSE(seeks.empty());
    const int resumeMs = c.resumeMs >= 0 ? c.resumeMs : stoppedAt;
    // Half a second past the prompt is 95500, which whereToSeek turns into 84000. A background
    // during the question expects the position where the clip stood.
    EXPECT_EQ(seeks.back().args.at(1).intOr(-1), resumeMs);
    EXPECT_NE(player()->getPlayerState(), VIDEO_PLAYING) << "left paused under the playhead";
    // A late report of the turn that the background cut short must not start
    // the clip by itself.
    activity->voiceCallBack(VoiceAnimation::VOICE_DETECTED);
    harness_->stepFrames(3);
    EXPECT_FALSE(activity->isVoiceAccepted());
    EXPECT_NE(player()->getPlayerState(), VIDEO_PLAYING);

    const int listensBefore = voice().listenRequests();
    controller()->doActionPlayHead(PlayHead::PLAYHEAD_RESUME);
    // Waits for whichever comes first: the listener, which opens at once when the clip stands at
    // the prompt, or a clip that has a position. From 84 s there are about 11 s to play before
    // runToPrompt() finds the listener.
    ASSERT_TRUE(
        harness_->runUntil([activity] { return activity->isListenerShown() || position() > 0; }, 3.0));
    runToPrompt();
    EXPECT_EQ(voice().listenRequests(), listensBefore + 1) << "the question is asked again";
    ASSERT_TRUE(harness_->speak());
    ASSERT_TRUE(runUntilStarted(kLeadInSeconds));
    tapOnFrame(Activity17::CATCH_WINDOWS[0]);
    ASSERT_TRUE(runUntilGone(activity, 2.0));
}

const PromptRestoreCase kPromptRestoreCases[] = {
    // Stopped at the prompt itself: the clip comes back there and asks at once.
    {"WhileAsked", false, 0, -1},
    // Half a second after the answer: back to 84 s, to hear the question again.
    {"JustAfterTheAnswer", true, Activity17::PROMPT_MS + 500, Activity17::PROMPT_REWIND_MS},
};

INSTANTIATE_TEST_SUITE_P(Restores, Activity17PromptRestoreTest, ::testing::ValuesIn(kPromptRestoreCases),
                         [](const ::testing::TestParamInfo<PromptRestoreCase>& info) {
                             return info.param.name;
                         });

TEST_F(Activity17Test, ABackgroundDuringTheLeadInKeepsThePositionPastTheStartTime) {
    startByThumbnail(kThumbSecond);
    harness_->runFor(3.0);
    const int saved = position();
    // Makes sure the clip has moved beyond its start time of 177 s; otherwise a seek to the start
    // time could pass for the saved position.
    ASSERT_GT(saved, 177000);
    backgroundAndReturn();
    ASSERT_TRUE(runUntilRestored());
    const std::vector<SimHostCall> seeks = harness_->host().callsTo("seekVideoTo");
    ASSERT_FALSE(seeks.empty());
    EXPECT_NEAR(seeks.back().args.at(1).intOr(-1), saved, 100) << "no cap at the start time";
    EXPECT_FALSE(game()->isActivityStarted());
    EXPECT_TRUE(starts(TappingGame::MUSIC_LOOP).empty());

    controller()->doActionPlayHead(PlayHead::PLAYHEAD_RESUME);
    ASSERT_TRUE(runUntilPlaying());
    ASSERT_TRUE(runUntilStarted(kLeadInSeconds));
    EXPECT_FALSE(game()->isListenerShown());
    tapOnFrame(Activity17::CATCH_WINDOWS[1]);
    ASSERT_TRUE(runUntilGone(game(), 2.0));
}

TEST_F(Activity17Test, AClipThatEndsBeforeTheOctopusIsReadyStillGivesAWinnableGame) {
    // The clip ends a second after the second thumbnail's start time, two
    // seconds before the last loading step.
    writeClip(EpisodeTable::stepForPlayhead(kThumbSecond)->clip, 177.0 + 1.0);
    // The short clip has to be written before this call opens it. It ends at 178 s, so the game
    // starts with loading steps still to come.
    startByThumbnail(kThumbSecond);
    Activity17* activity = game();
    ASSERT_TRUE(runUntilStarted(3.0));
    EXPECT_EQ(activity->getOctopus(), nullptr);
    harness_->tap(kCentreX, kCentreY);
    harness_->stepFrames(1);
    EXPECT_FALSE(activity->isTapBusy()) << "no octopus, no jump";
    // The loading steps go on after the game has started, and the octopus joins the running game.
    // One more frame is allowed before it must be visible.
    ASSERT_TRUE(harness_->runUntil([activity] { return activity->getOctopus() != nullptr; }, 3.0));
    harness_->stepFrames(1);
    EXPECT_TRUE(activity->getOctopus()->isSpriteVisible());
    // Two frames past the value in CATCH_WINDOWS are still a catch, so the tap need not fall on
    // that exact frame.
    tapOnFrame(Activity17::CATCH_WINDOWS[0] + 2);
    ASSERT_TRUE(runUntilGone(activity, 2.0));
}

TEST_F(Activity17Test, TapsDuringTheLeadInAndThePromptDoNothing) {
    startByFlow(kFlowActivity17);
    Activity17* activity = game();
    // Three taps at three moments: at the very start, after 4 s and while the prompt listens. The
    // last one is no answer either, so the clip has to stay paused.
    harness_->tap(kCentreX, kCentreY);
    harness_->runFor(4.0);
    harness_->tap(100.0f, 100.0f);
    runToPrompt();
    harness_->tap(kCentreX, kCentreY);
    harness_->stepFrames(2);
    EXPECT_FALSE(activity->isTapBusy());
    EXPECT_EQ(jumpSounds(), 0u);
    EXPECT_TRUE(starts(TappingGame::CATCH_SOUND).empty());
    EXPECT_FALSE(activity->getWenna()->isSpriteVisible());
    EXPECT_EQ(player()->getPlayerState(), VIDEO_PAUSED);
}

TEST_F(Activity17Test, ItsFramesLeaveTheCacheWithIt) {
    startByThumbnail(kThumbSecond);
    ASSERT_TRUE(runUntilStarted(kLeadInSeconds));
    Activity17* activity = game();
    tapOnFrame(Activity17::CATCH_WINDOWS[0]);
    ASSERT_TRUE(runUntilGone(activity, 2.0));
    // Being replaced and being deleted are two moments. The frames leave with the object, so the
    // cache is checked only after the deletion.
    ASSERT_TRUE(harness_->runUntil([this] { return wasDeleted("Activity17"); }, 5.0));
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    // Samples from the start, the middle part and the end of the loop, since the frames come in
    // several sheets and one left behind would otherwise go unseen. The two names further down do
    // the same for Wenna's animations.
    for (int frame : {0, 30, 95}) {
        EXPECT_EQ(cache->getSpriteFrameByName(tappingtest::octopusFrame(frame)), nullptr) << frame;
    }
    EXPECT_EQ(cache->getSpriteFrameByName("int18_Wenna_idle_Animation_01.png"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("int18_wennaCatchingGrimble_01.png"), nullptr);
}

}  // namespace
