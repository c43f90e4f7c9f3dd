/*
 * Steps sequences frame by frame and checks where the node is, which parts have run and when the
 * whole action leaves the node. The central rule is that time is handed on: what a part does not
 * use of a frame goes to the next part, and parts without duration run in the frame in which their
 * turn comes. The remaining tests cover null parts, an empty list and reversal, where the order of
 * the parts flips and a part that has no reverse is dropped with a log line.
 */
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/Hide.h"
#include "engine/action/MoveBy.h"
#include "engine/action/MoveTo.h"
#include "engine/action/Sequence.h"
#include "engine/action/Show.h"
#include "tests/engine/action/ActionTestScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using action_test::ActionSceneTest;
using engine::CallFunc;
using engine::DelayTime;
using engine::MoveBy;
using engine::Node;
using engine::Sequence;
using engine::Vec2;

class SequenceTest : public ActionSceneTest {};

TEST_F(SequenceTest, TwoHalvesEndOnTheSixtiethFrameWithTheJoinOnTheThirtieth) {
    Node* node = addNode();
    // Each half moves 30 units in 30 frames, so one frame is one unit and the table can be read
    // directly. At the join, frame 30 must show the first move complete and the second not yet
    // begun.
    node->runAction(Sequence::create({MoveBy::create(0.5f, {30, 0}), MoveBy::create(0.5f, {0, 30})}));
    const struct {
        int frame;
        Vec2 position;
    } table[] = {{1, {1, 0}}, {29, {29, 0}}, {30, {30, 0}}, {31, {30, 1}}, {45, {30, 15}}, {59, {30, 29}}};
    int stepped = 0;
    for (const auto& row : table) {
        frames(row.frame - stepped);
        stepped = row.frame;
        EXPECT_TRUE(node->getPosition().fuzzyEquals(row.position, 1e-3f))
            << "frame " << row.frame << ": " << node->getPositionX() << ", " << node->getPositionY();
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << "frame " << row.frame;
    }
    frames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPosition(), Vec2(30, 30));
}

TEST_F(SequenceTest, TheRestOfAFrameInWhichAPartEndsGoesToTheNextPart) {
    Node* node = addNode();
    node->runAction(Sequence::create({DelayTime::create(0.25f), MoveBy::create(0.5f, {50, 0})}));
    // Frames of 0.2 s: the move gets 0.15 s of the second frame.
    const float expected[] = {0, 15, 35, 50};
    // Traced: frame 1 lies inside the delay. Frame 2 ends at 0.4 s, 0.15 s into the move, so x =
    // 50 * 0.15 / 0.5 = 15. Frame 3 adds 20, and frame 4 would pass the end, so x stops at 50.
    for (float x : expected) {
        frames(1, 0.2f);
        EXPECT_NEAR(node->getPositionX(), x, 1e-3f);
    }
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(SequenceTest, InstantPartsRunInTheFrameInWhichThePartBeforeThemEnds) {
    Node* node = addNode();
    std::vector<std::string> journal;
    int frame = 0;
    // The callbacks run long after note has returned, so what is captured by value, while journal
    // and frame are captured by reference to record the state at the moment of the call.
    auto note = [&](const char* what) {
        return CallFunc::create([&journal, &frame, node, what] {
            journal.push_back(std::string(what) + "@" + std::to_string(frame) +
                              " x=" + std::to_string(static_cast<int>(node->getPositionX())) +
                              (node->isVisible() ? "" : " hidden"));
        });
    };
    node->runAction(
        Sequence::create({note("a"), DelayTime::create(0.5f), note("b"), engine::Hide::create(), note("c"),
                          MoveBy::create(0.5f, {60, 0}), engine::Show::create(), note("d")}));
    // The loop counts in the outer variable because the callbacks read it; a counter local to the
    // loop would leave each entry with frame 0.
    for (frame = 1; frame <= 61; ++frame) {
        frames(1);
    }
    // b and c share frame 30, yet only c sees the node hidden, which shows that instant parts keep
    // their order within a frame. d comes after the show and so has no mark.
    EXPECT_EQ(journal, (std::vector<std::string>{"a@1 x=0", "b@30 x=0", "c@30 x=0 hidden", "d@60 x=60"}));
    EXPECT_TRUE(node->isVisible());
}

TEST_F(SequenceTest, NullPartsAreSkippedAndAnEmptySequenceEndsOnItsFirstStep) {
    Node* node = addNode();
    auto* sequence = Sequence::create({nullptr, MoveBy::create(0.5f, {10, 0}), nullptr});
    EXPECT_TRUE(logged("Sequence::create: action 0 is null"));
    // Null entries add neither a part nor any time, but the log names them by their index in the
    // list that was passed in.
    EXPECT_EQ(sequence->getActionCount(), 1u);
    EXPECT_FLOAT_EQ(sequence->getDuration(), 0.5f);

    auto* empty = Sequence::create(std::vector<engine::FiniteTimeAction*>{});
    node->runAction(empty);
    frames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(SequenceTest, ReverseRunsThePartsBackwardsAndLeavesOutThoseWithoutAReverse) {
    Node* node = addNode({30, 30});
    auto* forth = Sequence::create(
        {MoveBy::create(0.5f, {30, 0}), engine::MoveTo::create(0.1f, {0, 0}), MoveBy::create(0.5f, {0, 30})});
    engine::Sequence* back = forth->reverse();
    EXPECT_TRUE(logged("Sequence::reverse: part 1 has no reverse"));
    ASSERT_EQ(back->getActionCount(), 2u);
    // From (30, 30) the last move is undone first, giving (30, 0) after 30 frames. Without the
    // change of order it would be (0, 30). The dropped part takes no time, so the second half
    // starts right away.
    node->runAction(back);
    frames(30);
    EXPECT_TRUE(node->getPosition().fuzzyEquals({30, 0}, 1e-3f));
    frames(30);
    EXPECT_TRUE(node->getPosition().fuzzyEquals({0, 0}, 1e-3f));
}

}  // namespace
