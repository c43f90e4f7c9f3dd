#pragma once
// The lip-sync (Activity9): its prompt is answered like any other; in the
// game the child sprinkles dust on Pobbin (down, a little stroke, up)
// whenever he stands there with his own mouth, and leaves him alone while
// he catches it and sings.

#include "player/child/ChildStrategy.h"

class SprinkleDust : public ChildStrategy {
public:
    // Seconds from one sprinkle to the next at the least.
    static constexpr double PAUSE_SECONDS = 3.0;
    // Frames the finger rests before the stroke and before the lift.
    static constexpr int HOLD_FRAMES = 2;
    // The stroke, in screen points.
    static constexpr float STROKE_X = 20.0f;
    static constexpr float STROKE_Y = -10.0f;

    void play(ChildView& view) override;
    [[nodiscard]] std::string whatItDid() const override;
    [[nodiscard]] const char* kind() const override { return "lip-sync"; }

private:
    int sprinkles_ = 0;
    double lastSprinkle_ = -PAUSE_SECONDS;
};
