/*
 * Turns clock readings into a count of frames to run, with one deadline, nextDue_, carried from
 * call to call.
 */
#include "hosts/desktop/window/FramePacer.h"

#include <algorithm>
#include <cmath>

int FramePacer::framesDue(double now) {
    if (!started_) {
        started_ = true;
        nextDue_ = now + frameSeconds_;
        return 1;
    }
    if (now < nextDue_) {
        return 0;
    }
    // With 0.1 s frames and one due at 1.0, a call at 1.25 gives floor(2.5) + 1 = 3, and the next
    // is due at 1.3.
    const double behind = std::floor((now - nextDue_) / frameSeconds_) + 1.0;
    if (behind > MAX_CATCH_UP) {
        skipped_ += static_cast<std::uint64_t>(behind) - MAX_CATCH_UP;
        // The lost time is gone: the next frame is a frame from now.
        nextDue_ = now + frameSeconds_;
        return MAX_CATCH_UP;
    }
    nextDue_ += behind * frameSeconds_;
    return static_cast<int>(behind);
}

double FramePacer::secondsUntilNext(double now) const {
    return started_ ? std::max(0.0, nextDue_ - now) : 0.0;
}
