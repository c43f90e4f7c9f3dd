// The scripted child's strategies for the tickling and the pixie-dust games,
// driven frame by frame over the harness as the player drives them: from
// each way in, each wins its game and the next step follows.
#include "player/child/ChildView.h"
#include "player/child/PixieDustSprinkle.h"
#include "player/child/TickleTentacles.h"
#include "player/run/RunTarget.h"
#include "tests/player/child/ControllerView.h"
#include "tests/system/activities/touch/TickleDustSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace {

using ControllerTarget = childtest::ControllerView;

// One way into a game, the flow step that must follow, and the child that plays it.
struct EntryCase {
    const char* name;
    bool byThumbnail;
    // A thumbnail number or a flow number, as byThumbnail says; the two are not interchangeable.
    int number;
    const char* className;
    int nextFlow;
    // Makes a new child for the test, so the cases of one game share only the recipe.
    std::function<std::unique_ptr<ChildStrategy>()> make;
};

void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class ChildStrategiesTest : public tickledust::TickleDustScenario,
                            public ::testing::WithParamInterface<EntryCase> {};

TEST_P(ChildStrategiesTest, TheStrategyWinsTheGame) {
    const EntryCase& c = GetParam();
    if (c.byThumbnail) {
        startByThumbnail(c.number);
    } else {
        startByFlow(c.number);
    }
    CActivity* activity = current();
    ASSERT_NE(activity, nullptr);
    // Checked before any play, so a wrong way in shows up here and not as a strategy that lost.
    ASSERT_EQ(std::string(activity->getClassName()), c.className);

    ControllerTarget target;
    ChildView view(*harness_, target);
    std::unique_ptr<ChildStrategy> child = c.make();
    // A limit of 150 seconds of harness time; the loop ends sooner once the current activity is
    // another one.
    const double end = harness_->time() + 150.0;
    while (current() == activity && harness_->time() < end) {
        child->play(view);
        harness_->stepFrames(1);
    }
    // The cast gives null when there is no current activity and also when it is of another type,
    // so one check covers both before flow() is read.
    auto* next = dynamic_cast<tickledust::StandInStep*>(current());
    ASSERT_NE(next, nullptr) << child->whatItDid();
    EXPECT_EQ(next->flow(), c.nextFlow);
    EXPECT_FALSE(child->whatItDid().empty());
}

// The return type is spelled as the base pointer, which is what EntryCase::make holds.
const auto makeTickle = [] { return std::unique_ptr<ChildStrategy>(new TickleTentacles()); };
const auto makeDust = [] { return std::unique_ptr<ChildStrategy>(new PixieDustSprinkle()); };

// Each game comes in by flow and by thumbnail and must lead to the same step: 30 after the
// tickling, 32 after the dust.
INSTANTIATE_TEST_SUITE_P(
    Entries, ChildStrategiesTest,
    ::testing::Values(EntryCase{"tickleByFlow", false, tickledust::kFlowTickle, "Activity24", 30, makeTickle},
                      EntryCase{"tickleByThumbnail", true, tickledust::kThumbTickle, "Activity24", 30,
                                makeTickle},
                      EntryCase{"dustByFlow", false, tickledust::kFlowDust, "Activity26", 32, makeDust},
                      EntryCase{"dustByThumbnail", true, tickledust::kThumbDust, "Activity26", 32, makeDust}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return info.param.name; });

}  // namespace
