// The controller's screens and chain of activities on the simulated host:
// switches and the removal of what they replace, the playhead's actions, the
// back key, touch routing, ads and the host's custom events.

#include "activity/AudioPlayer.h"
#include "app/Globals.h"
#include "engine/app/Director.h"
#include "engine/event/EventDispatcher.h"
#include "host/HostEvents.h"
#include "storefront/MenuLayer.h"
#include "tests/system/controller/ControllerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

using controllertest::Scenario;
using controllertest::TestActivity;
using controllertest::TestFactory;

// Adds to the shared scenario two helpers that look at the controller from outside: a count of the
// activities it still owns and a direct line to the engine's event dispatcher. The tests read the
// count together with the delete records, so that a leaked activity and a wrong order of removal
// both show up.
class ActivityControllerTest : public Scenario {
protected:
    // Children of the controller that are activities.
    [[nodiscard]] static int activityChildren() {
        // The cast picks out activities of whatever class, so an old activity that waits for
        // removal is counted beside the new one. Between a step and its first frame the result is
        // therefore 2, and after a jump it is 1.
        int count = 0;
        for (engine::Node* child : controller()->getChildren()) {
            if (dynamic_cast<CActivity*>(child) != nullptr) {
                ++count;
            }
        }
        return count;
    }
    // A null `data` is sent as an empty optional, which a listener can tell apart from an empty
    // string. The notification bar test depends on this to send an event without text.
    void dispatch(const std::string& name, const char* data) {
        std::optional<std::string> text;
        if (data != nullptr) {
            text = data;
        }
        engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name, text);
    }
};

// --- two switches before the new lead-in shows frames ---------------------------

TEST_F(ActivityControllerTest, GoingHomeRightAfterAStepDeletesBothTheOldAndTheNewActivity) {
    // The step is asked for by the flag and taken by the next frame, not inside the assignment.
    // Stopping after that single frame keeps the test inside the window in which both activities
    // are children of the controller.
    reachFirstActivity();
    current()->finishRequested = true;
    harness_->stepFrames(1);
    ASSERT_EQ(currentClass(), "Activity3");
    ASSERT_TRUE(controller()->view().previousScreenPending) << "the old activity waits for the new lead-in";
    EXPECT_EQ(activityChildren(), 2);

    // Going home must end the wait as well as the current activity. The records are compared in
    // order: the older activity goes first, then the one that had just been entered.
    controller()->doActionPlayHead(PlayHead::PLAYHEAD_HOME);
    EXPECT_EQ(controller()->getScreen(), SCREEN_HOME);
    EXPECT_EQ(activityChildren(), 0);
    EXPECT_EQ(controller()->view().previousActivity, nullptr);
    EXPECT_EQ(activityRecords("delete"), (std::vector<std::string>{"Activity1_2", "Activity3"}));
    // Some frames are run before the widgets are counted, to show that neither lead-in leaves a
    // video widget on the host once its activity is gone.
    harness_->stepFrames(5);
    EXPECT_EQ(widgetsOf("QMTZ_LeadIn01_lowres.mp4"), 0);
    EXPECT_EQ(widgetsOf("QMTZ_LeadIn02.mp4"), 0);
}

TEST_F(ActivityControllerTest, AJumpRightAfterAStepDeletesTheOlderActivityToo) {
    reachFirstActivity();
    current()->finishRequested = true;
    harness_->stepFrames(1);
    ASSERT_TRUE(controller()->view().previousScreenPending);
    // Thumbnail actions count from 0, so 9 leads to Activity10. The jump comes while Activity1_2
    // still waits behind Activity3, so it has two activities to delete and not just the current
    // one.
    controller()->doActionPlayHead(9);
    EXPECT_EQ(currentClass(), "Activity10");
    EXPECT_EQ(activityChildren(), 1);
    EXPECT_EQ(activityRecords("delete"), (std::vector<std::string>{"Activity1_2", "Activity3"}));
}

// --- a clip that never starts -------------------------------------------------------

// The controller's own lines that name `clip`; the host logs the missing file too.
int controllerLinesNaming(const testsupport::LogCapture& logs, const std::string& clip) {
    // Counts lines, not occurrences. `rfind` with position 0 can match only at the start of the
    // line, which makes it a prefix test and keeps the host's own message about the same clip out
    // of the result.
    int count = 0;
    for (const std::string& line : logs.lines) {
        if (line.rfind("ActivityController", 0) == 0 && line.find(clip) != std::string::npos) {
            ++count;
        }
    }
    return count;
}

