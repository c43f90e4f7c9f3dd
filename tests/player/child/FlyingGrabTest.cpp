// The scripted child's way of playing the flying games, run frame by frame
// over the harness on the real controller: it wins both games through input
// alone, also when a trip to the background cuts its flight short.

#include "player/child/ChildView.h"
#include "player/child/FlyingGrab.h"
#include "tests/player/child/ControllerView.h"
#include "tests/system/activities/touch/FlyingTestSupport.h"

#include <gtest/gtest.h>

namespace flyingtest {
namespace {

using ControllerTarget = childtest::ControllerView;

class FlyingGrabTest : public FlyingGameTest {
protected:
    // Plays frame by frame until the game is replaced; false on timeout.
    bool playUntilGone(FlyingGrab& child, const CActivity* activity, double seconds) {
        ChildView view(*harness_, target_);
        const double until = harness_->time() + seconds;
        while (harness_->time() < until) {
            if (current() != activity) {
                return true;
            }
            child.play(view);
            harness_->stepFrames(1);
        }
        return false;
    }

    ControllerTarget target_;
};

TEST_P(FlyingGrabTest, TheChildFliesThemAroundLetsGoAndTheNextStepFollows) {
    const FlyingCase& c = GetParam();
    startByThumbnail(c.thumbnail);
    const CActivity* activity = current();
    FlyingGrab child;
    ASSERT_TRUE(playUntilGone(child, activity, kLeadInTail + 15.0));
    EXPECT_EQ(currentClass(), c.nextClass);
    EXPECT_EQ(child.whatItDid(), "flew them around and let go");
    EXPECT_EQ(playHead()->getCurrentIndex(), EpisodeTable::stepForFlow(c.flow)->marker);
}

TEST_P(FlyingGrabTest, CutShortByTheBackgroundTheChildTriesAgainAndWins) {
    const FlyingCase& c = GetParam();
    startGame(c);
    FlyingActivity* activity = game();
    FlyingGrab child;
    ChildView view(*harness_, target_);
    ASSERT_TRUE(harness_->runUntil(
        [&] {
            child.play(view);
            return activity->isDragging();
        },
        1.0));
    harness_->stepFrames(10);
    backgroundAndReturn();
    ASSERT_TRUE(playUntilGone(child, activity, 15.0));
    EXPECT_EQ(currentClass(), c.nextClass);
    EXPECT_EQ(child.whatItDid(), "flew them around 2 times");
}

INSTANTIATE_TEST_SUITE_P(Games, FlyingGrabTest, ::testing::Values(kPirates, kTorvo),
                         [](const ::testing::TestParamInfo<FlyingCase>& info) {
                             return std::string(info.param.className);
                         });

}  // namespace
}  // namespace flyingtest
