// The rule that turns an accelerometer sample into a pose: 5 x the sample's
// x beyond 1.0 on either side is a lean, the limit itself still level, and a
// sample that is no number reads as level.

#include "activities/motion/TiltLoop.h"
#include "engine/event/EventAcceleration.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(TiltLoopTest, DirectionForSamples) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double x;
        int pose;
    };
    const Case cases[] = {
        {0.0, TiltLoop::TILT_LEVEL},    {0.2, TiltLoop::TILT_LEVEL},    {-0.2, TiltLoop::TILT_LEVEL},
        {0.2001, TiltLoop::TILT_RIGHT}, {-0.2001, TiltLoop::TILT_LEFT}, {1.0, TiltLoop::TILT_RIGHT},
        {-1.0, TiltLoop::TILT_LEFT},    {inf, TiltLoop::TILT_RIGHT},    {-inf, TiltLoop::TILT_LEFT},
        {1e308, TiltLoop::TILT_RIGHT},  {-1e308, TiltLoop::TILT_LEFT},  {nan, TiltLoop::TILT_LEVEL},
        {5e-324, TiltLoop::TILT_LEVEL},
    };
    for (const Case& c : cases) {
        engine::Acceleration sample;
        sample.x = c.x;
        // Only x counts: the other axes may hold anything.
        sample.y = nan;
        sample.z = -inf;
        EXPECT_EQ(TiltLoop::directionFor(&sample), c.pose) << "x = " << c.x;
    }
    EXPECT_EQ(TiltLoop::directionFor(nullptr), TiltLoop::TILT_LEVEL);
}

}  // namespace