TEST_F(ActivityControllerTest, ALeadInWithoutFramesForFiveSecondsEndsAndFreesTheBackKeyAndThePlayhead) {
    // Flow 4's clip is gone from the pack: its lead-in never shows a frame.
    removeFile("QMTZ_LeadIn03.mp4");
    // The playhead needs the half second to reach its compact mode. The tap further down aims at
    // the home area of that mode, hence the assertion on the mode before the flow goes on.
    reachFirstActivity();
    harness_->runFor(0.5);
    ASSERT_EQ(playHead()->getDisplayMode(), PlayHead::PLAYHEAD_MODE_COMPACT);
    finishCurrent();
    ASSERT_EQ(currentClass(), "Activity3");
    // The switch to Activity4 is made by hand with one frame, so the wait for its lead-in has
    // barely begun when the timing below starts.
    current()->finishRequested = true;
    harness_->stepFrames(1);
    ASSERT_EQ(currentClass(), "Activity4");
    // Kept so that the same object can be asked before and after the limit: the lead-in's end must
    // start this activity, not replace it.
    TestActivity* stuck = current();

    // 4.9 seconds here and 0.2 more below bracket the limit of five: nothing may have changed at
    // 4.9, and everything that hangs on the lead-in must have happened by 5.1.
    harness_->runFor(4.9);
    ASSERT_TRUE(controller()->view().previousScreenPending) << "still waiting for the first frame";
    EXPECT_EQ(currentPlayer()->getPlayerState(), VIDEO_NOT_STARTED);
    EXPECT_FALSE(stuck->isActivityStarted());
    EXPECT_EQ(controllerLinesNaming(logs_, "QMTZ_LeadIn03.mp4"), 0);

    // Past the limit the player reads as one whose clip has run: completed, with a position above
    // zero, though no frame was shown. The waiting Activity3 is deleted in the same stretch, which
    // lifts the block on touches and on the back key.
    harness_->runFor(0.2);
    EXPECT_FALSE(controller()->view().previousScreenPending);
    EXPECT_EQ(activityChildren(), 1);
    EXPECT_TRUE(wasDeleted("Activity3"));
    EXPECT_EQ(currentPlayer()->getPlayerState(), VIDEO_COMPLETED);
    EXPECT_GT(currentPlayer()->getCurrentPositin(), 0);
    EXPECT_TRUE(stuck->isActivityStarted()) << "the step goes on as after its lead-in";
    EXPECT_EQ(controllerLinesNaming(logs_, "QMTZ_LeadIn03.mp4"), 1);

    // While a removal is pending the playhead ignores taps on its home area, so a go-home that
    // becomes pending here proves that the block is gone.
    const engine::Rect area = playHead()->getHomeArea();
    harness_->tap(area.origin.x + area.size.width * 0.5f, area.origin.y + area.size.height * 0.5f);
    EXPECT_TRUE(playHead()->isGoHomePending()) << "the playhead hears touches again";
    // No time is run between the tap and the key. The screen must change through the key itself,
    // not through the playhead's go-home timer that the tap has started.
    harness_->back();
    EXPECT_EQ(controller()->getScreen(), SCREEN_HOME) << "and the back key works";
    // Six seconds are longer than the limit, so a watch that was still running after it had ended
    // the clip would log a second line.
    harness_->runFor(6.0);
    EXPECT_EQ(controllerLinesNaming(logs_, "QMTZ_LeadIn03.mp4"), 1) << "one line for the clip";
}

TEST_F(ActivityControllerTest, AJumpToAClipThatNeverStartsEndsItsLeadInAfterFiveSeconds) {
    removeFile("QMTZ_LeadIn03.mp4");
    reachFirstActivity();
    // `chooseThumbnail` takes the number of the step, so 4 means Activity4, whereas the action 4
    // given to `jumpTo` leads to Activity5_1. A jump keeps no old activity waiting, so the limit
    // has to work without a pending removal.
    chooseThumbnail(4);
    ASSERT_EQ(currentClass(), "Activity4");
    harness_->runFor(4.9);
    EXPECT_EQ(currentPlayer()->getPlayerState(), VIDEO_NOT_STARTED);
    harness_->runFor(0.2);
    EXPECT_EQ(currentPlayer()->getPlayerState(), VIDEO_COMPLETED);
    EXPECT_GT(currentPlayer()->getCurrentPositin(), 0);
    EXPECT_TRUE(current()->isActivityStarted());
}

TEST_F(ActivityControllerTest, ALeadInThatShowedFramesIsNeverEndedForIt) {
    reachFirstActivity();
    // Paused by the child before the five seconds are up, and held for longer.
    controller()->doActionPlayHead(PlayHead::PLAYHEAD_PAUSE);
    // Eight seconds exceed the limit by three. A watch that looked only at elapsed time would turn
    // the paused player into a completed one and start the activity under the child's pause.
    harness_->runFor(8.0);
    EXPECT_EQ(currentPlayer()->getPlayerState(), VIDEO_PAUSED);
    EXPECT_FALSE(current()->isActivityStarted());
    EXPECT_EQ(controllerLinesNaming(logs_, "QMTZ_LeadIn01_lowres.mp4"), 0);
}

TEST_F(ActivityControllerTest, AnIntroClipThatNeverStartsHandsOverToTheFirstStepAfterFiveSeconds) {
    // The clip is removed before the scenario is brought to the home screen, so the intro player
    // never gets a file to open.
    removeFile(ActivityController::INTRO_CLIP);
    reachHome();
    controller()->doActionMainMenu(ActivityController::MENU_START_ACTIVITY);
    harness_->runFor(4.9);
    EXPECT_EQ(controller()->getScreen(), SCREEN_INTRO_VIDEO);
    EXPECT_EQ(current(), nullptr);
    EXPECT_EQ(controllerLinesNaming(logs_, ActivityController::INTRO_CLIP), 0);

    // The limit does the work that the end of the intro does otherwise: it creates the activity of
    // id 1 and shows the playhead. The storefront is the special case, because it is normally
    // hidden when the intro plays past ten milliseconds, which never happens here.
    harness_->runFor(0.2);
    EXPECT_EQ(currentClass(), "Activity1_2");
    EXPECT_EQ(controller()->view().currentActivityId, 1);
    EXPECT_FALSE(controller()->view().homeScreen->isVisible()) << "the storefront does not hide the step";
    EXPECT_TRUE(controller()->getPlayHead()->isVisible());
    EXPECT_EQ(controllerLinesNaming(logs_, ActivityController::INTRO_CLIP), 1);
    // The intro player outlives the hand-over and is removed only after the first lead-in plays.
    // The extra frame gives the controller its turn to notice that.
    ASSERT_TRUE(runUntilPlaying());
    harness_->stepFrames(1);
    EXPECT_EQ(controller()->view().introPlayer, nullptr);
    EXPECT_EQ(widgetsOf(ActivityController::INTRO_CLIP), 0);
}

