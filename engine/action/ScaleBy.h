#pragma once
// Multiplies a node's scale by a factor (one for both axes, or one per axis)
// over a duration: from the scale s at the start to s × factor.

#include "engine/action/ScaleTo.h"

namespace engine {

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);

    void startWithTarget(Node* target) override;

    [[nodiscard]] ScaleBy* clone() const override;
    // The inverse factors over the same duration; null with a log line when a
    // factor is 0, which cannot be undone.
    [[nodiscard]] ScaleBy* reverse() const override;

protected:
    ScaleBy(float duration, float factorX, float factorY);

private:
    float factorX_;
    float factorY_;
};

}  // namespace engine
