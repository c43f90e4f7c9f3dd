// Progress of the property actions (move, fade, scale, rotate) frame by frame.

#include "engine/action/FadeIn.h"
#include "engine/action/FadeOut.h"
#include "engine/action/FadeTo.h"
#include "engine/action/MoveBy.h"
#include "engine/action/MoveTo.h"
#include "engine/action/RotateBy.h"
#include "engine/action/RotateTo.h"
#include "engine/action/ScaleBy.h"
#include "engine/action/ScaleTo.h"
#include "engine/action/Sequence.h"
#include "tests/engine/action/ActionTestScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace {

using action_test::ActionSceneTest;
using engine::Action;
using engine::Node;
using engine::Vec2;

// One row of the table below. prepare sets the start value on a new node before make builds the
// action, and read picks out the one property the row checks, so one loop can drive actions of
// different types.
struct ProgressCase {
    const char* name;
    std::function<void(Node*)> prepare;
    std::function<Action*()> make;
    std::function<float(const Node*)> read;
    // (frames stepped since the start, expected value); frames in rising order.
    std::vector<std::pair<int, float>> expected;
};

// Widens the opacity to float so that the fade rows fit the same read signature and comparison as
// the positions, scales and angles.
float opacityOf(const Node* node) { return static_cast<float>(node->getOpacity()); }

class IntervalActionsTest : public ActionSceneTest {};

// The expected values follow start + change * frame / frames. For the fades the result is then
// rounded: FadeIn at frame 59 gives 255 * 59 / 60 = 250.75, read as 251, and FadeOut at frame 15
// gives 191.25, read as 191.
TEST_F(IntervalActionsTest, PropertyActionsFollowTheirProgressAndLandExactlyOnTheEnd) {
    const std::vector<ProgressCase> cases = {
        {"MoveTo x",
         [](Node* n) { n->setPosition(20, 10); },
         [] {
             // x covers 80 units in 60 frames, so frame 15 reads 20 + 80 * 15 / 60 = 40. The row
             // for frame 61 checks that the node stays put once the action is over.
             return engine::MoveTo::create(1.0f, {100, 50});
         },
         [](const Node* n) { return n->getPositionX(); },
         {{1, 20.0f + 80.0f / 60.0f}, {15, 40}, {30, 60}, {60, 100}, {61, 100}}},
        {"MoveTo y",
         [](Node* n) { n->setPosition(20, 10); },
         [] {
             // The same move seen on the other axis: y covers 40 units, so frame 30 reads 10 + 20
             // = 30.
             return engine::MoveTo::create(1.0f, {100, 50});
         },
         [](const Node* n) { return n->getPositionY(); },
         {{30, 30}, {60, 50}}},
        {"MoveBy",
         [](Node* n) { n->setPosition(10, 0); },
         [] {
             // The offset counts from the node's own position, not from the origin: 10 - 15 = -5
             // halfway and 10 - 30 = -20 at frame 30. Frame 40 lies past the end and must still
             // read -20.
             return engine::MoveBy::create(0.5f, {-30, 0});
         },
         [](const Node* n) { return n->getPositionX(); },
         {{15, -5}, {30, -20}, {40, -20}}},
        // Opacity rounds to the nearest step: 127.5 shows as 128.
        {"FadeIn",
         [](Node* n) { n->setOpacity(0); },
         [] { return engine::FadeIn::create(1.0f); },
         opacityOf,
         {{30, 128}, {59, 251}, {60, 255}}},
        {"FadeOut",
         [](Node* n) { n->setOpacity(255); },
         [] { return engine::FadeOut::create(1.0f); },
         opacityOf,
         {{15, 191}, {60, 0}}},
        {"FadeOut from half",
         [](Node* n) { n->setOpacity(100); },
         [] { return engine::FadeOut::create(1.0f); },
         opacityOf,
         {{30, 50}, {60, 0}}},
        {"FadeTo",
         [](Node* n) { n->setOpacity(200); },
         [] { return engine::FadeTo::create(0.5f, 100); },
         opacityOf,
         {{15, 150}, {30, 100}}},
        {"ScaleTo",
         [](Node* n) { n->setScale(1.0f); },
         [] { return engine::ScaleTo::create(1.0f, 3.0f); },
         [](const Node* n) { return n->getScaleX(); },
         {{30, 2}, {60, 3}}},
        {"ScaleTo per axis",
         [](Node* n) { n->setScale(1.0f); },
         [] { return engine::ScaleTo::create(1.0f, 3.0f, 0.5f); },
         [](const Node* n) { return n->getScaleY(); },
         {{30, 0.75f}, {60, 0.5f}}},
        {"ScaleBy",
         [](Node* n) { n->setScale(2.0f); },
         [] { return engine::ScaleBy::create(1.0f, 0.5f); },
         [](const Node* n) { return n->getScaleX(); },
         {{30, 1.5f}, {60, 1}}},
        // The short way: 350 -> 10 turns 20 degrees forwards.
        {"RotateTo forwards over 360",
         [](Node* n) { n->setRotation(350); },
         [] { return engine::RotateTo::create(1.0f, 10.0f); },
         [](const Node* n) { return n->getRotation(); },
         {{30, 360}, {60, 10}}},
        // 0 -> 270 turns 90 degrees back, and reads 270 at the end.
        {"RotateTo backwards",
         [](Node* n) { n->setRotation(0); },
         [] { return engine::RotateTo::create(1.0f, 270.0f); },
         [](const Node* n) { return n->getRotation(); },
         {{30, -45}, {59, -90.0f * 59 / 60}, {60, 270}}},
        {"RotateBy",
         [](Node* n) { n->setRotation(0); },
         [] { return engine::RotateBy::create(2.0f, 720.0f); },
         [](const Node* n) { return n->getRotation(); },
         {{60, 360}, {120, 720}}},
    };
    for (const ProgressCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = addNode();
        c.prepare(node);
        // prepare has to come first, because the expected values are measured from the start value
        // it sets.
        node->runAction(c.make());
        int stepped = 0;
        for (const auto& [frame, value] : c.expected) {
            // The table counts frames from the start while frames() takes a number of further
            // steps, so only the difference is stepped: from 15 to 30 that is 15 more.
            frames(frame - stepped);
            stepped = frame;
            EXPECT_NEAR(c.read(node), value, 1e-3f) << "after frame " << frame;
        }
        node->removeFromParent();
    }
}

