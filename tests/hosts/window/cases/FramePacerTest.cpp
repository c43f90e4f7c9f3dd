// Frames by a clock handed in as numbers: one per frame's worth of time, and
// after a stall a short catch-up rather than a burst.

#include "hosts/desktop/window/FramePacer.h"

#include <gtest/gtest.h>

namespace {

constexpr double FRAME = 1.0 / 60.0;

TEST(FramePacerTest, OneFrameForEachFramesWorthOfTimeWhateverTheCallsCadence) {
    FramePacer pacer(FRAME);
    EXPECT_EQ(pacer.framesDue(100.0), 1) << "the first call starts the clock";
    // Polled much faster than frames: 60 frames in the next second, no more.
    int frames = 0;
    for (int ms = 1; ms <= 1000; ++ms) {
        frames += pacer.framesDue(100.0 + ms / 1000.0);
    }
    EXPECT_EQ(frames, 60);
    // Polled slower (every 2.5 frames): still one a frame on average.
    frames = 0;
    for (int i = 1; i <= 24; ++i) {
        frames += pacer.framesDue(101.0 + i * 2.5 * FRAME);
    }
    EXPECT_EQ(frames, 60);
    EXPECT_EQ(pacer.framesSkipped(), 0u);
}

TEST(FramePacerTest, AfterAStallAFewFramesCatchUpAndTheRestOfTheLostTimeIsLetGo) {
    FramePacer pacer(FRAME);
    ASSERT_EQ(pacer.framesDue(0.0), 1);
    // Two seconds with no call: 120 frames due, a few of them run.
    EXPECT_EQ(pacer.framesDue(2.0), FramePacer::MAX_CATCH_UP);
    EXPECT_EQ(pacer.framesSkipped(), 120u - FramePacer::MAX_CATCH_UP);
    // Then the pace goes on from now, not from before the stall.
    EXPECT_EQ(pacer.framesDue(2.0 + FRAME * 0.5), 0);
    EXPECT_NEAR(pacer.secondsUntilNext(2.0 + FRAME * 0.5), FRAME * 0.5, 1e-9);
    EXPECT_EQ(pacer.framesDue(2.0 + FRAME * 1.01), 1);
    // A short hiccup of three frames is caught up in full.
    EXPECT_EQ(pacer.framesDue(2.0 + FRAME * 4.02), 3);
    EXPECT_EQ(pacer.framesSkipped(), 120u - FramePacer::MAX_CATCH_UP);
}

}  // namespace
