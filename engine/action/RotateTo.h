#pragma once
// Turns a node to an angle in degrees (clockwise) over a duration, the short
// way round: from 350° to 10° it turns 20° forwards, not 340° back. The last
// step sets the angle exactly as given, so `getRotation()` reads it back
// (the short way may pass through an equivalent angle such as -10° first).

#include "engine/action/ActionInterval.h"

namespace engine {

class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;

    [[nodiscard]] RotateTo* clone() const override;
    // No inverse without knowing the start: logs and returns null.
    [[nodiscard]] RotateTo* reverse() const override;

protected:
    RotateTo(float duration, float degrees);

private:
    float start_ = 0.0f;
    float turn_ = 0.0f;
    float end_;
};

}  // namespace engine
