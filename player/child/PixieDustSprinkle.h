#pragma once
// The pixie-dust finale (Activity26): the child sprinkles dust with one
// finger in the middle of the picture (down, a short stroke over about a
// second, up) whenever no sprinkle is under way, until everybody flies off.

#include "player/child/ChildStrategy.h"

class PixieDustSprinkle : public ChildStrategy {
public:
    // Frames the finger strokes before it lifts.
    static constexpr int STROKE_FRAMES = 40;
    // Screen points the finger travels each frame.
    static constexpr float STEP_X = 3.0f;
    static constexpr float STEP_Y = 1.0f;

    void play(ChildView& view) override;
    [[nodiscard]] std::string whatItDid() const override;
    [[nodiscard]] const char* kind() const override { return "pixie-dust"; }

private:
    int sprinkles_ = 0;
};
