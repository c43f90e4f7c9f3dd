// The five clip-only steps inside the running app: the controller creates
// them from a thumbnail or by flow, moves on when their clip ends, and
// brings them back after a background period. Steps whose classes this build
// lacks are played by stand-ins, so the chain can be followed past them.

#include "activity/CActivity.h"
#include "activity/VidletVideoPlayer.h"
#include "app/AppDelegate.h"
#include "controller/ActivityController.h"
#include "controller/EpisodeTable.h"
#include "controller/VidletFactory.h"
#include "hosts/sim/FixtureWriter.h"
#include "hosts/sim/RunHarness.h"
#include "playhead/PlayHead.h"
#include "storefront/HomeScreen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Holds the place of a step whose class is not in this build: plays the
// step's clip and never finishes.
class StandIn : public CActivity {
public:
    explicit StandIn(const EpisodeStep& step) : CActivity(step.clip, step.startTime), next_(step.nextFlow) {}
    bool updateActivity(float) override { return false; }
    int getNextActivity() override { return next_; }
    [[nodiscard]] const char* getClassName() const override { return "StandIn"; }

private:
    int next_;
};

// The episode's factory for the clip-only steps and stand-ins for every other
// step of the table, so what a clip-only step leaves behind is seen on its
// own; remembers every flow number it was asked for.
class StandInFactory : public VidletFactory {
public:
    CActivity* getActivity(int flow) override {
        flowRequests.push_back(flow);
        return pick(real_->getActivity(flow), EpisodeTable::stepForFlow(flow));
    }
    CActivity* getActivityFromPlayHead(int thumbnail) override {
        return pick(real_->getActivityFromPlayHead(thumbnail), EpisodeTable::stepForPlayhead(thumbnail));
    }

    // The controller owns the factory; the test reads the requests through
    // this pointer while the controller lives.
    static inline StandInFactory* last = nullptr;
    std::vector<int> flowRequests;

private:
    static bool isClipOnly(const char* className) {
        for (const char* clipOnly :
             {"Activity5_1", "Activity8_1", "Activity12_1", "Activity22_1", "ActivityOutro"}) {
            if (std::string(className) == clipOnly) {
                return true;
            }
        }
        return false;
    }
    static CActivity* pick(CActivity* real, const EpisodeStep* step) {
        if (real != nullptr && isClipOnly(real->getClassName())) {
            return real;
        }
        if (real != nullptr) {
            real->release();
        }
        return step != nullptr ? new StandIn(*step) : nullptr;
    }

    std::unique_ptr<VidletFactory> real_{VidletFactory::getVidletFactory(VIDLET_QMTZ)};
};

class VideoOnlyChainTest : public ::testing::Test {
protected:
    // How much longer than its start time each clip is.
    static constexpr double CLIP_TAIL_SECONDS = 10.0;

    void SetUp() override {
        ActivityController::setFactoryMaker([] {
            StandInFactory::last = new StandInFactory();
            return StandInFactory::last;
        });
        harness_ = std::make_unique<RunHarness>();
        harness_->setProcessDeathHook([] { ActivityController::destroyInstance(); });
        const std::filesystem::path storage(harness_->storageDirectory());
        for (int flow = EpisodeTable::FIRST_FLOW; flow <= EpisodeTable::LAST_FLOW; ++flow) {
            if (const EpisodeStep* step = EpisodeTable::stepForFlow(flow)) {
                ASSERT_TRUE(
                    FixtureWriter::writeMp4((storage / step->clip).string(),
                                            static_cast<double>(step->startTime) + CLIP_TAIL_SECONDS));
            }
        }
        ASSERT_TRUE(harness_->launch(app_));
        controller_ = ActivityController::getInstance();
        ASSERT_NE(controller_, nullptr);
        ASSERT_NE(StandInFactory::last, nullptr);
    }

    void TearDown() override {
        harness_.reset();
        StandInFactory::last = nullptr;
        ActivityController::setFactoryMaker({});
    }

    [[nodiscard]] std::string currentClass() const {
        CActivity* activity = controller_->getCurrentActivity();
        return activity != nullptr ? activity->getClassName() : "";
    }
    // Steps until the current activity is no longer of class `name`.
    bool runUntilLeft(const std::string& name, double seconds) {
        return harness_->runUntil([&] { return currentClass() != name; }, seconds);
    }
    [[nodiscard]] int position() const {
        return controller_->getCurrentActivity()->getVideoHandle()->getCurrentPositin();
    }
    // Live host widgets playing `clip`.
    [[nodiscard]] int widgetsPlaying(const std::string& clip) {
        int count = 0;
        for (const auto& [index, widget] : harness_->host().video().widgets()) {
            const std::string& url = widget.url;
            if (url.size() >= clip.size() && url.compare(url.size() - clip.size(), clip.size(), clip) == 0) {
                ++count;
            }
        }
        return count;
    }

