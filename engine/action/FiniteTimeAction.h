#pragma once
// An action with a known duration in seconds: the kind that sequences,
// spawns and repeats are built from. It does not track time itself; interval
// and instant actions do.

#include "engine/action/Action.h"

namespace engine {

class FiniteTimeAction : public Action {
public:
    [[nodiscard]] float getDuration() const { return duration_; }
    // A duration below zero (or not a finite number) counts as zero, with a
    // log line.
    void setDuration(float duration);

    [[nodiscard]] FiniteTimeAction* clone() const override = 0;
    [[nodiscard]] FiniteTimeAction* reverse() const override = 0;

protected:
    FiniteTimeAction() = default;

    // The duration that `caller` (a factory, named in the log line) should
    // use for `duration`.
    [[nodiscard]] static float checkedDuration(float duration, const char* caller);

private:
    float duration_ = 0.0f;
};

}  // namespace engine
