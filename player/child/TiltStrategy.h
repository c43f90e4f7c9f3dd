#pragma once
// The tilt games over a looping clip: once the character shows, the child
// rocks the device, level, to the left, level, to the right, each for a
// moment, again and again until the clip ends. There is nothing to win; the
// step ends with its clip. The device reports a sample every frame, as a
// held one does.

#include "player/child/ChildStrategy.h"

class TiltStrategy : public ChildStrategy {
public:
    // Well past the 0.2 g at which the character turns.
    static constexpr double LEAN_G = 0.5;
    static constexpr double HOLD_SECONDS = 1.5;

    void play(ChildView& view) override;
    [[nodiscard]] std::string whatItDid() const override;
    [[nodiscard]] const char* kind() const override { return "tilt"; }

    [[nodiscard]] int leans() const { return leans_; }

private:
    // When the child first saw the game running; negative before.
    double since_ = -1.0;
    // The last stretch of the rocking that began.
    int lastStretch_ = -1;
    int leans_ = 0;
};
