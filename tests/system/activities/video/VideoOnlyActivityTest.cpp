// The five steps that only show a clip, driven on the simulated host: each
// plays its clip, ends on the completed clip and on nothing else, and names
// its successor.

#include "activity/CActivity.h"
#include "activity/VidletVideoPlayer.h"
#include "controller/EpisodeTable.h"
#include "controller/VidletFactory.h"
#include "engine/app/ApplicationDelegate.h"
#include "engine/app/Director.h"
#include "engine/core/Scene.h"
#include "hosts/sim/FixtureWriter.h"
#include "hosts/sim/RunHarness.h"
#include "playhead/PlayHead.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Launches an empty scene with the app's screen metrics; the test adds the
// activity to it as the controller would.
class SceneOnlyApp : public engine::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override {
        engine::Director* director = engine::Director::getInstance();
        const engine::Size frame = director->getFrameSize();
        // The design size equals the frame, so one scene unit is one screen pixel. The scale
        // factor then relates art 479 pixels tall to that height: on a 720-pixel frame it is 479 /
        // 720, about 0.67.
        director->setDesignResolutionSize(frame.width, frame.height, engine::ResolutionPolicy::NO_BORDER);
        director->setContentScaleFactor(479.0f / frame.height);
        scene = engine::Scene::create();
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

    engine::Scene* scene = nullptr;
};

// One row of expectations: `flow` and `thumbnail` are the two numbers the factory can be asked
// with, and the rest is what the created step must report or play.
struct VideoStep {
    int flow;
    int thumbnail;
    const char* className;
    const char* clip;
    int nextFlow;
};

// Flow and thumbnail numbers drift apart along the episode (flow 9 is thumbnail 8, flow 26 is
// thumbnail 22), so neither can be used for the other. The closing step has no thumbnail, and
// tests that jump must handle that row separately.
const std::vector<VideoStep>& videoSteps() {
    static const std::vector<VideoStep> steps = {
        {5, 5, "Activity5_1", "QMTZ_LeadIn05.mp4", 6},
        {9, 8, "Activity8_1", "QMTZ_LeadIn08.mp4", 10},
        {14, 12, "Activity12_1", "QMTZ_LeadIn12.mp4", 15},
        {26, 22, "Activity22_1", "QMTZ_LeadIn23.mp4", 27},
        {33, EpisodeTable::NO_THUMBNAIL, "ActivityOutro", "QMTZ_Outro.mp4", 34},
    };
    return steps;
}

class VideoOnlyActivityTest : public ::testing::Test {
protected:
    // Every clip is this much longer than its start time.
    static constexpr double CLIP_TAIL_SECONDS = 4.0;

    void SetUp() override {
        harness_ = std::make_unique<RunHarness>();
        // The clips are written before the launch, each sized from its own table row: a start time
        // of 123 s gives a 127 s file, which leaves exactly the tail to play after a jump.
        for (const VideoStep& step : videoSteps()) {
            const EpisodeStep* row = EpisodeTable::stepForFlow(step.flow);
            ASSERT_NE(row, nullptr);
            const double length = static_cast<double>(row->startTime) + CLIP_TAIL_SECONDS;
            ASSERT_TRUE(FixtureWriter::writeMp4(
                (std::filesystem::path(harness_->storageDirectory()) / step.clip).string(), length));
        }
        // The launch has to come before the playhead is added, because `app_.scene` stays null
        // until the application has finished launching.
        ASSERT_TRUE(harness_->launch(app_));
        factory_.reset(VidletFactory::getVidletFactory(VIDLET_QMTZ));
        PlayHead::setActionSink([this](int action) { playheadActions_.push_back(action); });
        playhead_ = PlayHead::getInstance();
        ASSERT_NE(playhead_, nullptr);
        // Order 100 keeps the playhead above the activity, which `adopt` adds at 0.
        app_.scene->addChild(playhead_, 100);
    }

    // The step goes first, while the scene and its player still exist. The sink is emptied because
    // its lambda captures this fixture, and the harness goes last because everything before it
    // runs on its host.
    void TearDown() override {
        drop();
        PlayHead::setActionSink({});
        PlayHead::destroyInstance();
        factory_.reset();
        harness_.reset();
    }

