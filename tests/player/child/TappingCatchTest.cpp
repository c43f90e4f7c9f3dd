// The scripted child's strategy for the two tapping games, driven frame by
// frame over the harness as the player drives it: from each way in, it
// answers the prompt where there is one and wins with its first tap.
#include "player/child/ChildView.h"
#include "player/child/TappingCatch.h"
#include "player/run/RunTarget.h"
#include "tests/player/child/ControllerView.h"
#include "tests/system/activities/touch/TappingTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

namespace {

using tappingtest::kFlowActivity17;
using tappingtest::kFlowAfter;
using tappingtest::kFlowGamePlay;
using tappingtest::kLeadInSeconds;
using tappingtest::kThumbSecond;
using tappingtest::TappingFactory;

using ControllerTarget = childtest::ControllerView;

// One way into a tapping game, with what the run must show for it.
struct EntryCase {
    const char* name;
    bool byThumbnail;
    // Read in two ways: for a thumbnail it counts from 1 and the test takes one off for the play
    // head's index; otherwise it goes to setScreen as it stands.
    int number;
    // Decides both the number of listen requests expected and the wording of the child's report.
    bool prompt;
    const char* className;
};

// GoogleTest finds this by argument type and prints the case's name when a test fails, not its raw
// bytes.
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class TappingCatchTest : public tappingtest::TappingScenario,
                         public ::testing::WithParamInterface<EntryCase> {};

TEST_P(TappingCatchTest, TheStrategyWinsWithItsFirstTap) {
    const EntryCase& c = GetParam();
    reachHome();
    if (c.byThumbnail) {
        // The play head is put on the same index that the controller is then asked to act on.
        playHead()->setCurrentActivity(c.number - 1);
        controller()->doActionPlayHead(c.number - 1);
    } else {
        controller()->setScreen(c.number, true, false);
    }
    CActivity* activity = current();
    ASSERT_NE(activity, nullptr);
    ASSERT_EQ(std::string(activity->getClassName()), c.className);

    ControllerTarget target;
    ChildView view(*harness_, target);
    TappingCatch child;
    // Bounds the loop in harness time, so a strategy that never wins fails the test and does not
    // hang it.
    const double end = harness_->time() + kLeadInSeconds + 20.0;
    while (current() == activity && harness_->time() < end) {
        // The child acts before the frame is stepped, so its input is there for that frame.
        child.play(view);
        harness_->stepFrames(1);
    }
    ASSERT_NE(current(), activity) << "the strategy did not win: " << child.whatItDid();
    EXPECT_EQ(TappingFactory::last->requests.back(), "flow " + std::to_string(kFlowAfter));
    EXPECT_EQ(jumpSounds(), 0u) << "no miss";
    EXPECT_EQ(starts(TappingGame::CATCH_SOUND).size(), 1u);
    EXPECT_EQ(harness_->host().voice().listenRequests(), c.prompt ? 1 : 0);
    // With a prompt the report reads "answered the prompt, caught on the first tap"; without one
    // only the second half is left.
    EXPECT_EQ(child.whatItDid(),
              std::string(c.prompt ? "answered the prompt, " : "") + "caught on the first tap");
}

const EntryCase kEntryCases[] = {
    {"FirstByTheFlow", false, kFlowActivity17, true, "Activity17"},
    {"FirstBySecondThumbnail", true, kThumbSecond, false, "Activity17"},
    {"SecondByTheFlow", false, kFlowGamePlay, false, "Activity18GamePlay"},
};

INSTANTIATE_TEST_SUITE_P(Entries, TappingCatchTest, ::testing::ValuesIn(kEntryCases),
                         [](const ::testing::TestParamInfo<EntryCase>& info) { return info.param.name; });

}  // namespace
