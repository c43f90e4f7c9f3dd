/*
 * Runs several actions side by side as one and checks that the whole lasts as long as its longest
 * part, while shorter parts finish early and then leave the node alone. The reverse is aligned at
 * the end instead of the start: a shorter part waits first, so that the motion is mirrored in
 * time.
 */
#include "engine/action/CallFunc.h"
#include "engine/action/FadeOut.h"
#include "engine/action/MoveBy.h"
#include "engine/action/RotateBy.h"
#include "engine/action/Spawn.h"
#include "tests/engine/action/ActionTestScene.h"

#include <gtest/gtest.h>

namespace {

using action_test::ActionSceneTest;
using engine::Node;
using engine::Spawn;

class SpawnTest : public ActionSceneTest {};

TEST_F(SpawnTest, PartsRunTogetherAndTheSpawnEndsWithItsLongestPart) {
    Node* node = addNode();
    int calls = 0;
    auto* spawn = Spawn::create({engine::MoveBy::create(1.0f, {60, 0}), engine::FadeOut::create(0.5f),
                                 engine::CallFunc::create([&calls] { ++calls; })});
    EXPECT_FLOAT_EQ(spawn->getDuration(), 1.0f);
    node->runAction(spawn);
    frames(1);
    EXPECT_EQ(calls, 1);
    frames(14);
    EXPECT_NEAR(node->getPositionX(), 15.0f, 1e-3f);
    // The fade lasts 30 frames, so frame 15 is its middle: 127.5, rounded to 128.
    EXPECT_EQ(node->getOpacity(), 128);
    frames(15);
    EXPECT_EQ(node->getOpacity(), 0);
    node->setOpacity(77);  // the fade has ended and no longer sets it
    frames(29);
    EXPECT_EQ(node->getOpacity(), 77);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60.0f);
    // The instant part ran in the first frame and must not run again while the longer parts go on.
    EXPECT_EQ(calls, 1);
}

TEST_F(SpawnTest, ReverseDelaysTheShorterPartsSoThatAllEndTogether) {
    Node* node = addNode({60, 0});
    node->setRotation(90.0f);
    auto* forth =
        Spawn::create({engine::MoveBy::create(1.0f, {60, 0}), engine::RotateBy::create(0.5f, 90.0f)});
    // Forwards, the turn would fill the first half second and the move a full one. Backwards, the
    // turn therefore waits 30 frames, still reading 90 at frame 30, and then takes 3 degrees per
    // frame: 45 at frame 45 and 0 at frame 60.
    node->runAction(forth->reverse());
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 30.0f, 1e-3f);
    EXPECT_FLOAT_EQ(node->getRotation(), 90.0f);
    frames(15);
    EXPECT_NEAR(node->getRotation(), 45.0f, 1e-3f);
    frames(15);
    EXPECT_NEAR(node->getPositionX(), 0.0f, 1e-3f);
    EXPECT_NEAR(node->getRotation(), 0.0f, 1e-3f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

}  // namespace