TEST_F(ActivityControllerTest, ABackgroundPeriodDoesNotLeaveAnIntroThatNeverStartsWaitingForGood) {
    removeFile(ActivityController::INTRO_CLIP);
    reachHome();
    controller()->doActionMainMenu(ActivityController::MENU_START_ACTIVITY);
    // Only foreground time counts: 2.0 before and 2.9 after make 4.9 seconds, still under five,
    // and the last 0.2 brings it to 5.1. Were the ten seconds in the background added, the intro
    // would be over before the first check.
    harness_->runFor(2.0);
    harness_->background();
    harness_->runFor(10.0);
    harness_->foreground();
    // The time away does not count.
    harness_->runFor(2.9);
    EXPECT_EQ(controller()->getScreen(), SCREEN_INTRO_VIDEO);
    harness_->runFor(0.2);
    EXPECT_EQ(currentClass(), "Activity1_2");
}

// One way for a clip file to be unusable; `name` becomes the ending of the test's name.
struct SplashFault {
    const char* name;
    // false: the file is gone; true: it is there but no clip.
    bool damaged;
};

// Joins the controller's fixture with the parameter, so the helpers above are available to the
// parameterised test as well.
class ActivityControllerSplashTest : public ActivityControllerTest,
                                     public ::testing::WithParamInterface<SplashFault> {};

TEST_P(ActivityControllerSplashTest, ASplashClipThatNeverStartsGoesHomeAfterFiveSeconds) {
    // The file is removed in both cases and, for the damaged one, written anew with plain text.
    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before `launch` opens it.
    removeFile(ActivityController::SPLASH_CLIP);
    if (GetParam().damaged) {
        std::ofstream(path(ActivityController::SPLASH_CLIP)) << "not a clip";
    }
    launch();
    // The time runs from the launch, since the splash is the first screen. The storefront must
    // stay hidden until the limit, or it would show through behind a splash without a picture.
    harness_->runFor(4.9);
    EXPECT_EQ(controller()->getScreen(), SCREEN_SPLASH);
    EXPECT_FALSE(controller()->view().homeScreen->isVisible());
    EXPECT_EQ(controllerLinesNaming(logs_, ActivityController::SPLASH_CLIP), 0);

    harness_->runFor(0.2);
    EXPECT_EQ(controller()->getScreen(), SCREEN_HOME);
    EXPECT_TRUE(controller()->view().homeScreen->isVisible());
    EXPECT_EQ(controllerLinesNaming(logs_, ActivityController::SPLASH_CLIP), 1);
    // The screen changes first and the player is looked for one frame later, as it is after a
    // splash that played to its end.
    harness_->stepFrames(1);
    EXPECT_EQ(controller()->view().splashPlayer, nullptr);
    EXPECT_EQ(widgetsOf(ActivityController::SPLASH_CLIP), 0);

    // The home screen works as after a splash clip that played.
    controller()->doActionMainMenu(ActivityController::MENU_START_ACTIVITY);
    // Here the intro clip is intact and plays in full, so the wait is its length plus two seconds
    // of margin.
    ASSERT_TRUE(
        harness_->runUntil([&] { return current() != nullptr; }, controllertest::kIntroSeconds + 2.0));
    EXPECT_EQ(currentClass(), "Activity1_2");
    // Longer than the limit once more: the splash must not be reported a second time while later
    // screens are running.
    harness_->runFor(6.0);
    EXPECT_EQ(controllerLinesNaming(logs_, ActivityController::SPLASH_CLIP), 1) << "one line for the clip";
}

// The lambda gives the cases readable endings, Missing and Damaged, in place of 0 and 1.
// GoogleTest requires such names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Faults, ActivityControllerSplashTest,
                         ::testing::Values(SplashFault{"Missing", false}, SplashFault{"Damaged", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActivityControllerTest, ASplashClipThatPlaysLongerThanFiveSecondsIsNotCutShort) {
    // With a clip of 8 seconds the check at 7.5 lies well past the limit of five but before the
    // clip's own end. The 1.5 seconds allowed afterwards cover the remaining half second and one
    // more.
    writeClip(ActivityController::SPLASH_CLIP, 8.0);
    launch();
    harness_->runFor(7.5);
    EXPECT_EQ(controller()->getScreen(), SCREEN_SPLASH);
    ASSERT_TRUE(runUntilScreen(SCREEN_HOME, 1.5));
    EXPECT_EQ(controllerLinesNaming(logs_, ActivityController::SPLASH_CLIP), 0);
}

// --- the end of the episode --------------------------------------------------------

TEST_F(ActivityControllerTest, TheLastStepReturnsHomeInTheSameFrameWithoutAPostEpisodeAd) {
    reachFirstActivity();
    // 26 is the highest thumbnail action; 27 is already ignored, as a later test shows. One step
    // from there reaches the outro, which spares walking through the whole episode.
    jumpTo(26);
    finishCurrent();
    ASSERT_EQ(currentClass(), "ActivityOutro");
    // Clears what the host recorded so far, so the request for the pre-episode ad made at launch
    // does not appear in the lists below.
    harness_->host().clearCalls();

    current()->finishRequested = true;
    // A single frame has to do both: see that the outro has finished and put the storefront up.
    // There is no next step whose lead-in could be waited for, so the outro is deleted at once.
    harness_->stepFrames(1);
    EXPECT_EQ(controller()->getScreen(), SCREEN_HOME);
    EXPECT_EQ(controller()->getCurrentActivity(), nullptr);
    EXPECT_EQ(activityChildren(), 0);
    EXPECT_EQ(controller()->view().currentActivityId, EpisodeTable::END_OF_EPISODE);
    EXPECT_TRUE(controller()->view().homeScreen->isVisible());
    EXPECT_FALSE(controller()->getPlayHead()->isVisible());
    harness_->stepFrames(5);
    // The gate of the post-episode interstitial stays shut: none is loaded or shown.
    EXPECT_FALSE(controller()->view().ads.postInterstitialRequested);
    EXPECT_EQ(textArgs("createInterstitialAd"), std::vector<std::string>{});
    // The text argument tells the two interstitials apart: "true" is the pre-episode one and
    // "false" the other. Only "false" entries are counted, so a pre-episode ad shown here would
    // not fail the test.
    const std::vector<std::string> shown = textArgs("showInterstitialAd");
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "false"), 0);
}