    // Adds the activity to the scene, as the controller adds it to itself.
    CActivity* adopt(CActivity* activity) {
        // An EXPECT, since gtest's ASSERT macros return without a value and cannot be used in a
        // function that returns a pointer.
        EXPECT_NE(activity, nullptr);
        if (activity != nullptr) {
            activity_ = activity;
            app_.scene->addChild(activity_, 0);
        }
        return activity_;
    }
    // Takes the step out of the scene, then releases the reference that came with the factory's
    // new object. The null check lets TearDown call this after a test has already dropped its
    // step.
    void drop() {
        if (activity_ != nullptr) {
            activity_->removeFromParentAndCleanup(true);
            activity_->release();
            activity_ = nullptr;
        }
    }
    // Frames until the step answers finished; false when it has not after
    // `seconds`.
    bool runUntilFinished(double seconds) {
        // The condition is itself the step's update, so waiting and driving the step are one
        // action: each check passes one frame's time and reads the answer.
        return harness_->runUntil(
            [this] { return activity_->updateActivity(static_cast<float>(RunHarness::FRAME_SECONDS)); },
            seconds);
    }
    [[nodiscard]] VideoEventType state() const { return activity_->getVideoHandle()->getPlayerState(); }
    [[nodiscard]] int position() const { return activity_->getVideoHandle()->getCurrentPositin(); }

    SceneOnlyApp app_;
    std::unique_ptr<RunHarness> harness_;
    std::unique_ptr<VidletFactory> factory_;
    PlayHead* playhead_ = nullptr;
    CActivity* activity_ = nullptr;
    std::vector<int> playheadActions_;
};

TEST_F(VideoOnlyActivityTest, TheNormalFlowPlaysTheWholeClipAndEndsOnItsCompletion) {
    for (const VideoStep& step : videoSteps()) {
        SCOPED_TRACE(step.className);
        // 3 is the thumbnail of none of these steps, so a step that moved the marker to its own
        // place would show up below.
        playhead_->setCurrentActivity(3);
        adopt(factory_->getActivity(step.flow))->loadVideo(true);
        ASSERT_STREQ(activity_->getClassName(), step.className);
        harness_->stepFrames(2);
        EXPECT_EQ(state(), VIDEO_PLAYING);
        EXPECT_FALSE(activity_->updateActivity(0.0f));

        // The whole clip has to play here, 127 s for a start time of 123 s, with one second to
        // spare.
        const double length = static_cast<double>(activity_->getStartTime()) + CLIP_TAIL_SECONDS;
        EXPECT_TRUE(runUntilFinished(length + 1.0));
        EXPECT_EQ(state(), VIDEO_COMPLETED);
        EXPECT_EQ(activity_->getNextActivity(), step.nextFlow);
        EXPECT_EQ(playhead_->getCurrentIndex(), 3) << "a video-only step leaves the marker alone";
        drop();
    }
}

TEST_F(VideoOnlyActivityTest, AJumpPlaysOnlyTheTailAfterTheStartTime) {
    for (const VideoStep& step : videoSteps()) {
        if (step.thumbnail == EpisodeTable::NO_THUMBNAIL) {
            EXPECT_EQ(factory_->getActivityFromPlayHead(34), nullptr);
            continue;
        }
        SCOPED_TRACE(step.className);
        // Loading directly starts at the start time. The 4.5 s limit below proves it, as a clip
        // played from zero would need its full length.
        adopt(factory_->getActivityFromPlayHead(step.thumbnail))->loadActivityDirect();
        ASSERT_STREQ(activity_->getClassName(), step.className);
        harness_->stepFrames(3);
        // Only the tail after the start time plays.
        EXPECT_TRUE(runUntilFinished(CLIP_TAIL_SECONDS + 0.5));
        EXPECT_EQ(activity_->getNextActivity(), step.nextFlow);
        drop();
    }
}

TEST_F(VideoOnlyActivityTest, APausedClipNeverEndsTheStep) {
    adopt(factory_->getActivityFromPlayHead(5))->loadActivityDirect();
    harness_->stepFrames(30);
    activity_->pauseVideo();
    harness_->stepFrames(1);
    ASSERT_EQ(state(), VIDEO_PAUSED);
    // Waits three times the tail, 12 s, so a pause that merely delayed the end would be caught.
    EXPECT_FALSE(runUntilFinished(CLIP_TAIL_SECONDS * 3));
    activity_->resumeVideo();
    EXPECT_TRUE(runUntilFinished(CLIP_TAIL_SECONDS));
}

