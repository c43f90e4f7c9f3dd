#pragma once
// Scales a node to a scale (one for both axes, or one per axis) over a
// duration, from the scale it has at the start. It sets the scale each step,
// so a scale set by code meanwhile lasts only until the next step.

#include "engine/action/ActionInterval.h"

namespace engine {

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);

    void startWithTarget(Node* target) override;
    void update(float t) override;

    [[nodiscard]] ScaleTo* clone() const override;
    // No inverse without knowing the start: logs and returns null.
    [[nodiscard]] ScaleTo* reverse() const override;

protected:
    ScaleTo(float duration, float scaleX, float scaleY);

    float startX_ = 1.0f;
    float startY_ = 1.0f;
    float endX_;
    float endY_;
};

}  // namespace engine
