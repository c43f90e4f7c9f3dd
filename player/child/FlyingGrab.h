#pragma once
// The flying games (Activity19, Activity21): once the characters hang under
// their propeller the child takes hold of them, flies them up and sways them
// right and left, a step a frame, then lets go and watches them sink to the
// bottom. Should a hold not take (the game went to the background), the
// finger comes up and the child tries again once they hang still.

#include "engine/base/Vec2.h"
#include "player/child/ChildStrategy.h"

class FlyingGrab : public ChildStrategy {
public:
    // Frames the finger holds the characters, and how far it takes them
    // (design points): up, then right and back left.
    static constexpr int HOLD_FRAMES = 40;
    static constexpr float LIFT = 60.0f;
    static constexpr float SWAY = 80.0f;

    void play(ChildView& view) override;
    [[nodiscard]] std::string whatItDid() const override;
    [[nodiscard]] const char* kind() const override { return "flying"; }

private:
    // Where the finger is after `frame` frames of holding.
    [[nodiscard]] engine::Vec2 fingerAt(int frame) const;

    bool holding_ = false;
    int frame_ = 0;
    engine::Vec2 grabbedAt_;
    engine::Vec2 finger_;
    int flights_ = 0;
};