// Adding up sixty float steps of a sixtieth need not give exactly one second. The end is therefore
// pinned from both sides: still running after frame 59, gone after frame 60.
TEST_F(IntervalActionsTest, AOneSecondActionEndsOnTheSixtiethFrameOfASixtiethOfASecond) {
    Node* node = addNode();
    node->runAction(engine::MoveBy::create(1.0f, {60, 0}));
    frames(59);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_NEAR(node->getPositionX(), 59.0f, 1e-3f);
    frames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // The last step must put the node on the end value itself, so this check is tighter than the
    // 1e-3 allowed on the way.
    EXPECT_FLOAT_EQ(node->getPositionX(), 60.0f);
}

TEST_F(IntervalActionsTest, NegativeOrNonFiniteDurationsCountAsZeroAndEndOnTheFirstStep) {
    const std::vector<std::pair<const char*, std::function<Action*()>>> cases = {
        {"MoveTo::create",
         [] {
             return engine::MoveTo::create(-1.0f, {40, 0});
         }},
        {"MoveBy::create",
         [] {
             return engine::MoveBy::create(-0.5f, {40, 0});
         }},
        {"ScaleTo::create",
         [] { return engine::ScaleTo::create(std::numeric_limits<float>::quiet_NaN(), 1.0f); }},
        {"RotateBy::create",
         [] { return engine::RotateBy::create(std::numeric_limits<float>::infinity(), 5.0f); }},
    };
    for (const auto& [factory, make] : cases) {
        SCOPED_TRACE(factory);
        // Emptied for each case, so that the log check below can only be met by a line from this
        // factory call.
        logs_.clear();
        Node* node = addNode();
        // The table stores plain Action pointers, but the duration is read through
        // FiniteTimeAction. The cast is unchecked, so a row added here must build an action of
        // that type.
        auto* action = static_cast<engine::FiniteTimeAction*>(make());
        EXPECT_EQ(action->getDuration(), 0.0f);
        EXPECT_TRUE(logged(factory));
        node->runAction(action);
        frames(1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        node->removeFromParent();
    }
    // A zero duration does not mean the move is skipped: one step still carries the node all the
    // way to the target.
    Node* node = addNode();
    node->runAction(engine::MoveTo::create(-1.0f, {40, 0}));
    frames(1);
    EXPECT_EQ(node->getPosition(), Vec2(40, 0));
}

TEST_F(IntervalActionsTest, ReversesUndoTheByActionsAndToActionsHaveNone) {
    Node* node = addNode({5, 5});
    node->setScale(2.0f);
    auto* moveBy = engine::MoveBy::create(0.5f, {30, -10});
    auto* scaleBy = engine::ScaleBy::create(0.5f, 4.0f);
    auto* rotateBy = engine::RotateBy::create(0.5f, 45.0f);
    // The three sequences share one node without disturbing each other, since each changes a
    // different property. In each, the action takes the first 30 frames and its reverse the next
    // 30.
    node->runAction(engine::Sequence::createWithTwoActions(moveBy, moveBy->reverse()));
    node->runAction(engine::Sequence::createWithTwoActions(scaleBy, scaleBy->reverse()));
    node->runAction(engine::Sequence::createWithTwoActions(rotateBy, rotateBy->reverse()));
    frames(30);
    // Position and scale at the turning point: (5 + 30, 5 - 10) = (35, -5), and a scale of 2 * 4 =
    // 8.
    EXPECT_TRUE(node->getPosition().fuzzyEquals({35, -5}, 1e-4f));
    EXPECT_NEAR(node->getScale(), 8.0f, 1e-5f);
    frames(30);
    EXPECT_TRUE(node->getPosition().fuzzyEquals({5, 5}, 1e-4f));
    // The reverse of a scale by 4 is a scale by a quarter, so 8 returns to 2. Undoing it by
    // subtraction would not fit an action that multiplies.
    EXPECT_NEAR(node->getScale(), 2.0f, 1e-5f);
    EXPECT_NEAR(node->getRotation(), 0.0f, 1e-4f);
    EXPECT_EQ(engine::FadeIn::create(1)->reverse()->getDuration(), 1.0f);
    EXPECT_NE(dynamic_cast<engine::FadeOut*>(engine::FadeIn::create(1)->reverse()), nullptr);

    // A To action knows its target but not where a node will start, so there is nothing to build a
    // reverse from and the answer is null. Callers have to check for that.
    EXPECT_EQ(engine::MoveTo::create(1, {})->reverse(), nullptr);
    EXPECT_EQ(engine::FadeTo::create(1, 9)->reverse(), nullptr);
    EXPECT_EQ(engine::ScaleTo::create(1, 2)->reverse(), nullptr);
    EXPECT_EQ(engine::RotateTo::create(1, 2)->reverse(), nullptr);
    // Scaling by 0 loses the old scale, and its inverse would be a division by zero, so this By
    // action has no reverse either.
    EXPECT_EQ(engine::ScaleBy::create(1, 0)->reverse(), nullptr);
    EXPECT_TRUE(logged("MoveTo::reverse"));
}

}  // namespace
