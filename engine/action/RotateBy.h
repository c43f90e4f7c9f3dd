#pragma once
// Turns a node by an angle in degrees (clockwise; negative turns back) over
// a duration, from the angle it has at the start. Angles are not wrapped:
// two full turns from 0° end at 720°.

#include "engine/action/ActionInterval.h"

namespace engine {

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;

    [[nodiscard]] RotateBy* clone() const override;
    // The opposite turn over the same duration.
    [[nodiscard]] RotateBy* reverse() const override;

protected:
    RotateBy(float duration, float degrees);

private:
    float start_ = 0.0f;
    float turn_;
};

}  // namespace engine
