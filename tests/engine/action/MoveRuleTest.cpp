// What a move does when code sets the position while it runs: MoveBy adds to
// code's motion, MoveTo wins each frame.

#include "engine/action/MoveBy.h"
#include "engine/action/MoveTo.h"
#include "tests/engine/action/ActionTestScene.h"

#include <gtest/gtest.h>

namespace {

using action_test::ActionSceneTest;
using engine::Node;
using engine::Vec2;

class MoveRuleTest : public ActionSceneTest {};

// At frame 30 the move has added 50. Code then shifts the node to (55, 20), and the remaining 50
// is added on top of that, which ends at 105 instead of 100.
TEST_F(MoveRuleTest, MoveByCarriesAPositionSetByCodeIntoItsPath) {
    Node* node = addNode({0, 0});
    node->runAction(engine::MoveBy::create(1.0f, {100, 0}));
    frames(30);
    ASSERT_TRUE(node->getPosition().fuzzyEquals({50, 0}, 1e-3f));
    node->setPosition(node->getPositionX() + 5.0f, 20.0f);
    frames(1);
    EXPECT_TRUE(node->getPosition().fuzzyEquals({55.0f + 100.0f / 60.0f, 20}, 1e-3f));
    frames(29);
    EXPECT_TRUE(node->getPosition().fuzzyEquals({105, 20}, 1e-3f));
}

// After 30 frames both have added 50 on their own axis, giving (60, 60). The shorter one then
// ends, so y holds at 60 while x goes on to 110.
TEST_F(MoveRuleTest, TwoMoveBysOnOneNodeAddTheirOffsets) {
    Node* node = addNode({10, 10});
    node->runAction(engine::MoveBy::create(1.0f, {100, 0}));
    node->runAction(engine::MoveBy::create(0.5f, {0, 50}));
    frames(30);
    EXPECT_TRUE(node->getPosition().fuzzyEquals({60, 60}, 1e-3f));
    frames(30);
    EXPECT_TRUE(node->getPosition().fuzzyEquals({110, 60}, 1e-3f));
}

// The path runs from the start to the target regardless of the node's current position, so frame
// 31 reads 100 * 31 / 60 = 51.67 and puts y back to 0.
TEST_F(MoveRuleTest, MoveToOverridesAPositionSetByCodeOnItsNextStep) {
    Node* node = addNode({0, 0});
    node->runAction(engine::MoveTo::create(1.0f, {100, 0}));
    frames(30);
    node->setPosition(0, 40);
    // Until the next step runs, the position set by code stands.
    EXPECT_EQ(node->getPosition(), Vec2(0, 40));
    frames(1);
    EXPECT_TRUE(node->getPosition().fuzzyEquals({100.0f * 31 / 60, 0}, 1e-3f));
    frames(29);
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
}

}  // namespace
