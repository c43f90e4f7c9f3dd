// The two numberings of a step: what is stored at a background period, what
// a cold start recreates and what the restore time-out reloads are always the
// step's thumbnail, never its flow number, which differs from the sixth step
// on.

#include "tests/system/controller/ControllerTestSupport.h"

#include <gtest/gtest.h>

namespace {

using controllertest::Scenario;
using controllertest::TestFactory;

struct NumberingCase {
    const char* name;
    // The thumbnail index jumped to; its step then finishes normally.
    int jumpIndex;
    // The step the finish leads to (by flow), and its thumbnail.
    const char* flowClass;
    int flow;
    int thumb;
    // What the thumbnail opens after a cold start.
    const char* restoredClass;
};

const NumberingCase kNumberingCases[] = {
    // Flow 9 is Activity8_1, thumbnail 9 would be Activity9.
    {"FlowNineIsThumbnailEight", 6, "Activity8_1", 9, 8, "Activity8_1"},
    // A split step's second half belongs to the first half's thumbnail.
    {"SecondHalfOfASplitStep", 4, "Activity5_2", 6, 5, "Activity5_1"},
    // The closing clip has no thumbnail: it stands on the last one.
    {"ClosingClipStandsOnTheLastThumbnail", 26, "ActivityOutro", 33, 27, "Activity27"},
};

class StepNumberingTest : public Scenario, public ::testing::WithParamInterface<NumberingCase> {};

TEST_P(StepNumberingTest, ProcessDeathInAStepComesBackInTheActivityOfItsThumbnail) {
    const NumberingCase& c = GetParam();
    reachFirstActivity();
    jumpTo(c.jumpIndex);
    finishCurrent();
    ASSERT_EQ(currentClass(), c.flowClass);
    EXPECT_EQ(controller()->view().currentActivityId, c.flow);
    EXPECT_EQ(controller()->view().currentPlayheadNumber, c.thumb);
    const TraceRecord created = lastActivityRecord("create");
    ASSERT_NE(created.field("class"), nullptr);
    EXPECT_EQ(created.field("class")->textOr(""), c.flowClass);
    EXPECT_EQ(created.field("flow")->intOr(0), c.flow);
    EXPECT_EQ(created.field("thumb")->intOr(0), c.thumb);
    const int marker = playHead()->getCurrentIndex();

    harness_->background();
    EXPECT_EQ(storedProgress(), (std::vector<int>{c.thumb, SCREEN_ACTIVITY, marker}));
    killAndRelaunch();

    EXPECT_EQ(controller()->getScreen(), SCREEN_ACTIVITY);
    ASSERT_EQ(TestFactory::last->requests, (std::vector<std::string>{"thumb " + std::to_string(c.thumb)}));
    ASSERT_EQ(currentClass(), c.restoredClass);
    EXPECT_EQ(controller()->view().currentActivityId, c.thumb);
    EXPECT_EQ(controller()->view().currentPlayheadNumber, c.thumb);
    EXPECT_EQ(playHead()->getCurrentIndex(), marker);
    EXPECT_NE(controller()->view().restore.pauseCover, nullptr);
    EXPECT_NE(currentPlayer()->getPlayerState(), VIDEO_PLAYING) << "the lead-in is loaded, not started";

    // The restored activity is the current one, so the return that the
    // restore runs finds it, seeks its lead-in and lifts the cover.
    EXPECT_TRUE(harness_->runUntil([&] { return controller()->view().restore.pauseCover == nullptr; }, 5.0));
    EXPECT_FALSE(controller()->view().restore.resumeInProgress);
    EXPECT_EQ(playHead()->getDisplayMode(), PlayHead::PLAYHEAD_MODE_FULL);
    EXPECT_EQ(storedProgress(), (std::vector<int>{-1, -1, -1}));
}

TEST_P(StepNumberingTest, ARestoreTimeOutReloadsTheStepByItsThumbnailAndPausesItThere) {
    const NumberingCase& c = GetParam();
    reachFirstActivity();
    jumpTo(c.jumpIndex);
    finishCurrent();
    ASSERT_EQ(currentClass(), c.flowClass);

    harness_->settings().videoDead = true;
    harness_->background();
    harness_->foreground();
    harness_->runFor(ActivityController::RESUME_DELAY + 0.1);
    ASSERT_TRUE(controller()->view().restore.waitingForPlayer);
    TestFactory::last->requests.clear();
    harness_->runFor(ActivityController::PLAYER_WAIT_TIMEOUT);

    EXPECT_EQ(TestFactory::last->requests, (std::vector<std::string>{"thumb " + std::to_string(c.thumb)}));
    ASSERT_EQ(currentClass(), c.restoredClass);
    EXPECT_EQ(controller()->view().restore.pauseCover, nullptr);
    EXPECT_FALSE(controller()->view().restore.resumeInProgress);
    EXPECT_TRUE(current()->isLoadDirect());

    harness_->runFor(ActivityController::FAIL_SAFE_PAUSE_DELAY + 0.1);
    EXPECT_EQ(playHead()->getCurrentIndex(), c.thumb - 1) << "the marker stands on the reloaded thumbnail";
    EXPECT_NE(playHead()->getDisplayMode(), PlayHead::PLAYHEAD_MODE_COMPACT);
}

INSTANTIATE_TEST_SUITE_P(Steps, StepNumberingTest, ::testing::ValuesIn(kNumberingCases),
                         [](const ::testing::TestParamInfo<NumberingCase>& info) { return info.param.name; });

}  // namespace
