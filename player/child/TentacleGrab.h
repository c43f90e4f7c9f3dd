#pragma once
// The tentacle game on the shelf: once the shelf shows, the child taps the
// prop under the highlight that glows, waits while the arm takes it, and
// taps the next one, until the seventh prop is gone.

#include "player/child/ChildStrategy.h"

class TentacleGrab : public ChildStrategy {
public:
    // Seconds between two taps: a child looks before tapping again.
    static constexpr double TAP_INTERVAL_SECONDS = 0.3;

    void play(ChildView& view) override;
    [[nodiscard]] std::string whatItDid() const override;
    [[nodiscard]] const char* kind() const override { return "tentacle"; }

private:
    double lastTap_ = -TAP_INTERVAL_SECONDS;
    int taps_ = 0;
};