// --- the normal road -----------------------------------------------------------------

TEST_F(ActivityControllerTest, SplashHomePlayIntroAndTheFirstActivity) {
    launch();
    EXPECT_EQ(controller()->getScreen(), SCREEN_SPLASH);
    // The ad requests go out during the first frame, while the splash is on screen, which gives
    // them the length of the splash to load.
    harness_->stepFrames(1);
    EXPECT_EQ(callCount("createBannerAd"), 1u);
    EXPECT_EQ(textArgs("createInterstitialAd"), std::vector<std::string>{"true"});
    EXPECT_FALSE(controller()->view().homeScreen->isVisible());

    ASSERT_TRUE(runUntilScreen(SCREEN_HOME));
    EXPECT_TRUE(controller()->view().homeScreen->isVisible());
    harness_->stepFrames(1);
    EXPECT_EQ(controller()->view().splashPlayer, nullptr);
    EXPECT_EQ(widgetsOf(ActivityController::SPLASH_CLIP), 0);
    EXPECT_FALSE(controller()->getPlayHead()->isVisible());

    controller()->doActionMainMenu(ActivityController::MENU_START_ACTIVITY);
    EXPECT_EQ(controller()->getScreen(), SCREEN_INTRO_VIDEO);
    // The storefront stays visible behind the new player to cover the time in which the clip has
    // no picture yet. It goes when the position has passed ten milliseconds.
    ASSERT_NE(controller()->view().introPlayer, nullptr);
    EXPECT_TRUE(controller()->view().homeScreen->isVisible()) << "until the intro shows frames";
    ASSERT_TRUE(harness_->runUntil([&] { return !controller()->view().homeScreen->isVisible(); }, 1.0));
    EXPECT_GT(controller()->view().introPlayer->getCurrentPositin(), 10);

    ASSERT_TRUE(harness_->runUntil([&] { return current() != nullptr; }, 2.0));
    EXPECT_EQ(currentClass(), "Activity1_2");
    EXPECT_EQ(controller()->view().currentActivityId, 1);
    // The test factory records how an activity was asked for: "flow" and the id for a step of the
    // episode, "thumb" and the id for a jump.
    EXPECT_EQ(TestFactory::last->requests, std::vector<std::string>{"flow 1"});
    EXPECT_TRUE(controller()->getPlayHead()->isVisible());
    // The playhead counts from 0 and the activities from 1, so id 1 stands at index 0.
    EXPECT_EQ(controller()->getPlayHead()->getCurrentIndex(), 0);
    ASSERT_NE(controller()->view().introPlayer, nullptr) << "the intro goes once the lead-in shows frames";
    ASSERT_TRUE(runUntilPlaying());
    harness_->stepFrames(1);
    EXPECT_EQ(controller()->view().introPlayer, nullptr);
    // Compares the whole list, so a screen that was recorded twice or passed through on the way
    // would fail here too.
    EXPECT_EQ(screenRecords(),
              (std::vector<int>{SCREEN_SPLASH, SCREEN_HOME, SCREEN_INTRO_VIDEO, SCREEN_ACTIVITY}));
}

TEST_F(ActivityControllerTest, TheStorefrontHidesOnlyOnceTheIntroPlaysPastTenMilliseconds) {
    reachHome();
    controller()->doActionMainMenu(ActivityController::MENU_START_ACTIVITY);
    VidletVideoPlayer* intro = controller()->view().introPlayer;
    ASSERT_NE(intro, nullptr);
    // Held still by the host, so that what it reports is what the test sets.
    intro->pause();
    // Lets the pause reach the player before positions are set by hand; the assertion confirms
    // that the storefront has not been hidden in the meantime.
    harness_->stepFrames(2);
    ASSERT_TRUE(controller()->view().homeScreen->isVisible());
    // The host's video events are addressed to a widget by its index, so the index is needed to
    // send events to the intro alone.
    const int index = intro->getVideoWidget()->getIndex();
    struct Case {
        int position;
        int event;
        bool homeVisible;
    };
    // In order: the storefront does not come back once hidden.
    const Case cases[] = {
        {10, VIDEO_PLAYING, true},
        {11, VIDEO_PAUSED, true},
        {11, VIDEO_PLAYING, false},
    };
    // Both conditions have to hold in the same frame. Position 10 while playing is not enough,
    // because the comparison is strict; 11 while paused is not enough either; 11 while playing
    // hides the storefront.
    for (const Case& c : cases) {
        intro->setCurrentPositionToValue(c.position);
        harness_->videoEvent(index, c.event);
        harness_->stepFrames(1);
        EXPECT_EQ(controller()->view().homeScreen->isVisible(), c.homeVisible)
            << "position " << c.position << ", event " << c.event;
    }
}

