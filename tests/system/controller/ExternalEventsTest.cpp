// Background and foreground of every screen, the restore timers (3 s, 0.2 s,
// 10 s, 0.6 s), the settle hold and the headset.

#include "app/StoredProgress.h"
#include "tests/system/controller/ControllerTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using controllertest::Scenario;
using controllertest::TestActivity;
using controllertest::TestFactory;

// Runs whole controller scenarios against a simulated host and reads the outcome from the
// controller's restore state, the playhead, the activity's counters and the video widgets. A
// return first waits RESUME_DELAY; a lead-in restore can then enter a second phase,
// waitingForPlayer, which ends with the paused player or with a reload after PLAYER_WAIT_TIMEOUT.
// Tests often stop just short of a limit and again just past it, so both the waiting and its end
// are pinned. Dead video, removed clips and refused flows must be set up before the step they are
// meant to affect.
class ExternalEventsTest : public Scenario {
protected:
    // Background and foreground with the app's own delegate.
    void awayAndBack() {
        // The 30 frames pass while the app is away and do not count towards the restore: tests
        // measure RESUME_DELAY from the moment this returns.
        harness_->background();
        harness_->stepFrames(30);
        harness_->foreground();
    }
    // Matches the end of the widget's url, so a bare file name finds its widget whatever path
    // precedes it. The size check comes first because the unsigned subtraction would wrap for a
    // url shorter than the clip. Returns the first match or null; the pointer refers to the
    // simulator's own entry, so read it before running further frames.
    [[nodiscard]] const SimVideoHelper::Widget* leadIn(const std::string& clip) const {
        for (const auto& [index, widget] : harness_->host().video().widgets()) {
            const std::string& url = widget.url;
            if (url.size() >= clip.size() && url.compare(url.size() - clip.size(), clip.size(), clip) == 0) {
                return &widget;
            }
        }
        return nullptr;
    }
    // Uses the same suffix match as leadIn but copies the state out. Empty is also the answer when
    // no widget matches, so a clip without a widget looks the same here as an empty one.
    [[nodiscard]] SimVideoHelper::State widgetState(const std::string& clip) const {
        for (const auto& [index, widget] : harness_->host().video().widgets()) {
            const std::string& url = widget.url;
            if (url.size() >= clip.size() && url.compare(url.size() - clip.size(), clip.size(), clip) == 0) {
                return widget.state;
            }
        }
        return SimVideoHelper::State::Empty;
    }
};

// --- a lead-in restore that finds no player ------------------------------------------

TEST_F(ExternalEventsTest, ARestoreThatFindsNoPlayerEndsWithThePlayheadOpenAndTheBackKeyAlive) {
    reachFirstActivity();
    TestActivity* activity = current();
    // Makes the activity give up its player when the background period ends it; the null handle
    // asserted below proves that the setup took effect before the restore runs.
    activity->dropsPlayerOnEnd = true;
    awayAndBack();
    ASSERT_EQ(activity->getVideoHandle(), nullptr);
    harness_->runFor(ActivityController::RESUME_DELAY + 0.1);

    // The whole restore state has to be cleared together here. A leftover cover or flag would keep
    // the screen blocked, and a leftover activity or video pointer could be used after its object
    // is gone.
    EXPECT_EQ(controller()->view().restore.pauseCover, nullptr);
    EXPECT_FALSE(controller()->view().restore.resumeInProgress);
    EXPECT_FALSE(controller()->view().restore.waitingForPlayer);
    EXPECT_EQ(controller()->view().restore.externalEventVideoActivity, nullptr);
    EXPECT_EQ(controller()->view().restore.externalEventVideo, nullptr);
    EXPECT_EQ(playHead()->getDisplayMode(), PlayHead::PLAYHEAD_MODE_FULL);
    EXPECT_EQ(activity->resumes, 1);
    EXPECT_FALSE(activity->isActivityPaused());

    // A later period acts on the activity of that time only.
    awayAndBack();
    harness_->runFor(ActivityController::RESUME_DELAY + 0.1);
    EXPECT_FALSE(controller()->view().restore.resumeInProgress);
    // The back key is ignored while a resume is in progress, so reaching home also proves that the
    // second restore ended. The third period then shows that nothing left over acts on the home
    // screen.
    harness_->back();
    EXPECT_EQ(controller()->getScreen(), SCREEN_HOME);
    awayAndBack();
    harness_->runFor(ActivityController::RESUME_DELAY + 0.1);
    EXPECT_EQ(controller()->getScreen(), SCREEN_HOME);
}

