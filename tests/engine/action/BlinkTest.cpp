/*
 * Samples a node's visibility on chosen frames while it blinks. Each period hides it first and
 * shows it second, whatever it was before, and the starting visibility returns at the end. Blinks
 * inside a sequence, under an endless repeat and with a count of zero are covered too.
 */
#include "engine/action/Blink.h"
#include "engine/action/CallFunc.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/Sequence.h"
#include "tests/engine/action/ActionTestScene.h"

#include <gtest/gtest.h>

namespace {

using action_test::ActionSceneTest;
using engine::Blink;
using engine::Node;
using engine::Sequence;

class BlinkTest : public ActionSceneTest {};

TEST_F(BlinkTest, EachPeriodHidesThenShowsAndTheEndRestoresTheVisibility) {
    for (bool visibleAtStart : {true, false}) {
        SCOPED_TRACE(visibleAtStart ? "visible at start" : "hidden at start");
        Node* node = addNode();
        node->setVisible(visibleAtStart);
        node->runAction(Blink::create(1.0f, 2));
        // Two periods of 30 frames: hidden for the first 15 of each.
        const struct {
            int frame;
            bool visible;
        } table[] = {{1, false}, {10, false}, {20, true}, {29, true}, {40, false}, {50, true}};
        int stepped = 0;
        for (const auto& row : table) {
            // Rows hold absolute frames, so only the difference is stepped: from 1 to 10 is 9
            // frames.
            frames(row.frame - stepped);
            stepped = row.frame;
            EXPECT_EQ(node->isVisible(), row.visible) << "frame " << row.frame;
        }
        frames(60 - stepped);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        // The last phase shows the node, so the hidden start proves that the end restores rather
        // than keeps that phase.
        EXPECT_EQ(node->isVisible(), visibleAtStart);
        node->removeFromParent();
    }
}

TEST_F(BlinkTest, ABlinkInsideASequenceRestoresBeforeTheNextPartAndLoopsKeepBlinking) {
    Node* node = addNode();
    bool visibleAfterBlink = false;
    node->runAction(Sequence::create(
        {Blink::create(0.5f, 3), engine::CallFunc::create([&] { visibleAfterBlink = node->isVisible(); })}));
    frames(30);
    EXPECT_TRUE(visibleAfterBlink);

    // The cursor of a text field: blinking for ever, five times in 2 s.
    Node* cursor = addNode();
    cursor->runAction(engine::RepeatForever::create(Blink::create(2.0f, 5)));
    int hiddenFrames = 0;
    for (int i = 0; i < 1200; ++i) {
        frames(1);
        hiddenFrames += cursor->isVisible() ? 0 : 1;
    }
    // 1200 frames are 20 s, or ten runs of five blinks. A blink takes 24 frames and hides for 12,
    // so 50 × 12 = 600; the margin allows for frames on the edges.
    EXPECT_NEAR(hiddenFrames, 600, 10);
    EXPECT_TRUE(logs_.empty());
}

TEST_F(BlinkTest, NoBlinksLogsAndLeavesTheNodeAlone) {
    Node* node = addNode();
    // The node has to stay visible throughout, and the action still has to be over after its 30
    // frames.
    node->runAction(Blink::create(0.5f, 0));
    EXPECT_TRUE(logged("Blink::create: 0 blinks"));
    for (int i = 0; i < 30; ++i) {
        frames(1);
        EXPECT_TRUE(node->isVisible());
    }
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

}  // namespace