TEST_F(VideoOnlyActivityTest, AStoppedClipNeverEndsTheStep) {
    adopt(factory_->getActivity(14))->loadVideo(true);
    harness_->stepFrames(10);
    // Stops the player directly, without going through the step, which must not take a stopped
    // clip for a completed one.
    activity_->getVideoHandle()->stop();
    EXPECT_FALSE(runUntilFinished(20.0));
    EXPECT_EQ(state(), VIDEO_STOPPED);
}

TEST_F(VideoOnlyActivityTest, OnlyTheWaterSlideStepHidesThePlayheadAtItsEnd) {
    for (const VideoStep& step : videoSteps()) {
        SCOPED_TRACE(step.className);
        playhead_->CompactMode();
        harness_->runFor(0.5);
        ASSERT_EQ(playhead_->getDisplayMode(), PlayHead::PLAYHEAD_MODE_COMPACT);
        // Cleared once the bar has settled, so that only actions caused by the step itself are
        // compared.
        playheadActions_.clear();
        adopt(factory_->getActivity(step.flow))->loadActivityDirect();
        ASSERT_TRUE(runUntilFinished(CLIP_TAIL_SECONDS + 1.0));
        harness_->runFor(0.5);
        const bool hides = step.flow == 9;
        EXPECT_EQ(playhead_->getDisplayMode(),
                  hides ? PlayHead::PLAYHEAD_MODE_HIDDEN : PlayHead::PLAYHEAD_MODE_COMPACT);
        EXPECT_EQ(playheadActions_, hides ? std::vector<int>{PlayHead::PLAYHEAD_HIDDEN} : std::vector<int>{});
        drop();
    }
}

TEST_F(VideoOnlyActivityTest, AReturnFromTheBackgroundSeeksNoFurtherThanTheStartTime) {
    // 130 000 ms into "QMTZ_LeadIn05.mp4" (start time 123 s) goes back to
    // 123 000 ms; a position before the start time is kept.
    adopt(factory_->getActivityFromPlayHead(5))->loadActivityDirect();
    // 126 s is past the start time but still a second short of the clip's end at 127 s, so the
    // step is paused before it can finish.
    ASSERT_TRUE(harness_->runUntil([this] { return position() >= 126000; }, 10.0));
    activity_->pauseVideo();
    harness_->stepFrames(1);
    int seekPosition = 130000;
    IExternalEventHandler* handler = activity_;
    handler->endActivity();
    // The position is changed in place to the smaller of itself and the start time: 130000 becomes
    // 123000, while 60000 stays.
    handler->whereToSeek(&seekPosition);
    EXPECT_EQ(seekPosition, 123000);
    int early = 60000;
    handler->whereToSeek(&early);
    EXPECT_EQ(early, 60000);

    VidletVideoPlayer* player = handler->getVideoHandle();
    // The flag is cleared before the seek so that the wait below cannot be satisfied by an earlier
    // one. The seek takes seconds, hence 123000 / 1000 = 123.0.
    player->setSeekCompleted(false);
    player->seekTo(static_cast<float>(seekPosition) / 1000.0f);
    ASSERT_TRUE(harness_->runUntil([player] { return player->isSeekCompleted(); }, 1.0));
    EXPECT_EQ(player->getPlayerState(), VIDEO_SEEK_COMPLETED);
    handler->resumeActivity();
    EXPECT_FALSE(activity_->updateActivity(0.0f)) << "the restored clip waits, paused, for the child";
    activity_->resumeVideo();
    harness_->stepFrames(2);
    // The clip goes on from the start time, not from where it was paused.
    EXPECT_GE(position(), 123000);
    // The upper bound tells the two cases apart: going on from the pause would give 126000 or
    // more.
    EXPECT_LT(position(), 124000);
    EXPECT_TRUE(runUntilFinished(CLIP_TAIL_SECONDS + 0.5));
}

TEST_F(VideoOnlyActivityTest, AMissingClipLeavesTheStepWaiting) {
    // Removed after SetUp has written it but before the step loads it, so the player finds no
    // file, never completes and the step never ends.
    std::filesystem::remove(std::filesystem::path(harness_->storageDirectory()) / "QMTZ_LeadIn12.mp4");
    adopt(factory_->getActivity(14))->loadVideo(true);
    EXPECT_FALSE(runUntilFinished(5.0));
    EXPECT_EQ(state(), VIDEO_NOT_STARTED);
}

}  // namespace
