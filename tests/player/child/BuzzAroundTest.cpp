// The scripted child's way of playing the buzz game, driven frame by frame
// over the real controller: it must keep Pobbin buzzing from one side to the
// other through tilts alone until the game's time is up.

#include "app/AppDelegate.h"
#include "player/child/BuzzAround.h"
#include "player/child/ChildView.h"
#include "player/run/RunTarget.h"
#include "tests/player/child/ControllerView.h"
#include "tests/system/activities/motion/BuzzTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using buzztest::BuzzFactory;

using ControllerTarget = childtest::ControllerView;

class BuzzAroundTest : public buzztest::BuzzScenario {};

TEST_F(BuzzAroundTest, ByTheThumbnailTheChildBuzzesHimToAndFroUntilTheTimeIsUp) {
    startByThumbnail();
    EXPECT_EQ(BuzzFactory::last->requests.back(), "thumb 10");
    EXPECT_LT(position(), 1000) << "start time 0: the lead-in plays from its start";
    Activity10* activity = game();

    ControllerTarget target;
    ChildView view(*harness_, target);
    BuzzAround child;
    float leftmost = activity->middleX();
    float rightmost = activity->middleX();
    const bool finished = harness_->runUntil(
        [&] {
            if (current() != activity) {
                return true;
            }
            child.play(view);
            leftmost = std::min(leftmost, pobbinAt().x);
            rightmost = std::max(rightmost, pobbinAt().x);
            return false;
        },
        buzztest::kLeadInSeconds + Activity10::GAME_SECONDS + 4.0);
    ASSERT_TRUE(finished);
    EXPECT_EQ(BuzzFactory::last->requests.back(), "flow 13");
    EXPECT_EQ(playHead()->getCurrentIndex(), 10);
    EXPECT_GT(child.tilts(), 100);
    EXPECT_GE(child.turnsSeen(), 4) << child.whatItDid();
    EXPECT_TRUE(logs_.contains("Activity10 :: direction left position left"));
    EXPECT_TRUE(logs_.contains("Activity10 :: direction right position right"));
    EXPECT_LT(leftmost, design(Activity10::MIDDLE_X - BuzzAround::SWING, 0.0f).x);
    EXPECT_GT(rightmost, design(Activity10::MIDDLE_X + BuzzAround::SWING, 0.0f).x);
}

}  // namespace
