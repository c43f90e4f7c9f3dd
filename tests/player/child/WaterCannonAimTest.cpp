// The scripted child's way with the water cannon, run frame by frame from a
// child's view over the harness: it wins the game through touches alone, and
// it lets go of the cannon when the deck goes away.
#include "player/child/ChildView.h"
#include "player/child/WaterCannonAim.h"
#include "tests/player/child/ControllerView.h"
#include "tests/system/activities/touch/CannonTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using cannontest::CannonFactory;
using cannontest::CannonScenario;
using cannontest::kFlowAfter;

using ControllerTarget = childtest::ControllerView;

class WaterCannonAimTest : public CannonScenario {
protected:
    void SetUp() override {
        CannonScenario::SetUp();
        view_.emplace(*harness_, target_);
    }

    // The child plays every frame until `done`.
    bool playUntil(const std::function<bool()>& done, double seconds) {
        return harness_->runUntil(
            [&] {
                if (done()) {
                    return true;
                }
                child_.play(*view_);
                return false;
            },
            seconds);
    }

    ControllerTarget target_;
    std::optional<ChildView> view_;
    WaterCannonAim child_;
};

TEST_F(WaterCannonAimTest, TheChildFollowsTheCaptainWithTheCannonAndWins) {
    startByFlow();
    Activity7* activity = game();
    // Through the clip the child only watches.
    ASSERT_TRUE(playUntil([] { return game()->isActivityStarted(); }, cannontest::kLeadInSeconds));
    EXPECT_FALSE(child_.isHolding());

    ASSERT_TRUE(playUntil([activity] { return current() != activity; }, 60.0));
    EXPECT_EQ(CannonFactory::last->requests.back(), "flow " + std::to_string(kFlowAfter));
    EXPECT_FALSE(child_.isHolding()) << "the finger came off after the third hit";
    EXPECT_EQ(child_.whatItDid(), "soaked the captain 3 times");
    EXPECT_GE(starts(Activity7::CANNON_MOVE).size(), 1u) << "the cannon was dragged";
}

TEST_F(WaterCannonAimTest, TheChildLetsGoInTheBackgroundAndWinsTheRestartedGame) {
    startGame();
    Activity7* activity = game();
    ASSERT_TRUE(playUntil([] { return game()->getHitCount() >= 1; }, 30.0));
    ASSERT_TRUE(child_.isHolding());

    harness_->background();
    child_.play(*view_);
    EXPECT_FALSE(child_.isHolding()) << "nothing to hold while the deck is gone";
    harness_->runFor(1.0);
    harness_->foreground();
    ASSERT_TRUE(playUntil([] { return controller()->view().restore.pauseCover == nullptr; }, 5.0));
    EXPECT_EQ(activity->getHitCount(), 0);

    ASSERT_TRUE(playUntil([activity] { return current() != activity; }, 60.0));
    EXPECT_FALSE(child_.isHolding());
}

}  // namespace
