#pragma once
// An action that runs for its duration: it adds up the time stepped and hands
// the progress (elapsed / duration, 0 to 1) to `update`. A duration of zero
// completes on the first step. Subclasses (moves, fades, frame animations)
// only implement `update(t)`, `clone` and `reverse`, and `startWithTarget`
// when they read a start value from the target.
//
// The first step after the start already counts its `dt`: an action of one
// second stepped at 1/60 s ends on the 60th step.

#include "engine/action/FiniteTimeAction.h"

namespace engine {

class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    [[nodiscard]] bool isDone() const override;

    [[nodiscard]] ActionInterval* clone() const override = 0;
    [[nodiscard]] ActionInterval* reverse() const override = 0;

    // Seconds stepped since the start. A part inside a sequence, spawn or
    // repeat is driven through `update` by its owner and keeps 0 here.
    [[nodiscard]] float getElapsed() const { return static_cast<float>(elapsed_); }

protected:
    explicit ActionInterval(float duration);

    // Whether `time` has reached `end` (both in seconds, or both in loops),
    // allowing for the rounding of a float progress over a span of `scale`:
    // without the allowance a step could land a hair short of a boundary and
    // finish a frame late. The allowance stays far below one frame.
    [[nodiscard]] static bool reached(double time, double end, double scale);

private:
    // In double so that thousands of small steps add up without drifting.
    double elapsed_ = 0.0;
    bool done_ = false;
};

}  // namespace engine