TEST_F(ActivityControllerTest, AtOrAboveS2BuildTheOldActivityStaysUntilTheNewLeadInShowsFrames) {
    // Runs with the harness's default device settings, in contrast to the next test, which lowers
    // the API level to 15.
    reachFirstActivity();
    TestActivity* first = current();
    first->finishRequested = true;
    harness_->stepFrames(1);
    // The old activity itself serves as the cover here, so no patch picture is made. It has to be
    // the same object that was current before the step.
    EXPECT_EQ(controller()->view().previousActivity, first);
    EXPECT_EQ(controller()->view().backgroundPatch, nullptr);
    EXPECT_EQ(TestFactory::last->requests.back(), "flow 3");
    ASSERT_TRUE(runUntilPlaying());
    harness_->stepFrames(1);
    EXPECT_EQ(controller()->view().previousActivity, nullptr);
    EXPECT_EQ(activityChildren(), 1);
    EXPECT_EQ(activityRecords("delete"), std::vector<std::string>{"Activity1_2"});
}

TEST_F(ActivityControllerTest, BelowS2BuildThePatchCoversTheGapAndTheOldActivityGoesAtOnce) {
    // Set before the scenario launches the app. The assertion on `API_LEVEL` makes sure that the
    // value has arrived, since otherwise the test would take the other route.
    harness_->settings().apiLevel = 15;
    // Named with the number of the step being entered and the one after it.
    writePicture("Patch_between_3_4.png", 852, 479);
    reachFirstActivity();
    ASSERT_EQ(API_LEVEL, 15);
    current()->finishRequested = true;
    harness_->stepFrames(1);
    // With the patch as cover, the old activity need not be kept: one child is left right after
    // the step and no removal is pending.
    EXPECT_EQ(currentClass(), "Activity3");
    EXPECT_EQ(activityChildren(), 1);
    EXPECT_FALSE(controller()->view().previousScreenPending);
    ASSERT_NE(controller()->view().backgroundPatch, nullptr);
    EXPECT_TRUE(controller()->view().backgroundPatch->isVisible());
    // The patch is dropped on the same condition that removes the old activity on newer devices,
    // namely that the new lead-in plays.
    ASSERT_TRUE(runUntilPlaying());
    harness_->stepFrames(1);
    EXPECT_EQ(controller()->view().backgroundPatch, nullptr);

    // Entering 4 has no patch picture: the switch goes on without one.
    current()->finishRequested = true;
    harness_->stepFrames(1);
    EXPECT_EQ(currentClass(), "Activity4");
    EXPECT_EQ(controller()->view().backgroundPatch, nullptr);
    EXPECT_EQ(activityChildren(), 1);
}

TEST_F(ActivityControllerTest, AStepTheFactoryCannotMakeLeavesNoActivityBehind) {
    // Flow 3 is the step that follows id 1, so the very first switch meets a factory that returns
    // no activity.
    TestFactory::refusedFlows = {3};
    reachFirstActivity();
    current()->finishRequested = true;
    harness_->stepFrames(1);
    // The screen stays SCREEN_ACTIVITY although nothing is current. No lead-in will ever show
    // frames, so the old activity must not be left waiting: a pending removal would also block the
    // back key used below.
    EXPECT_EQ(controller()->getScreen(), SCREEN_ACTIVITY);
    EXPECT_EQ(controller()->getCurrentActivity(), nullptr);
    EXPECT_EQ(activityChildren(), 0);
    EXPECT_FALSE(controller()->view().previousScreenPending);
    // These frames run the controller's update without a current activity, which it has to survive
    // before the key is pressed.
    harness_->stepFrames(10);
    harness_->back();
    EXPECT_EQ(controller()->getScreen(), SCREEN_HOME) << "the back key still leads home";
}

// --- the playhead's actions ----------------------------------------------------------

TEST_F(ActivityControllerTest, AThumbnailStartsItsActivityDirectlyAndTheFlowGoesOnFromIt) {
    reachFirstActivity();
    // Action 4 is the thumbnail of id 5. The activity is loaded directly, which means that its
    // clip starts at a position inside the file and not at zero.
    jumpTo(4);
    EXPECT_EQ(currentClass(), "Activity5_1");
    EXPECT_TRUE(current()->isLoadDirect());
    EXPECT_EQ(controller()->view().currentActivityId, 5);
    // Positions are in milliseconds, so the clip begins 123 seconds in. The comparison is "at
    // least" because frames may already have moved it on.
    EXPECT_GE(currentPlayer()->getCurrentPositin(), 123000) << "from the start time on";
    EXPECT_EQ(TestFactory::last->requests.back(), "thumb 5");
    EXPECT_EQ(activityChildren(), 1) << "a jump deletes the activity it leaves at once";

    // The step after a jump is an ordinary one again: it is requested as "flow 6" and not as a
    // thumbnail.
    finishCurrent();
    EXPECT_EQ(currentClass(), "Activity5_2");
    EXPECT_EQ(TestFactory::last->requests.back(), "flow 6");
    EXPECT_EQ(controller()->view().currentActivityId, 6);
}

TEST_F(ActivityControllerTest, PauseAndResumeReachTheLeadInAndHomeGoesBackToTheStorefront) {
    reachFirstActivity();
    controller()->doActionPlayHead(PlayHead::PLAYHEAD_PAUSE);
    harness_->stepFrames(2);
    EXPECT_EQ(currentPlayer()->getPlayerState(), VIDEO_PAUSED);
    // Hiding the playhead must not resume the clip; only the resume action does that.
    controller()->doActionPlayHead(PlayHead::PLAYHEAD_HIDDEN);
    EXPECT_EQ(currentPlayer()->getPlayerState(), VIDEO_PAUSED);
    controller()->doActionPlayHead(PlayHead::PLAYHEAD_RESUME);
    harness_->stepFrames(2);
    EXPECT_EQ(currentPlayer()->getPlayerState(), VIDEO_PLAYING);

    controller()->doActionPlayHead(PlayHead::PLAYHEAD_HOME);
    EXPECT_EQ(controller()->getScreen(), SCREEN_HOME);
    EXPECT_EQ(controller()->getCurrentActivity(), nullptr);
    EXPECT_FALSE(controller()->getPlayHead()->isVisible());
    EXPECT_TRUE(controller()->view().homeScreen->isVisible());
    harness_->stepFrames(1);
    const std::vector<std::string> music = soundOps(AudioPlayer::BACKGROUND_MUSIC);
    EXPECT_NE(std::find(music.begin(), music.end(), "music"), music.end());
}

