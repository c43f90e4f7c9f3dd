/*
 * Checks which world points hit a widget and when a widget counts as visible through its chain of
 * parents. Widgets are autoreleased and parents hold their children, so TearDown clears the pool
 * to destroy the trees before it resets the director.
 */
#include "engine/app/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/ui/Widget.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using engine::Vec2;
using engine::Widget;

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Director::resetInstance(); }
    void TearDown() override {
        engine::AutoreleasePool::current().clear();
        engine::Director::resetInstance();
    }
};

struct HitCase {
    const char* name;
    Vec2 world;
    bool hit;
};

TEST_F(WidgetTest, HitTestUsesTheContentRectangleInTheWidgetsOwnSpace) {
    // A parent moved and scaled by 2, and a centred widget of 40 x 20 at
    // (50, 30) inside it: its rectangle in world space is x 160..240,
    // y 90..130.
    Widget* parent = Widget::create();
    // World position is the parent's position plus 2 times the local one: the centre (50, 30)
    // lands on 100 + 100 = 200 and 50 + 60 = 110. The rectangle's edges count as hits. Without the
    // scale it would start at (130, 70), which the last row uses as a miss.
    parent->setPosition(100, 50);
    parent->setScale(2.0f);
    Widget* widget = Widget::create();
    widget->setContentSize({40, 20});
    widget->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    widget->setPosition(50, 30);
    parent->addChild(widget);

    // clang-format off
    const HitCase cases[] = {
        {"centre", {200, 110}, true},
        {"bottom-left corner", {160, 90}, true},
        {"top-right corner", {240, 130}, true},
        {"left of it", {159, 110}, false},
        {"above it", {200, 131}, false},
        {"where the unscaled rectangle would be", {130, 70}, false},
    };
    // clang-format on
    for (const HitCase& c : cases) {
        EXPECT_EQ(widget->hitTest(c.world), c.hit) << c.name;
    }
}

TEST_F(WidgetTest, AWidgetWithNoAreaIsHitByNothing) {
    Widget* empty = Widget::create();
    // The point lies exactly on the empty widget, so inclusive edges alone would make it a hit.
    EXPECT_FALSE(empty->hitTest({0, 0}));

    Widget* flat = Widget::create();
    flat->setContentSize({10, 10});
    // A zero scale leaves a transform that cannot be inverted, so the hit test has to notice this
    // before it maps the point back.
    flat->setScaleX(0.0f);
    std::string logged;
    engine::LogSink previous = engine::setLogSink([&](std::string_view line) { logged += line; });
    EXPECT_FALSE(flat->hitTest({0, 5}));
    // The sink refers to the local string, so it must be replaced before the test returns.
    engine::setLogSink(previous);
    EXPECT_EQ(logged, "") << "a flat widget is an ordinary miss, not an error";
}

TEST_F(WidgetTest, VisibleWithAncestorsNeedsEveryAncestorShown) {
    Widget* root = Widget::create();
    Widget* middle = Widget::create();
    Widget* leaf = Widget::create();
    root->addChild(middle);
    middle->addChild(leaf);
    EXPECT_TRUE(leaf->isVisibleWithAncestors());

    root->setVisible(false);
    EXPECT_FALSE(leaf->isVisibleWithAncestors());
    // Hiding an ancestor leaves the leaf's own flag untouched.
    EXPECT_TRUE(leaf->isVisible());
    root->setVisible(true);
    leaf->setVisible(false);
    EXPECT_FALSE(leaf->isVisibleWithAncestors());
    EXPECT_TRUE(middle->isVisibleWithAncestors());
}

}  // namespace
