// The scripted child's strategies for the tentacle and pulley games, played
// frame by frame over the harness: each wins its game through touches alone.

#include "player/child/ChildView.h"
#include "player/child/PulleyPull.h"
#include "player/child/TentacleGrab.h"
#include "player/run/RunTarget.h"
#include "tests/player/child/ControllerView.h"
#include "tests/system/activities/touch/GlowPulleySupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using glowpulley::GlowPulleyScenario;

using ControllerTarget = childtest::ControllerView;

// A game with its two ways in, by flow and by thumbnail, and the class expected after it.
struct ChildCase {
    const char* name;
    int flow;
    int thumbnail;
    const char* next;
    // A factory and not an object, because both passes of the test need a strategy with no memory
    // of an earlier game.
    std::function<std::unique_ptr<ChildStrategy>()> make;
};

class ScriptedChildTest : public GlowPulleyScenario, public ::testing::WithParamInterface<ChildCase> {};

TEST_P(ScriptedChildTest, TheStrategyWinsTheGameThroughTouchesAlone) {
    const ChildCase& c = GetParam();
    for (const bool byThumbnail : {true, false}) {
        SCOPED_TRACE(byThumbnail ? "by thumbnail" : "by flow");
        // Each pass starts the harness anew, so the second way in does not begin where the first
        // one's win left the app.
        startHarness(glowpulley::fullPack());
        open(c.flow, c.thumbnail, byThumbnail);
        ControllerTarget target;
        ChildView view(*harness_, target);
        std::unique_ptr<ChildStrategy> child = c.make();
        // The lead-in, the hints and every take or pull, with room to spare.
        for (int frame = 0; frame < 60 * 90 && !movedOn(); ++frame) {
            // At 60 frames a second the bound of 60 * 90 frames gives the child 90 seconds of
            // harness time.
            child->play(view);
            harness_->stepFrames(1);
        }
        // These checks do not stop the test, so a loss by thumbnail still lets the pass by flow
        // run.
        EXPECT_TRUE(movedOn()) << child->whatItDid();
        EXPECT_EQ(currentClass(), c.next) << child->whatItDid();
        EXPECT_FALSE(child->whatItDid().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Games, ScriptedChildTest,
                         ::testing::Values(ChildCase{"TentacleGrab", 18, 15, "Activity16",
                                                     [] { return std::make_unique<TentacleGrab>(); }},
                                           ChildCase{"PulleyPull", 19, 16, "Activity17",
                                                     [] { return std::make_unique<PulleyPull>(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
