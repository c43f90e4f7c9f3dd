/*
 * Checks the order of concatenation, the inverse and the mapping of rectangles with small matrices
 * worked out by hand.
 */
#include "engine/base/AffineTransform.h"

#include <gtest/gtest.h>

namespace {

using engine::AffineTransform;
using engine::Vec2;

TEST(AffineTransformTest, ConcatAppliesThisFirstThenOther) {
    AffineTransform scale{2, 0, 0, 2, 0, 0};
    AffineTransform shift{1, 0, 0, 1, 10, 5};
    // Scaling first gives (2, 2), then the shift gives (12, 7). The other order would give (22,
    // 12).
    Vec2 p = scale.concat(shift).apply(Vec2(1, 1));
    EXPECT_FLOAT_EQ(p.x, 12.0f);
    EXPECT_FLOAT_EQ(p.y, 7.0f);
}

TEST(AffineTransformTest, InvertUndoesAndSingularGivesIdentity) {
    AffineTransform t{0, -2, 3, 0, 7, -4};
    Vec2 p = t.invert().apply(t.apply(Vec2(5, 9)));
    EXPECT_NEAR(p.x, 5.0f, 1e-4f);
    EXPECT_NEAR(p.y, 9.0f, 1e-4f);
    AffineTransform singular{0, 0, 0, 0, 1, 1};
    EXPECT_FLOAT_EQ(singular.invert().a, 1.0f);
}

TEST(AffineTransformTest, RectMapsToTheBoundingBoxOfItsCorners) {
    // Maps (x, y) to (-y, x), so corner (4, 2) lands on (-2, 4).
    AffineTransform rotate90{0, 1, -1, 0, 0, 0};
    engine::Rect r = rotate90.apply(engine::Rect(0, 0, 4, 2));
    EXPECT_FLOAT_EQ(r.origin.x, -2.0f);
    EXPECT_FLOAT_EQ(r.size.width, 2.0f);
    EXPECT_FLOAT_EQ(r.size.height, 4.0f);
}

}  // namespace