TEST_F(ActivityControllerTest, PlayheadActionsWaitWhileTheIntroPlayerExists) {
    reachHome();
    controller()->doActionMainMenu(ActivityController::MENU_START_ACTIVITY);
    harness_->stepFrames(5);
    // The list mixes thumbnails (0 and 4) with commands above the thumbnail range. The empty
    // request list at the end shows that no jump was made.
    for (int action : {0, 4, 31, 32, 34}) {
        controller()->doActionPlayHead(action);
        EXPECT_EQ(controller()->getScreen(), SCREEN_INTRO_VIDEO) << action;
    }
    EXPECT_TRUE(TestFactory::last->requests.empty());
}

TEST_F(ActivityControllerTest, ActionsThatAreNoThumbnailAndNoCommandChangeNothing) {
    reachFirstActivity();
    TestActivity* before = current();
    // These values surround the valid ones: -1 and 27 lie just outside the thumbnails 0 to 26, and
    // 30 and 35 just outside the commands. The two limits of int would overflow if an offset were
    // applied before the range check. The lowest is written as a subtraction because 2147483648
    // does not fit an int.
    for (int action : {-1, 27, 30, 35, 1000, -2147483647 - 1, 2147483647}) {
        controller()->doActionPlayHead(action);
        EXPECT_EQ(current(), before) << action;
    }
    EXPECT_EQ(TestFactory::last->requests, std::vector<std::string>{"flow 1"});
}

// --- the back key ----------------------------------------------------------------------

TEST_F(ActivityControllerTest, TheBackKeyAsksTheHostToExitFromTheSplashAndTheHome) {
    launch();
    // The key only asks; the host counts a dialog and the app stays on its screen. The director
    // ends after the confirmation has been sent and one more frame has run.
    harness_->back();
    EXPECT_EQ(harness_->host().device().exitDialogs, 1);
    ASSERT_TRUE(runUntilScreen(SCREEN_HOME));
    harness_->back();
    EXPECT_EQ(harness_->host().device().exitDialogs, 2);
    harness_->exitConfirmed();
    harness_->stepFrames(1);
    EXPECT_TRUE(engine::Director::getInstance()->hasEnded());
}

TEST_F(ActivityControllerTest, TheBackKeyWithThePopUpOpenOnlyClosesThePopUp) {
    reachHome();
    controller()->doActionMainMenu(ActivityController::MENU_AUTHENTICATE);
    EXPECT_TRUE(controller()->view().grownUpPopupShown);
    // The pop-up takes the key for itself. Without the check on the dialogs, a key that closed it
    // and also asked to exit would go unnoticed.
    harness_->back();
    EXPECT_FALSE(controller()->view().grownUpPopupShown);
    EXPECT_EQ(harness_->host().device().exitDialogs, 0);
    EXPECT_EQ(controller()->getScreen(), SCREEN_HOME);
}

TEST_F(ActivityControllerTest, TheBackKeyOnAnActivityGoesHomeExceptWhileTheOldOneAwaitsRemoval) {
    reachFirstActivity();
    current()->finishRequested = true;
    harness_->stepFrames(1);
    ASSERT_TRUE(controller()->view().previousScreenPending);
    // With the removal pending the key is dropped, not stored: the screen is still the activity's,
    // and a second press is needed after the lead-in plays.
    harness_->back();
    EXPECT_EQ(controller()->getScreen(), SCREEN_ACTIVITY);
    ASSERT_TRUE(runUntilPlaying());
    harness_->stepFrames(1);
    harness_->back();
    EXPECT_EQ(controller()->getScreen(), SCREEN_HOME);
    EXPECT_EQ(activityChildren(), 0);
    EXPECT_FALSE(controller()->getPlayHead()->isVisible());
    EXPECT_EQ(harness_->host().device().exitDialogs, 0);
    // Pressed on the home screen, where the back key would have raised the exit dialog, so the
    // count of 0 shows that the two keys are not handled alike.
    harness_->menu();
    EXPECT_EQ(harness_->host().device().exitDialogs, 0) << "the menu key does nothing";
}

// --- touches ----------------------------------------------------------------------------

TEST_F(ActivityControllerTest, TouchesGoToTheActivityButNotUnderThePauseCover) {
    reachFirstActivity();
    // One tap is one touch that begins and one that ends, so both counters must read exactly 1.
    harness_->tap(400, 200);
    EXPECT_EQ(current()->touchesBegan, 1);
    EXPECT_EQ(current()->touchesEnded, 1);

    harness_->background();
    // Coming back from the background puts the pause cover up. It must stop the touch from
    // beginning in the activity below, so the counter stays at its earlier value.
    harness_->foreground();
    ASSERT_NE(controller()->view().restore.pauseCover, nullptr);
    harness_->tap(400, 200);
    EXPECT_EQ(current()->touchesBegan, 1);
}

