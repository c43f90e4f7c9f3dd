#pragma once
// The pulley game: once the rope shows and the arrow has shown the way, the
// child pulls the rope down until the pulleys have turned as far as they go
// that way, lets go, waits for the second arrow, and pulls sideways to the
// right until both pulleys show their last frame, then lets go.

#include "engine/base/Vec2.h"
#include "player/child/ChildStrategy.h"

class CActivity;

class PulleyPull : public ChildStrategy {
public:
    // Design units the finger moves a frame.
    static constexpr float STEP_UNITS = 5.0f;
    // A pull gives up after this many moves.
    static constexpr int MOVES_PER_PULL = 90;
    // After letting go the rope may slide back; the child waits.
    static constexpr double REST_SECONDS = 0.6;

    void play(ChildView& view) override;
    [[nodiscard]] std::string whatItDid() const override;
    [[nodiscard]] const char* kind() const override { return "pulley"; }

private:
    enum class Pull { NONE, DOWN, SIDEWAYS };

    void letGo(ChildView& view, double now);

    const CActivity* activity_ = nullptr;
    Pull pull_ = Pull::NONE;
    // Design units of the background.
    engine::Vec2 finger_;
    int moves_ = 0;
    double restUntil_ = 0.0;
    int downPulls_ = 0;
    int sidePulls_ = 0;
};
