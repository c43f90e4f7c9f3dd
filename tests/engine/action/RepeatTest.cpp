// Repeat and RepeatForever: restarts, exact timing across runs, no drift.

#include "engine/action/CallFunc.h"
#include "engine/action/FadeIn.h"
#include "engine/action/FadeOut.h"
#include "engine/action/MoveBy.h"
#include "engine/action/Repeat.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/ScaleTo.h"
#include "engine/action/Sequence.h"
#include "tests/engine/action/ActionTestScene.h"

#include <gtest/gtest.h>

namespace {

using action_test::ActionSceneTest;
using engine::MoveBy;
using engine::Node;
using engine::Repeat;
using engine::RepeatForever;
using engine::Sequence;

class RepeatTest : public ActionSceneTest {};

TEST_F(RepeatTest, RepeatRunsItsActionNTimesRestartingItEachTime) {
    Node* node = addNode();
    int runs = 0;
    // The callback takes no time of its own, so it counts a run in the same frame in which the
    // move ends. At 0.25 s per run those are frames 15, 30 and 45.
    node->runAction(Repeat::create(
        Sequence::create({MoveBy::create(0.25f, {10, 0}), engine::CallFunc::create([&runs] { ++runs; })}),
        3));
    frames(15);
    EXPECT_EQ(runs, 1);
    EXPECT_NEAR(node->getPositionX(), 10.0f, 1e-3f);
    frames(15);
    EXPECT_EQ(runs, 2);
    // Frame 44, one short of the third end: the count must still be 2 and the repeat still
    // running.
    frames(14);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_NEAR(node->getPositionX(), 30.0f, 1e-3f);
}

TEST_F(RepeatTest, RepeatOfAToActionRestartsFromWhereTheNodeIsWithEachRun) {
    Node* node = addNode();
    node->setScale(1.0f);
    // Each run reads its start again: the second run starts at 3 and stays.
    node->runAction(Repeat::create(engine::ScaleTo::create(0.5f, 3.0f), 2));
    // Frame 45 is halfway through the second run. Had that run kept the first start value of 1,
    // the scale would read 2 here instead of 3.
    frames(45);
    EXPECT_FLOAT_EQ(node->getScale(), 3.0f);
}

// The two kinds of bad input differ: with no action to repeat, the factory returns null, while a
// count of 0 gives a usable action that ends on its first step without running its part.
TEST_F(RepeatTest, BadRepeatsAreRefusedOrEndAtOnce) {
    EXPECT_EQ(Repeat::create(nullptr, 3), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    Node* node = addNode();
    int runs = 0;
    node->runAction(Repeat::create(engine::CallFunc::create([&runs] { ++runs; }), 0));
    EXPECT_TRUE(logged("Repeat::create: 0 times"));
    frames(1);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(RepeatTest, RepeatForeverCarriesLeftoverTimeAcrossRunsWithoutDrift) {
    // 0.13 s is 7.8 frames: nearly every run ends inside a frame.
    Node* node = addNode();
    node->runAction(RepeatForever::create(MoveBy::create(0.13f, {7, 0})));
    frames(600);
    // The expected path is worked out in double from the same float values the actions use, so the
    // rounding of 0.13 itself is not mistaken for drift. Ten seconds make about 76.9 runs, which
    // puts x near 538.46.
    const double seconds = 600.0 * static_cast<double>(action_test::kFrame);
    const double expected = 7.0 * seconds / static_cast<double>(0.13f);
    EXPECT_NEAR(node->getPositionX(), expected, 1e-2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(RepeatTest, AfterNRunsOfAMoveByTheNodeHasMovedExactlyNOffsets) {
    Node* node = addNode({3, 4});
    int runs = 0;
    node->runAction(RepeatForever::create(Sequence::create(
        {MoveBy::create(0.25f, {1.5f, -2.0f}), engine::CallFunc::create([&runs] { ++runs; })})));
    // 1500 frames are 25 s, or 100 runs of 0.25 s, with the last one ending on the very last
    // frame. If time were lost between runs, the count would stop at 99.
    frames(1500);
    EXPECT_EQ(runs, 100);
    EXPECT_NEAR(node->getPositionX(), 3.0f + 150.0f, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 4.0f - 200.0f, 1e-3f);
}

TEST_F(RepeatTest, APulseForeverAlternatesFadesAndNeverEnds) {
    Node* node = addNode();
    node->setOpacity(0);
    node->runAction(RepeatForever::create(
        Sequence::create({engine::FadeIn::create(0.3f), engine::FadeOut::create(0.3f)})));
    // Each fade takes 18 frames and a full pulse 36, so frame 3600 is the end of the hundredth
    // pulse and reads 0 again.
    const struct {
        int frame;
        int opacity;
    } table[] = {{9, 128}, {18, 255}, {27, 128}, {36, 0}, {45, 128}, {3600, 0}};
    int stepped = 0;
    for (const auto& row : table) {
        frames(row.frame - stepped);
        stepped = row.frame;
        // The midpoints fall on 127.5, so a difference of one step is allowed for rounding either
        // way.
        EXPECT_NEAR(node->getOpacity(), row.opacity, 1) << "frame " << row.frame;
    }
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

}  // namespace