TEST_F(ActivityControllerTest, TheHomeAreaOfThePlayheadHearsTouchesOnlyWithoutAPendingRemovalOrCover) {
    reachFirstActivity();
    harness_->runFor(0.5);
    ASSERT_EQ(playHead()->getDisplayMode(), PlayHead::PLAYHEAD_MODE_COMPACT);
    // The centre of the area is computed once and used for both taps that must have no effect, so
    // that they fail because of the block and not because they miss.
    const engine::Rect area = playHead()->getHomeArea();
    const float x = area.origin.x + area.size.width * 0.5f;
    const float y = area.origin.y + area.size.height * 0.5f;

    current()->finishRequested = true;
    harness_->stepFrames(1);
    ASSERT_TRUE(controller()->view().previousScreenPending);
    harness_->tap(x, y);
    EXPECT_FALSE(playHead()->isGoHomePending());
    ASSERT_TRUE(runUntilPlaying());
    harness_->runFor(0.5);

    // The second block is independent of the first: the old activity is gone by now and only the
    // cover keeps the playhead from hearing the tap.
    harness_->background();
    harness_->foreground();
    ASSERT_NE(controller()->view().restore.pauseCover, nullptr);
    harness_->tap(x, y);
    EXPECT_FALSE(playHead()->isGoHomePending());
    // The cover disappears by itself after a while. The playhead is then resumed and set to
    // compact mode again, and its area is read anew, because the earlier one belongs to the state
    // before the interruption.
    ASSERT_TRUE(harness_->runUntil([&] { return controller()->view().restore.pauseCover == nullptr; }, 5.0));
    controller()->doActionPlayHead(PlayHead::PLAYHEAD_RESUME);
    playHead()->CompactMode();
    harness_->runFor(0.5);
    ASSERT_EQ(playHead()->getDisplayMode(), PlayHead::PLAYHEAD_MODE_COMPACT);

    const engine::Rect compactArea = playHead()->getHomeArea();
    harness_->tap(compactArea.origin.x + compactArea.size.width * 0.5f,
                  compactArea.origin.y + compactArea.size.height * 0.5f);
    // The tap only starts the playhead's timer. The screen changes when that runs out, so the wait
    // is the timer's length with 0.2 seconds to spare.
    EXPECT_TRUE(playHead()->isGoHomePending());
    EXPECT_TRUE(runUntilScreen(SCREEN_HOME, PlayHead::HOME_TIMER_SECONDS + 0.2));
}

TEST_F(ActivityControllerTest, OnTheHomeScreenAPausedAppResetsThePlayButtonInsteadOfStarting) {
    reachHome();
    harness_->stepFrames(120);
    engine::Sprite* play = controller()->view().homeScreen->getMenuLayer()->getPlayButton();
    ASSERT_NE(play, nullptr);
    // The button's position is relative to its parent, while the tap is given in world
    // coordinates.
    const engine::Vec2 at = play->getParent()->convertToWorldSpace(play->getPosition());
    // While paused, the touch that ends does not press the button.
    controller()->doActionExtarnalEvent(false);
    harness_->tap(at.x, at.y);
    EXPECT_EQ(controller()->getScreen(), SCREEN_HOME);
    controller()->doActionExtarnalEvent(true);
    // The same point is tapped again after the app is active, so the difference in outcome comes
    // from the pause alone.
    harness_->tap(at.x, at.y);
    harness_->stepFrames(2);
    EXPECT_EQ(controller()->getScreen(), SCREEN_INTRO_VIDEO) << "the play button starts the episode";
}

// --- ads --------------------------------------------------------------------------------

TEST_F(ActivityControllerTest, TheBannerShowsOnEachArrivalHomeAndHidesForThePopUpAndTheIntro) {
    reachHome();
    std::vector<SimHostCall> banners = harness_->host().callsTo("showBannerAd");
    ASSERT_EQ(banners.size(), 1u);
    // The factor that the controller passes to the host, from the width of the design to the width
    // that is visible.
    const float scale = 1024.0f / engine::Director::getInstance()->getVisibleSize().width;
    HomeScreen* home = controller()->view().homeScreen;
    // The fallback of -1 makes an argument of the wrong type fail the comparison, since no banner
    // has a negative size.
    EXPECT_EQ(banners[0].args[0].intOr(-1), home->getBannerWidth());
    EXPECT_EQ(banners[0].args[1].intOr(-1), home->getBannerHeight());
    EXPECT_FLOAT_EQ(banners[0].args[2].floatOr(0.0f), scale);

    controller()->doActionMainMenu(ActivityController::MENU_AUTHENTICATE);
    EXPECT_EQ(callCount("hideBannerAd"), 1u);
    harness_->stepFrames(5);
    EXPECT_EQ(callCount("showBannerAd"), 1u) << "not while the pop-up is open";
    // Closing the pop-up counts as an arrival on the home screen, so the banner is asked for again
    // one frame later without a new request to create it.
    controller()->doActionMainMenu(ActivityController::MENU_REMOVE_POPUP);
    harness_->stepFrames(1);
    EXPECT_EQ(callCount("showBannerAd"), 2u);

    controller()->doActionMainMenu(ActivityController::MENU_START_ACTIVITY);
    harness_->stepFrames(1);
    EXPECT_EQ(callCount("hideBannerAd"), 2u);
    ASSERT_TRUE(harness_->runUntil([&] { return current() != nullptr; }, 3.0));
    ASSERT_TRUE(runUntilPlaying());
    controller()->doActionPlayHead(PlayHead::PLAYHEAD_HOME);
    harness_->stepFrames(1);
    EXPECT_EQ(callCount("showBannerAd"), 3u);
    EXPECT_EQ(callCount("createBannerAd"), 1u) << "requested once per process";
    // A command that the menu does not know is ignored and leaves the screen as it is.
    controller()->doActionMainMenu("NoSuchCommand");
    EXPECT_EQ(controller()->getScreen(), SCREEN_HOME);
}