// --- the screens across a background period -------------------------------------------

TEST_F(ExternalEventsTest, TheSplashClipPausesAndResumesThreeSecondsAfterTheReturn) {
    launch();
    harness_->stepFrames(10);
    harness_->background();
    // Gives the widget frames in which to take up the pause before its state is read.
    harness_->stepFrames(2);
    EXPECT_EQ(widgetState(ActivityController::SPLASH_CLIP), SimVideoHelper::State::Paused);
    // The triple holds the stored step, the screen and the playhead marker. Three times -1 means
    // that the keys are cleared.
    EXPECT_EQ(storedProgress(), (std::vector<int>{0, SCREEN_SPLASH, 0}));
    harness_->foreground();
    EXPECT_TRUE(controller()->view().restore.resumeInProgress);
    harness_->back();
    EXPECT_EQ(harness_->host().device().exitDialogs, 0) << "the back key waits for the resume";
    // With a delay of 3 s the clip is checked at 2.9 s, still paused, and at 3.1 s, playing.
    harness_->runFor(ActivityController::RESUME_DELAY - 0.1);
    EXPECT_EQ(widgetState(ActivityController::SPLASH_CLIP), SimVideoHelper::State::Paused);
    harness_->runFor(0.2);
    EXPECT_EQ(widgetState(ActivityController::SPLASH_CLIP), SimVideoHelper::State::Playing);
    EXPECT_FALSE(controller()->view().restore.resumeInProgress);
    EXPECT_EQ(storedProgress(), (std::vector<int>{-1, -1, -1}));
    EXPECT_TRUE(runUntilScreen(SCREEN_HOME));
}

