/*
 * Feeds samples to the accelerometer and checks what reaches a listener on the director's event
 * dispatcher. A sample passes through only while the device is enabled. The device is a shared
 * instance, so its switch and interval are restored before and after a test, and the director is
 * reset to drop the listener.
 */
#include "engine/event/Accelerometer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/event/EventAcceleration.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerAcceleration.h"

namespace {

using engine::Acceleration;
using engine::Accelerometer;
using engine::Director;

class AccelerometerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first, because the listener must go to the dispatcher of the new
        // director.
        Director::resetInstance();
        device().setEnabled(false);
        device().setInterval(Accelerometer::DEFAULT_INTERVAL);
        // Samples are copied into the vector, so they can be read after the dispatch has ended.
        auto* listener = engine::EventListenerAcceleration::create(
            [this](Acceleration* sample, engine::Event*) { samples_.push_back(*sample); });
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }
    void TearDown() override {
        // The sink set by the interval test refers to a local vector that is gone by now, so it is
        // removed before anything else can log.
        engine::setLogSink({});
        device().setEnabled(false);
        device().setInterval(Accelerometer::DEFAULT_INTERVAL);
        Director::resetInstance();
        engine::AutoreleasePool::current().clear();
    }
    static Accelerometer& device() { return *Accelerometer::getInstance(); }

    std::vector<Acceleration> samples_;
};

TEST_F(AccelerometerTest, SamplesAreDispatchedOnlyWhileEnabled) {
    device().feed(0.1, 0.2, 0.3, 1.0);
    device().setEnabled(true);
    device().feed(-0.25, 0.5, -1.0, 2.5);
    device().setEnabled(false);
    // Samples fed before enabling and after disabling are dropped, not queued, which leaves just
    // the middle one.
    device().feed(0.9, 0.9, 0.9, 3.0);

    ASSERT_EQ(samples_.size(), 1u);
    EXPECT_DOUBLE_EQ(samples_[0].x, -0.25);
    EXPECT_DOUBLE_EQ(samples_[0].y, 0.5);
    EXPECT_DOUBLE_EQ(samples_[0].z, -1.0);
    EXPECT_DOUBLE_EQ(samples_[0].timestamp, 2.5);
}

TEST_F(AccelerometerTest, IntervalDefaultsToASixtiethAndRefusesBadValues) {
    std::vector<std::string> lines;
    engine::setLogSink([&lines](std::string_view line) { lines.emplace_back(line); });
    EXPECT_DOUBLE_EQ(device().getInterval(), 1.0 / 60.0);
    device().setInterval(0.1);
    EXPECT_DOUBLE_EQ(device().getInterval(), 0.1);
    // Not-a-number keeps the previous 0.1, while a negative value is raised to 0. Each logs one
    // line.
    device().setInterval(std::nan(""));
    EXPECT_DOUBLE_EQ(device().getInterval(), 0.1);
    device().setInterval(-2.0);
    EXPECT_DOUBLE_EQ(device().getInterval(), 0.0);
    EXPECT_EQ(lines.size(), 2u);
}

}  // namespace
