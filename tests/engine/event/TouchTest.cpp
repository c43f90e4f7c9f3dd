/*
 * Feeds one touch several reports and checks that its start stays at the first report while its
 * previous and current locations move on.
 */
#include "engine/event/Touch.h"

#include <gtest/gtest.h>

namespace {

using engine::Touch;
using engine::Vec2;

TEST(TouchTest, StartStaysWhilePreviousFollowsTheLastReport) {
    auto* touch = new Touch();
    touch->setTouchInfo(4, 10.0f, 20.0f);
    EXPECT_EQ(touch->getId(), 4);
    EXPECT_EQ(touch->getPreviousLocation(), Vec2(10.0f, 20.0f));
    EXPECT_EQ(touch->getDelta(), Vec2::ZERO);

    touch->setTouchInfo(4, 15.0f, 18.0f);
    // The delta is current minus previous, (25 - 15, 10 - 18) = (10, -8), and not the distance
    // from the start.
    touch->setTouchInfo(4, 25.0f, 10.0f);
    EXPECT_EQ(touch->getStartLocation(), Vec2(10.0f, 20.0f));
    EXPECT_EQ(touch->getPreviousLocation(), Vec2(15.0f, 18.0f));
    EXPECT_EQ(touch->getLocation(), Vec2(25.0f, 10.0f));
    EXPECT_EQ(touch->getDelta(), Vec2(10.0f, -8.0f));
    touch->release();
}

}  // namespace