    AppDelegate app_;
    std::unique_ptr<RunHarness> harness_;
    ActivityController* controller_ = nullptr;
};

TEST_F(VideoOnlyChainTest, AThumbnailJumpPlaysTheTailOfTheClipAndTheFlowGoesOnToTheSecondHalf) {
    struct Case {
        int thumbnailIndex;
        const char* className;
        int nextFlow;
        // Where the bar is once the next step has begun: Activity8_1 sends
        // it away for the game after it; the others leave it compact.
        PlayHead::PlayHeadDisplayMode modeAfter;
    };
    const std::vector<Case> cases = {
        {4, "Activity5_1", 6, PlayHead::PLAYHEAD_MODE_COMPACT},
        {7, "Activity8_1", 10, PlayHead::PLAYHEAD_MODE_HIDDEN},
        {11, "Activity12_1", 15, PlayHead::PLAYHEAD_MODE_COMPACT},
        {21, "Activity22_1", 27, PlayHead::PLAYHEAD_MODE_COMPACT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        PlayHead* playhead = controller_->getPlayHead();
        playhead->CompactMode();
        ASSERT_TRUE(harness_->runUntil(
            [playhead] { return playhead->getDisplayMode() == PlayHead::PLAYHEAD_MODE_COMPACT; }, 2.0));
        controller_->doActionPlayHead(c.thumbnailIndex);
        ASSERT_EQ(currentClass(), c.className);
        harness_->stepFrames(3);

        StandInFactory::last->flowRequests.clear();
        ASSERT_TRUE(runUntilLeft(c.className, CLIP_TAIL_SECONDS + 2.0));
        EXPECT_EQ(StandInFactory::last->flowRequests, std::vector<int>{c.nextFlow});
        EXPECT_EQ(controller_->view().currentActivityId, c.nextFlow);
        EXPECT_EQ(controller_->getScreen(), SCREEN_ACTIVITY);
        // Let a slide that the step's end began come to rest.
        harness_->runFor(1.0);
        EXPECT_EQ(playhead->getDisplayMode(), c.modeAfter);
    }
}

TEST_F(VideoOnlyChainTest, TheEndOfTheClosingClipBringsBackTheHomeScreen) {
    controller_->setScreen(EpisodeTable::LAST_FLOW, true, false);
    ASSERT_EQ(currentClass(), "ActivityOutro");
    harness_->stepFrames(3);
    EXPECT_EQ(widgetsPlaying("QMTZ_Outro.mp4"), 1);

    StandInFactory::last->flowRequests.clear();
    ASSERT_TRUE(harness_->runUntil([this] { return controller_->getScreen() == SCREEN_HOME; },
                                   CLIP_TAIL_SECONDS + 2.0));
    EXPECT_EQ(controller_->getCurrentActivity(), nullptr);
    EXPECT_EQ(controller_->view().previousActivity, nullptr);
    EXPECT_TRUE(controller_->view().homeScreen->isVisible());
    EXPECT_TRUE(StandInFactory::last->flowRequests.empty()) << "34 is the end, not a step";
    EXPECT_EQ(widgetsPlaying("QMTZ_Outro.mp4"), 0) << "the last step is deleted with its clip";
}

TEST_F(VideoOnlyChainTest, ABackgroundPeriodLateInTheClipResumesAtTheStartTime) {
    // Jump to thumbnail 5 (start time 123 s) and leave at 130 s.
    controller_->doActionPlayHead(4);
    ASSERT_EQ(currentClass(), "Activity5_1");
    ASSERT_TRUE(harness_->runUntil([this] { return position() >= 130000; }, 9.0));
    harness_->background();
    harness_->foreground();
    ASSERT_TRUE(harness_->runUntil([this] { return !controller_->view().restore.resumeInProgress; }, 14.0));
    EXPECT_EQ(controller_->view().restore.pauseCover, nullptr);
    ASSERT_EQ(currentClass(), "Activity5_1") << "the step is the same object, sought back";

    const std::vector<SimHostCall> seeks = harness_->host().callsTo("seekVideoTo");
    ASSERT_FALSE(seeks.empty());
    EXPECT_EQ(seeks.back().args.at(1), engine::HostValue::integer(123000));
    harness_->stepFrames(60);
    EXPECT_EQ(currentClass(), "Activity5_1") << "the restored clip waits, paused, for the child";

    controller_->doActionPlayHead(PlayHead::PLAYHEAD_RESUME);
    harness_->stepFrames(3);
    EXPECT_GE(position(), 123000);
    EXPECT_LT(position(), 124000);
    EXPECT_TRUE(runUntilLeft("Activity5_1", CLIP_TAIL_SECONDS));
}

}  // namespace