// From the device's frame to the host's banner call. The storefront is built
// while the playhead's factor (1024 / W) holds, so its pictures of the run
// directory stand k = W / 1024 times their pixels: logo 200 k wide and info
// button 60 k, 40 points in from the top corners; the cover 200 k high, its
// centre at 0.54125 H - 100 k before its zoom.
TEST_F(ActivityControllerTest, TheBannerIsAskedForTheHeaderSpaceOfTheDevicesFrame) {
    struct Case {
        int frameWidth, frameHeight;
        // trunc(W - (40 + 200 k + trunc(40 + 60 k))) - 4 % of W, and
        // trunc(H - trunc(0.54125 H + 100 k)) - 1 % of H, truncated; 1024 / W.
        int width, height;
        float scale;
    };
    // For 1280 x 720, k is 1.25. Width: the logo takes 40 + 250 and the info button 115, which
    // leaves 875; less 51.2 that is 823.8, cut to 823. Height: the cover ends at 389.7 + 125 =
    // 514.7, cut to 514, which leaves 206; less 7.2 that is 198.8, cut to 198.
    const Case cases[] = {
        {1280, 720, 823, 198, 0.8f},
        {1024, 600, 643, 170, 1.0f},
        {2048, 1536, 1366, 489, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frameWidth) + " x " + std::to_string(c.frameHeight));
        SimSettings device;
        device.screenWidth = c.frameWidth;
        device.screenHeight = c.frameHeight;
        // The old harness has to go first. In a plain assignment the new one would be built while
        // the old one still lived, and the two would share the engine's single director.
        harness_.reset();
        harness_ = std::make_unique<RunHarness>(device);
        // The new harness starts without the files of the scenario, so they are written again
        // before the app is launched on it.
        writeAssets();
        reachHome();
        const std::vector<SimHostCall> banners = harness_->host().callsTo("showBannerAd");
        ASSERT_EQ(banners.size(), 1u);
        // The signature promises two ints and a float and no result. It is asserted because the
        // argument checks below rely on that order.
        ASSERT_EQ(banners[0].signature, "(IIF)V");
        EXPECT_EQ(banners[0].args[0].intOr(-1), c.width);
        EXPECT_EQ(banners[0].args[1].intOr(-1), c.height);
        EXPECT_FLOAT_EQ(banners[0].args[2].floatOr(0.0f), c.scale);
    }
}

TEST_F(ActivityControllerTest, ThePreEpisodeInterstitialWaitsForTheHostAndThePopUpAndShowsOnce) {
    // Slows the host's ad down to two seconds, so that it can become ready while the pop-up is
    // open.
    harness_->settings().adLoadSeconds = 2.0;
    launch();
    ASSERT_TRUE(runUntilScreen(SCREEN_HOME));
    controller()->doActionMainMenu(ActivityController::MENU_AUTHENTICATE);
    // The ad was requested at launch, so its two seconds are certainly over after this run. From
    // here on only the pop-up holds it back.
    harness_->runFor(2.0);
    EXPECT_EQ(callCount("showInterstitialAd"), 0u) << "not while the pop-up is open";
    EXPECT_FALSE(controller()->view().ads.preInterstitialShown);
    controller()->doActionMainMenu(ActivityController::MENU_REMOVE_POPUP);
    harness_->stepFrames(1);
    EXPECT_EQ(textArgs("showInterstitialAd"), std::vector<std::string>{"true"});
    controller()->doActionMainMenu(ActivityController::MENU_START_ACTIVITY);
    ASSERT_TRUE(harness_->runUntil([&] { return current() != nullptr; }, 3.0));
    ASSERT_TRUE(runUntilPlaying());
    // A second arrival on the home screen, with the ad still loaded or not, must not show the
    // interstitial again.
    controller()->doActionPlayHead(PlayHead::PLAYHEAD_HOME);
    harness_->stepFrames(3);
    EXPECT_EQ(callCount("showInterstitialAd"), 1u);
}

// --- the host's custom events -------------------------------------------------------

TEST_F(ActivityControllerTest, TheNotificationBarPausesAndResumesTheMusic) {
    reachHome();
    // The music is started explicitly, so that there is a running track for the pause to act on.
    AudioPlayer::playBackGroundMusic();
    // Leaves out the starts and other operations of the track, so the lists below contain nothing
    // but the pauses and resumes, in order.
    const auto musicOps = [&] {
        std::vector<std::string> ops;
        for (const std::string& op : soundOps(AudioPlayer::BACKGROUND_MUSIC)) {
            if (op == "pause" || op == "resume") {
                ops.push_back(op);
            }
        }
        return ops;
    };
    harness_->focus(false);
    harness_->focus(true);
    EXPECT_EQ(musicOps(), (std::vector<std::string>{"pause", "resume"}));
    // Anything but "false" resumes: a resume of a playing track does nothing.
    dispatch(HostEvents::NOTIFICATION_BAR, "false");
    dispatch(HostEvents::NOTIFICATION_BAR, "FALSE");
    dispatch(HostEvents::NOTIFICATION_BAR, nullptr);
    // Of the three events, "false" adds the pause and "FALSE" the resume, since the comparison
    // minds the case. The event without text also asks for a resume, but the track is playing by
    // then, so no fifth entry appears.
    EXPECT_EQ(musicOps(), (std::vector<std::string>{"pause", "resume", "pause", "resume"}));
}

TEST_F(ActivityControllerTest, TheResetEventClearsTheStoredActivityAndScreen) {
    launch();
    // Three different values are stored so that the result shows which are cleared: the activity
    // and the screen become -1, while the third value, 7, is kept.
    StoredProgress::save(8, SCREEN_ACTIVITY, 7);
    harness_->resetState();
    EXPECT_EQ(storedProgress(), (std::vector<int>{-1, -1, 7}));
    // An event with an unknown name is ignored. The screen is still the splash, which also shows
    // that clearing the stored progress does not move the running app.
    dispatch("someOtherEvent", "true");
    EXPECT_EQ(controller()->getScreen(), SCREEN_SPLASH);
}

}  // namespace
