#pragma once
// The water cannon (Activity7): the child puts a finger on the cannon and
// keeps it there, sliding it along the deck so that the spray stays under the
// captain as he walks. The finger never rests quite still, so the cannon is
// always freshly moved when one of his steps ends. After the third hit the
// finger comes off and the child watches the two fall.

#include "engine/base/Vec2.h"
#include "player/child/ChildStrategy.h"

class WaterCannonAim : public ChildStrategy {
public:
    // Screen points the finger slides at most in one frame.
    static constexpr float MAX_SLIDE = 24.0f;

    void play(ChildView& view) override;
    [[nodiscard]] std::string whatItDid() const override;
    [[nodiscard]] const char* kind() const override { return "water-cannon"; }

    [[nodiscard]] bool isHolding() const { return holding_; }

private:
    void lift(ChildView& view);

    bool holding_ = false;
    engine::Vec2 finger_;
    int grabs_ = 0;
    int hitsSeen_ = 0;
};
