/*
 * Checks that a DrawNode turns draw calls into a list of primitives, in call order, and that a
 * call with bad input adds nothing and writes one log line. The tests read the list back through
 * getPrimitives, so nothing has to be rendered. The fixture resets the director before each test
 * and clears the autorelease pool after it, so that no state carries over.
 */
#include "engine/core/DrawNode.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

namespace {

using engine::Color4F;
using engine::DrawNode;
using engine::Vec2;
using Kind = engine::DrawNode::Primitive::Kind;

using testsupport::LogCapture;

class DrawNodeTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Director::resetInstance(); }
    void TearDown() override { engine::AutoreleasePool::current().clear(); }
};

TEST_F(DrawNodeTest, RecordsPrimitivesInOrder) {
    DrawNode* node = DrawNode::create();
    const Vec2 screen[] = {{0, 0}, {1280, 0}, {1280, 720}, {0, 720}};
    const Color4F dim{0, 0, 0, 0.6f};
    const Color4F clearGrey{0.2f, 0.2f, 0.2f, 0};
    node->drawPolygon(screen, 4, dim, 3, clearGrey);
    node->drawSolidRect({10, 20}, {30, 50}, Color4F{1, 0, 0, 1});
    node->drawRect({1, 2}, {3, 4}, Color4F{0, 1, 0, 1});
    node->drawDot({5, 6}, 7, Color4F{0, 0, 1, 1});
    node->drawLine({0, 0}, {8, 9}, Color4F{1, 1, 0, 1}, 2);

    const auto& drawn = node->getPrimitives();
    ASSERT_EQ(drawn.size(), 5u);

    EXPECT_EQ(drawn[0].kind, Kind::Polygon);
    EXPECT_EQ(drawn[0].points, std::vector<Vec2>(std::begin(screen), std::end(screen)));
    EXPECT_EQ(drawn[0].color, dim);
    // The border width is kept as given even though the border colour has an alpha of 0.
    EXPECT_FLOAT_EQ(drawn[0].borderWidth, 3.0f);
    EXPECT_EQ(drawn[0].borderColor, clearGrey);

    EXPECT_EQ(drawn[1].kind, Kind::Polygon);
    // A rectangle is given by two opposite corners and stored as a four-point polygon, going round
    // from the first corner: (10,20), (30,20), (30,50), (10,50).
    EXPECT_EQ(drawn[1].points, (std::vector<Vec2>{{10, 20}, {30, 20}, {30, 50}, {10, 50}}));
    EXPECT_EQ(drawn[1].color, (Color4F{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(drawn[1].borderWidth, 0.0f);

    // An outline: nothing filled, the colour on the border.
    EXPECT_EQ(drawn[2].points, (std::vector<Vec2>{{1, 2}, {3, 2}, {3, 4}, {1, 4}}));
    EXPECT_FLOAT_EQ(drawn[2].color.a, 0.0f);
    EXPECT_FLOAT_EQ(drawn[2].borderWidth, 1.0f);
    EXPECT_EQ(drawn[2].borderColor, (Color4F{0, 1, 0, 1}));

    EXPECT_EQ(drawn[3].kind, Kind::Dot);
    EXPECT_EQ(drawn[3].points, std::vector<Vec2>{Vec2(5, 6)});
    EXPECT_FLOAT_EQ(drawn[3].radius, 7.0f);

    EXPECT_EQ(drawn[4].kind, Kind::Line);
    EXPECT_EQ(drawn[4].points, (std::vector<Vec2>{{0, 0}, {8, 9}}));
    EXPECT_FLOAT_EQ(drawn[4].lineWidth, 2.0f);

    node->clear();
    EXPECT_TRUE(node->getPrimitives().empty());
}

TEST_F(DrawNodeTest, RefusesBadInputWithOneLogLine) {
    const Vec2 triangle[] = {{0, 0}, {1, 0}, {0, 1}};
    // Just one coordinate of the middle corner is NaN, so checking the first point is not enough,
    // and one bad corner refuses the whole polygon.
    const Vec2 notANumber[] = {{0, 0}, {std::nanf(""), 0}, {0, 1}};
    const Color4F c;
    // Each entry makes a single bad call. NaN needs a case beside the negative values because it
    // compares false with everything, so a test for less than zero lets it through. A negative
    // count must be refused before it serves as a size, where it would turn into a huge unsigned
    // number.
    const struct {
        const char* what;
        std::function<void(DrawNode*)> draw;
    } cases[] = {
        {"null points", [&](DrawNode* n) { n->drawPolygon(nullptr, 3, c, 1, c); }},
        {"two points", [&](DrawNode* n) { n->drawPolygon(triangle, 2, c, 1, c); }},
        {"negative count", [&](DrawNode* n) { n->drawPolygon(triangle, -5, c, 1, c); }},
        {"empty vector", [&](DrawNode* n) { n->drawPolygon(std::vector<Vec2>{}, c, 1, c); }},
        {"negative border", [&](DrawNode* n) { n->drawPolygon(triangle, 3, c, -1, c); }},
        {"NaN border", [&](DrawNode* n) { n->drawPolygon(triangle, 3, c, std::nanf(""), c); }},
        {"NaN corner", [&](DrawNode* n) { n->drawPolygon(notANumber, 3, c, 1, c); }},
        {"negative radius",
         [&](DrawNode* n) {
             n->drawDot({0, 0}, -1, c);
         }},
        {"infinite line end",
         [&](DrawNode* n) {
             n->drawLine({0, 0}, {INFINITY, 0}, c);
         }},
        {"negative line width",
         [&](DrawNode* n) {
             n->drawLine({0, 0}, {1, 1}, c, -2);
         }},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.what);
        // A new capture and a new node for each case, so the counts below belong to that case
        // alone.
        LogCapture log;
        DrawNode* node = DrawNode::create();
        bad.draw(node);
        EXPECT_TRUE(node->getPrimitives().empty());
        // Asserted rather than expected, since the next line reads the first entry.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("nothing drawn"), std::string::npos);
    }
}

}  // namespace
