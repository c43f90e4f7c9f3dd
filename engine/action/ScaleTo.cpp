/*
 * Interpolates both scale axes in a straight line between the values read on start and the end
 * values. The fields are shared with subclasses, which may replace the end values after the base
 * start has run.
 */
#include "engine/action/ScaleTo.h"

#include "engine/base/Log.h"
#include "engine/core/Node.h"

namespace engine {

ScaleTo* ScaleTo::create(float duration, float scale) {
    auto* action = new ScaleTo(checkedDuration(duration, "ScaleTo::create"), scale, scale);
    action->autorelease();
    return action;
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleTo(checkedDuration(duration, "ScaleTo::create"), scaleX, scaleY);
    action->autorelease();
    return action;
}

ScaleTo::ScaleTo(float duration, float scaleX, float scaleY)
    : ActionInterval(duration), endX_(scaleX), endY_(scaleY) {}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target != nullptr) {
        startX_ = target->getScaleX();
        startY_ = target->getScaleY();
    }
}

void ScaleTo::update(float t) {
    if (target_ == nullptr) {
        return;
    }
    // Setting the end values directly avoids a rounding error in the final scale.
    if (t >= 1.0f) {
        target_->setScale(endX_, endY_);
        return;
    }
    // From 1 to 3, a progress of 0.25 gives 1 + 2 × 0.25 = 1.5.
    target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

ScaleTo* ScaleTo::clone() const { return ScaleTo::create(getDuration(), endX_, endY_); }

ScaleTo* ScaleTo::reverse() const {
    log("ScaleTo::reverse: a scale-to has no reverse; returning null (use ScaleBy to scale back)");
    return nullptr;
}

}  // namespace engine
