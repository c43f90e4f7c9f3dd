// The scripted child's way with the tilt games, played frame by frame over
// the simulated host: it rocks the device until the clip ends, and the
// character follows it both ways.
#include "activities/motion/TiltLoop.h"
#include "app/AppDelegate.h"
#include "player/child/ChildView.h"
#include "player/child/TiltStrategy.h"
#include "player/run/RunTarget.h"
#include "tests/player/child/ControllerView.h"
#include "tests/system/activities/motion/TiltTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using tilttest::Member;
using tilttest::members;
using tilttest::tiltViewOf;

using SeenApp = childtest::ControllerView;

// Runs once for each entry of members(), so the one strategy has to suit them all.
class TiltStrategyTest : public tilttest::TiltScenario, public ::testing::WithParamInterface<Member> {};

TEST_P(TiltStrategyTest, RocksTheDeviceUntilTheClipEndsAndTheCharacterTurnsBothWays) {
    const Member& m = GetParam();
    reachThroughFirstHalf(m);
    CActivity* step = current();
    SeenApp app;
    ChildView view(*harness_, app);
    TiltStrategy child;
    // A set, since only which poses were seen matters, not how often or in what order.
    std::set<int> poses;
    bool turnedBeforeTheGame = false;
    ASSERT_TRUE(harness_->runUntil(
        [&] {
            // Looked at before the child plays: once the step is replaced, `step` must no longer
            // be used.
            if (current() != step) {
                return true;
            }
            child.play(view);
            const int pose = tiltViewOf(step).direction;
            poses.insert(pose);
            // Stays true once set, so a single early turn fails the test even if the character
            // levels out again before the game starts.
            turnedBeforeTheGame = turnedBeforeTheGame || (!step->isActivityStarted() && pose != 0);
            return false;
        },
        tilttest::kTiltClipSeconds + 1.0));
    // Equality asks for all three poses and for no other value.
    EXPECT_EQ(poses, (std::set<int>{TiltLoop::TILT_LEVEL, TiltLoop::TILT_LEFT, TiltLoop::TILT_RIGHT}));
    EXPECT_FALSE(turnedBeforeTheGame) << "the child waits for the game";
    EXPECT_GE(child.leans(), 4);
    // The report is checked against the child's own count, so it holds for any number of leans
    // from 4 up.
    EXPECT_EQ(child.whatItDid(), "tilted the device " + std::to_string(child.leans()) + " times");
    EXPECT_EQ(currentClass(), EpisodeTable::classNameForFlow(m.nextFlow));
}

INSTANTIATE_TEST_SUITE_P(Family, TiltStrategyTest, ::testing::ValuesIn(members()),
                         [](const auto& info) { return std::string(info.param.className); });

}  // namespace
