#pragma once
// Paces the app's frames of fixed length by a clock that runs on its own:
// one frame for each frame's worth of time that has passed. After a stall
// (a dragged window, a slow disk) it runs at most a few frames to catch up
// and lets the rest of the lost time go, so the episode skips ahead a
// little instead of rushing through seconds of play in a burst.
//
// It only does arithmetic on the times it is handed; whoever drives it
// reads the clock (and a test hands it any times it likes).

#include <cstdint>

class FramePacer {
public:
    static constexpr int MAX_CATCH_UP = 4;

    explicit FramePacer(double frameSeconds) : frameSeconds_(frameSeconds) {}

    // The frames due at `now` (seconds on the driver's clock); the first
    // call starts the clock and answers one frame.
    [[nodiscard]] int framesDue(double now);
    // Seconds from `now` until the next frame is due (0 when one is due).
    [[nodiscard]] double secondsUntilNext(double now) const;
    // Frames let go after stalls, in all.
    [[nodiscard]] std::uint64_t framesSkipped() const { return skipped_; }

private:
    double frameSeconds_;
    double nextDue_ = 0.0;
    bool started_ = false;
    std::uint64_t skipped_ = 0;
};