TEST_F(ExternalEventsTest, TheHomeScreenIsStoredAsScreenTwoAndTheReturnClearsTheKeys) {
    reachHome();
    harness_->background();
    EXPECT_EQ(StoredProgress::readScreen(), SCREEN_HOME);
    EXPECT_TRUE(controller()->isPaused());
    harness_->foreground();
    // Home has no clip to bring back, so the return finishes within foreground() itself: no delay,
    // no cover, and the stored keys are gone at once.
    EXPECT_FALSE(controller()->view().restore.resumeInProgress);
    EXPECT_EQ(storedProgress(), (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(controller()->view().restore.pauseCover, nullptr);
}

TEST_F(ExternalEventsTest, TheIntroClipResumesAtOnceAndTheBackKeyWorksRightAway) {
    reachHome();
    controller()->doActionMainMenu(ActivityController::MENU_START_ACTIVITY);
    harness_->stepFrames(10);
    harness_->background();
    harness_->stepFrames(2);
    EXPECT_EQ(widgetState(ActivityController::INTRO_CLIP), SimVideoHelper::State::Paused);
    harness_->foreground();
    // Two frames are far less than RESUME_DELAY, so a clip that plays here cannot have gone
    // through the delayed resume that the splash clip uses.
    harness_->stepFrames(2);
    EXPECT_EQ(widgetState(ActivityController::INTRO_CLIP), SimVideoHelper::State::Playing);
    EXPECT_FALSE(controller()->view().restore.resumeInProgress);
    harness_->back();
    EXPECT_EQ(controller()->getScreen(), SCREEN_HOME);
    // Leaving by the back key must drop both the controller's pointer and the widget itself;
    // checking one alone would miss a player left behind.
    EXPECT_EQ(controller()->view().introPlayer, nullptr);
    EXPECT_EQ(widgetsOf(ActivityController::INTRO_CLIP), 0);
}

TEST_F(ExternalEventsTest, ALeadInIsSoughtBackNoFurtherThanTheStartTimeAndLeftPausedUnderTheOpenPlayhead) {
    reachFirstActivity();
    jumpTo(6);  // Activity7, start time 15 s
    // The jump starts the clip at 15 s, so 25 s later it stands near 40 s. The 39000 ms bound
    // leaves up to a second for loading.
    harness_->runFor(25.0);
    ASSERT_GT(currentPlayer()->getCurrentPositin(), 39000);
    TestActivity* activity = current();
    harness_->background();
    // Going away stores the real position, above 39000 ms. The return below cuts it to the start
    // time, 15000 ms, so the child sees the end of the lead-in again. The cleared flag keeps a
    // further pause from overwriting the stored value.
    EXPECT_GT(controller()->view().restore.externalEventSeekPosition, 39000);
    EXPECT_FALSE(controller()->view().restore.shouldUpdateSeekPosition);
    ASSERT_NE(controller()->view().restore.pauseCover, nullptr);
    EXPECT_EQ(activity->ends, 1);
    EXPECT_TRUE(activity->isActivityPaused());
    EXPECT_EQ(storedProgress(), (std::vector<int>{7, SCREEN_ACTIVITY, 6}));
    harness_->stepFrames(30);

    harness_->foreground();
    EXPECT_EQ(controller()->view().restore.externalEventSeekPosition, 15000);
    EXPECT_TRUE(controller()->view().restore.resumeInProgress);
    // At 2.9 s the restore has not begun to look for the player and the cover is still up. At 3.1
    // s it waits for the player, and the resume ends only once that wait is over.
    harness_->runFor(ActivityController::RESUME_DELAY - 0.1);
    EXPECT_FALSE(controller()->view().restore.waitingForPlayer);
    EXPECT_NE(controller()->view().restore.pauseCover, nullptr);
    harness_->runFor(0.2);
    EXPECT_TRUE(controller()->view().restore.waitingForPlayer);
    ASSERT_TRUE(harness_->runUntil([&] { return !controller()->view().restore.resumeInProgress; }, 1.0));

    EXPECT_EQ(controller()->view().restore.pauseCover, nullptr);
    EXPECT_EQ(playHead()->getDisplayMode(), PlayHead::PLAYHEAD_MODE_FULL);
    // Lifting the cover starts the cue once, and its sound id is kept so that resuming from the
    // playhead can stop it.
    EXPECT_EQ(soundOps(ActivityController::CUE_SOUND), std::vector<std::string>{"play"});
    EXPECT_NE(controller()->view().restore.cueSoundId, -1);
    EXPECT_TRUE(controller()->view().restore.settleWait);
    EXPECT_EQ(activity->resumes, 1);
    EXPECT_TRUE(controller()->view().restore.shouldUpdateSeekPosition);
    // Frames run on after the restore to show that the lead-in stays paused and does not start by
    // itself once the cover is gone.
    harness_->stepFrames(3);
    EXPECT_NE(currentPlayer()->getPlayerState(), VIDEO_PLAYING);
    const SimVideoHelper::Widget* widget = leadIn("QMTZ_LeadIn07.mp4");
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->state, SimVideoHelper::State::Paused);
    // The lower bound rules out a seek short of the start time; the 100 ms above it allow for a
    // little playback around the seek.
    EXPECT_GE(widget->positionMs, 15000.0);
    EXPECT_LT(widget->positionMs, 15100.0);

    // The child resumes from the playhead; the cue stops.
    controller()->doActionPlayHead(PlayHead::PLAYHEAD_RESUME);
    harness_->stepFrames(2);
    EXPECT_EQ(currentPlayer()->getPlayerState(), VIDEO_PLAYING);
    EXPECT_EQ(soundOps(ActivityController::CUE_SOUND), (std::vector<std::string>{"play", "stop"}));
}

TEST_F(ExternalEventsTest, AStartedGameRestartsAfterThreeSecondsAndIsHeldFor26PlayingFrames) {
    reachFirstActivity();
    TestActivity* activity = current();
    activity->startGame();
    // The game is already running when the app goes away, which is what makes this restore begin
    // the game again and not seek the lead-in.
    harness_->stepFrames(5);
    awayAndBack();
    ASSERT_NE(controller()->view().restore.pauseCover, nullptr);
    harness_->runFor(ActivityController::RESUME_DELAY - 0.1);
    EXPECT_EQ(activity->begins, 0);
    EXPECT_NE(controller()->view().restore.pauseCover, nullptr);
    // Stops on the very frame in which the game begins, between 2.9 s and 3.1 s. Running a fixed
    // time instead would use up some of the held frames that are counted below.
    ASSERT_TRUE(harness_->runUntil([&] { return activity->begins == 1; }, 0.2));
    EXPECT_EQ(controller()->view().restore.pauseCover, nullptr);
    EXPECT_EQ(activity->resumes, 1);
    // A restarted game has no place in the clip to return to, so the stored position is reset and
    // no wait for a player follows.
    EXPECT_EQ(controller()->view().restore.externalEventSeekPosition, 0);
    EXPECT_FALSE(controller()->view().restore.resumeInProgress);
    EXPECT_FALSE(controller()->view().restore.waitingForPlayer);
    ASSERT_TRUE(controller()->view().restore.settleWait);

    // The paused lead-in counts as paused: every frame is held until 26 passed.
    ASSERT_EQ(currentPlayer()->getPlayerState(), VIDEO_PAUSED);
    const int updates = activity->updates;
    // Frames 1 to 25 are held. Frame 26 ends the hold but still brings no update, and frame 27 is
    // the first to reach the activity.
    harness_->stepFrames(25);
    EXPECT_EQ(activity->updates, updates);
    EXPECT_TRUE(controller()->view().restore.settleWait);
    harness_->stepFrames(1);
    EXPECT_FALSE(controller()->view().restore.settleWait);
    EXPECT_EQ(activity->updates, updates);
    harness_->stepFrames(1);
    EXPECT_EQ(activity->updates, updates + 1);
}

TEST_F(ExternalEventsTest, AfterAStartedGameRestoreTheNextLeadInIsSoughtBackToWhereTheChildWas) {
    reachFirstActivity();
    current()->startGame();
    harness_->runFor(1.0);
    awayAndBack();
    harness_->runFor(ActivityController::RESUME_DELAY + 0.1);
    ASSERT_EQ(controller()->view().restore.externalEventSeekPosition, 0);
    EXPECT_FALSE(controller()->view().restore.shouldUpdateSeekPosition)
        << "the first pause's flag stays cleared";

    // The flag is set again by the move to the next lead-in, not by the end of the restore.
    // Without that, the next background would store no new position and the seek would use the
    // stale 0.
    finishCurrent();
    EXPECT_TRUE(controller()->view().restore.shouldUpdateSeekPosition)
        << "the next lead-in takes its position again";
    harness_->runFor(2.0);
    const int where = currentPlayer()->getCurrentPositin();
    ASSERT_GT(where, 2000);
    harness_->background();
    // Unlike a position past the start time, which is cut back, this one must survive the return
    // unchanged.
    EXPECT_EQ(controller()->view().restore.externalEventSeekPosition, where);
    harness_->foreground();
    // The 4 s cover the 3 s delay and leave one more for the player to answer.
    ASSERT_TRUE(harness_->runUntil([&] { return !controller()->view().restore.resumeInProgress; }, 4.0));
    harness_->stepFrames(3);
    const SimVideoHelper::Widget* widget = leadIn("QMTZ_LeadIn02.mp4");
    ASSERT_NE(widget, nullptr);
    // The seek goes through seconds in single precision: a millisecond may go.
    EXPECT_GE(widget->positionMs, where - 1.0);
    EXPECT_LT(widget->positionMs, where + 100.0);
}

TEST_F(ExternalEventsTest, ASecondBackgroundDuringARestoreStartsItOverWithTheFirstPosition) {
    reachFirstActivity();
    jumpTo(6);
    harness_->runFor(2.0);
    harness_->background();
    const int stored = controller()->view().restore.externalEventSeekPosition;
    // About 2 s after a start at 15 s the position is near 17000 ms. It has to lie above 15000 so
    // that the cut made by the return can be seen.
    ASSERT_GT(stored, 15000);
    harness_->foreground();
    harness_->runFor(ActivityController::RESUME_DELAY + 0.1);
    ASSERT_TRUE(controller()->view().restore.waitingForPlayer);
    harness_->background();
    // The second pause arrives while the player is still being waited for, so its position means
    // nothing yet. The value already cut to 15000 is kept, and the cover stays up.
    EXPECT_EQ(controller()->view().restore.externalEventSeekPosition, 15000);
    EXPECT_NE(controller()->view().restore.pauseCover, nullptr);
    harness_->stepFrames(60);
    harness_->foreground();
    // The return drops the earlier wait and begins again with the full delay, so the two restores
    // never run side by side.
    EXPECT_FALSE(controller()->view().restore.waitingForPlayer);
    ASSERT_TRUE(harness_->runUntil([&] { return !controller()->view().restore.resumeInProgress; }, 4.0));
    EXPECT_EQ(controller()->view().restore.pauseCover, nullptr);
}

TEST_F(ExternalEventsTest, ADeadVideoViewTimesOutAfterTenSecondsAndTheLeadInIsPausedFromThePlayhead) {
    reachFirstActivity();
    jumpTo(4);  // Activity5_1: flow 5 and thumbnail 5
    // The jump has already loaded the lead-in when video goes dead, so it is the restore that gets
    // no answer.
    harness_->settings().videoDead = true;
    awayAndBack();
    harness_->runFor(ActivityController::RESUME_DELAY + 0.1);
    ASSERT_TRUE(controller()->view().restore.waitingForPlayer);
    // The wait began at about 3 s, so this point lies some 9.8 s into it, and the next step of 0.4
    // s carries it past the limit of 10 s.
    harness_->runFor(ActivityController::PLAYER_WAIT_TIMEOUT - 0.3);
    EXPECT_TRUE(controller()->view().restore.waitingForPlayer);
    EXPECT_NE(controller()->view().restore.pauseCover, nullptr);
    harness_->runFor(0.4);
    EXPECT_FALSE(controller()->view().restore.waitingForPlayer);
    EXPECT_EQ(controller()->view().restore.pauseCover, nullptr);
    EXPECT_EQ(currentClass(), "Activity5_1");
    // The class is the same before and after, so the delete record is what shows that the old
    // object was replaced by a new one.
    EXPECT_EQ(activityRecords("delete").back(), "Activity5_1");
    EXPECT_FALSE(controller()->view().restore.resumeInProgress);
}

TEST_F(ExternalEventsTest, ALeadInThatNeverStartsAndABackgroundEndThroughTheReloadFiveSecondsLater) {
    // Removed before the scenario starts, so the clip is missing when Activity4 asks for it.
    removeFile("QMTZ_LeadIn03.mp4");
    reachFirstActivity();
    finishCurrent();
    // Requests the finish directly and steps a single frame, so Activity4 is examined before its
    // missing clip has had time to matter.
    current()->finishRequested = true;
    harness_->stepFrames(1);
    ASSERT_EQ(currentClass(), "Activity4");
    harness_->runFor(2.0);
    awayAndBack();
    EXPECT_FALSE(controller()->view().previousScreenPending) << "the return removes the old step";
    // The restore waits for a player that never answers, then reloads the step.
    harness_->runFor(ActivityController::RESUME_DELAY + ActivityController::PLAYER_WAIT_TIMEOUT + 0.1);
    ASSERT_EQ(currentClass(), "Activity4");
    ASSERT_TRUE(current()->isLoadDirect());
    EXPECT_FALSE(controller()->view().restore.resumeInProgress);
    // Counted from the reload, the activity is still not started after about 4.6 s and is started
    // after about 5.2 s. The player then reports completed although the clip never played.
    harness_->runFor(4.5);
    EXPECT_FALSE(current()->isActivityStarted());
    harness_->runFor(0.6);
    EXPECT_EQ(currentPlayer()->getPlayerState(), VIDEO_COMPLETED);
    EXPECT_TRUE(current()->isActivityStarted());
}

// --- the headset ---------------------------------------------------------------------

TEST_F(ExternalEventsTest, APulledHeadsetPausesTheLeadInAndOpensACompactPlayhead) {
    reachFirstActivity();
    harness_->runFor(0.5);
    ASSERT_EQ(playHead()->getDisplayMode(), PlayHead::PLAYHEAD_MODE_COMPACT);
    harness_->headset(true);
    harness_->stepFrames(2);
    EXPECT_EQ(currentPlayer()->getPlayerState(), VIDEO_PLAYING) << "plugging in does nothing";
    harness_->headset(false);
    harness_->stepFrames(2);
    EXPECT_EQ(currentPlayer()->getPlayerState(), VIDEO_PAUSED);
    // The video pauses within two frames, but the playhead needs longer to open to full size.
    harness_->runFor(0.5);
    EXPECT_EQ(playHead()->getDisplayMode(), PlayHead::PLAYHEAD_MODE_FULL);

    // Resuming starts the video while the playhead is still full. The second pull comes in that
    // moment and must not pause it again.
    controller()->doActionPlayHead(PlayHead::PLAYHEAD_RESUME);
    harness_->stepFrames(2);
    harness_->headset(false);
    harness_->stepFrames(2);
    EXPECT_EQ(currentPlayer()->getPlayerState(), VIDEO_PLAYING) << "a full playhead is left alone";
}

TEST_F(ExternalEventsTest, APulledHeadsetDoesNothingOnTheStorefrontOrUnderThePauseCover) {
    reachHome();
    harness_->headset(false);
    EXPECT_EQ(controller()->getScreen(), SCREEN_HOME);
    EXPECT_FALSE(playHead()->isVisible());

    // Goes through the menu because the test already stands on the home screen; the steps below
    // wait for the first activity and for its clip to play.
    controller()->doActionMainMenu(ActivityController::MENU_START_ACTIVITY);
    ASSERT_TRUE(harness_->runUntil([&] { return current() != nullptr; }, 3.0));
    ASSERT_TRUE(runUntilPlaying());
    harness_->runFor(0.5);
    awayAndBack();
    ASSERT_NE(controller()->view().restore.pauseCover, nullptr);
    // Compares with the mode found under the cover instead of a fixed one, since what matters is
    // that the pull changes nothing.
    const PlayHead::PlayHeadDisplayMode mode = playHead()->getDisplayMode();
    harness_->headset(false);
    harness_->stepFrames(2);
    EXPECT_EQ(playHead()->getDisplayMode(), mode);
}

// --- restores that lose their activity --------------------------------------------

TEST_F(ExternalEventsTest, AJumpDuringTheWaitForThePlayerEndsTheRestoreOfTheActivityItDeletes) {
    reachFirstActivity();
    harness_->settings().videoDead = true;
    awayAndBack();
    harness_->runFor(ActivityController::RESUME_DELAY + 0.1);
    ASSERT_TRUE(controller()->view().restore.waitingForPlayer);
    // Video works again before the jump, so the new activity can load its clip; only the old
    // restore was held up by the dead view.
    harness_->settings().videoDead = false;
    // Index 4 opens thumbnail 5. Deleting the old activity has to clear the restore's pointers to
    // it in the same call, before any frame runs.
    controller()->doActionPlayHead(4);
    EXPECT_EQ(currentClass(), "Activity5_1");
    EXPECT_FALSE(controller()->view().restore.waitingForPlayer);
    EXPECT_EQ(controller()->view().restore.externalEventVideoActivity, nullptr);
    EXPECT_EQ(controller()->view().restore.externalEventVideo, nullptr);
    EXPECT_EQ(controller()->view().restore.pauseCover, nullptr);
    // Runs past the point where the abandoned wait would have timed out. A reload of the deleted
    // step would show as another class and a later request.
    harness_->runFor(ActivityController::PLAYER_WAIT_TIMEOUT + 1.0);
    EXPECT_EQ(currentClass(), "Activity5_1") << "no time-out reloads anything afterwards";
    EXPECT_EQ(TestFactory::last->requests.back(), "thumb 5");
}

TEST_F(ExternalEventsTest, AnActivityScreenWithoutAnActivityEndsItsResumeAfterThreeSeconds) {
    // The first activity leads to flow 3. With the factory refusing it, the controller stays on
    // the activity screen with no current activity.
    TestFactory::refusedFlows = {3};
    reachFirstActivity();
    current()->finishRequested = true;
    harness_->stepFrames(1);
    ASSERT_EQ(controller()->getCurrentActivity(), nullptr);
    awayAndBack();
    // Without an activity there is nothing to cover, yet the resume must still end after its
    // delay, or the back key would stay blocked.
    EXPECT_EQ(controller()->view().restore.pauseCover, nullptr);
    harness_->runFor(ActivityController::RESUME_DELAY + 0.1);
    EXPECT_FALSE(controller()->view().restore.resumeInProgress);
    harness_->back();
    EXPECT_EQ(controller()->getScreen(), SCREEN_HOME);
}

TEST_F(ExternalEventsTest, ARestoredLeadInThatNeverLoadsIsPolledThenReloadedAndPaused) {
    launch();
    // Writes the progress by hand and kills the process, so the next launch finds thumbnail 8 with
    // marker 7, as after a death in the background.
    StoredProgress::save(8, SCREEN_ACTIVITY, 7);
    harness_->kill();
    // The clip is gone: its player never reports a usable state.
    removeFile("QMTZ_LeadIn08.mp4");
    launch();
    ASSERT_EQ(currentClass(), "Activity8_1");
    // A cold start goes through the same delay and the same wait for a player as a return to the
    // foreground.
    harness_->runFor(ActivityController::RESUME_DELAY + 0.1);
    ASSERT_TRUE(controller()->view().restore.waitingForPlayer);
    harness_->runFor(ActivityController::PLAYER_WAIT_TIMEOUT - 0.3);
    EXPECT_TRUE(controller()->view().restore.waitingForPlayer);
    EXPECT_FALSE(controller()->view().restore.seekIssued) << "a player that never started is not sought";
    EXPECT_NE(controller()->view().restore.pauseCover, nullptr);
    harness_->runFor(0.4);
    // The first request comes from the cold start and the second from the time-out. Both name the
    // thumbnail, so the same step is made twice.
    EXPECT_EQ(TestFactory::last->requests, (std::vector<std::string>{"thumb 8", "thumb 8"}));
    EXPECT_EQ(controller()->view().restore.pauseCover, nullptr);
    ASSERT_NE(current(), nullptr);
    EXPECT_TRUE(current()->isLoadDirect());
    // The reloaded step is paused after this further delay. The marker counts from 0, so thumbnail
    // 8 stands at index 7.
    harness_->runFor(ActivityController::FAIL_SAFE_PAUSE_DELAY);
    EXPECT_EQ(playHead()->getCurrentIndex(), 7);
    harness_->runFor(0.5);
    EXPECT_EQ(playHead()->getDisplayMode(), PlayHead::PLAYHEAD_MODE_FULL);
}

}  // namespace
