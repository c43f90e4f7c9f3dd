/*
 * Turns a relative scaling into an absolute one: the factors are kept apart from the end scale,
 * which is worked out on start, and the inherited update does the interpolation.
 */
#include "engine/action/ScaleBy.h"

#include "engine/base/Log.h"
#include "engine/core/Node.h"

namespace engine {

ScaleBy* ScaleBy::create(float duration, float factor) {
    auto* action = new ScaleBy(checkedDuration(duration, "ScaleBy::create"), factor, factor);
    action->autorelease();
    return action;
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    auto* action = new ScaleBy(checkedDuration(duration, "ScaleBy::create"), factorX, factorY);
    action->autorelease();
    return action;
}

ScaleBy::ScaleBy(float duration, float factorX, float factorY)
    : ScaleTo(duration, factorX, factorY), factorX_(factorX), factorY_(factorY) {}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // The base start must run first, because it reads the scale multiplied here; a second run
    // multiplies again.
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

ScaleBy* ScaleBy::clone() const { return ScaleBy::create(getDuration(), factorX_, factorY_); }

ScaleBy* ScaleBy::reverse() const {
    if (factorX_ == 0.0f || factorY_ == 0.0f) {
        log("ScaleBy::reverse: a scale by 0 cannot be undone; returning null");
        return nullptr;
    }
    // Factors 2 and 4 reverse to 0.5 and 0.25.
    return ScaleBy::create(getDuration(), 1.0f / factorX_, 1.0f / factorY_);
}

}  // namespace engine
