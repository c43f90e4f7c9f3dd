#pragma once
// The tickling game (Activity24): the child rubs the tentacles one after the
// other, each with one touch that goes back and forth across its middle
// until it is far past the length that tickles, and lifts. It waits while
// the feathered attachment tickles and then goes on to the next one.

#include "player/child/ChildStrategy.h"

class TickleTentacles : public ChildStrategy {
public:
    // Seconds between two rubs at the least.
    static constexpr double PAUSE_SECONDS = 0.3;
    // Each move of the rub, and how many, turning back every move: well past
    // the game's tickle distance (checked where the rub is made).
    static constexpr float STROKE_DESIGN_UNITS = 40.0f;
    static constexpr int STROKES = 12;

    void play(ChildView& view) override;
    [[nodiscard]] std::string whatItDid() const override;
    [[nodiscard]] const char* kind() const override { return "tickle"; }

private:
    int rubs_ = 0;
    double lastRub_ = -PAUSE_SECONDS;
};
