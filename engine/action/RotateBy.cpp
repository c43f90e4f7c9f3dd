/*
 * Turns the target by an angle measured from the rotation it had when the action started.
 */
#include "engine/action/RotateBy.h"

#include "engine/core/Node.h"

namespace engine {

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* action = new RotateBy(checkedDuration(duration, "RotateBy::create"), degrees);
    action->autorelease();
    return action;
}

RotateBy::RotateBy(float duration, float degrees) : ActionInterval(duration), turn_(degrees) {}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target != nullptr) {
        start_ = target->getRotation();
    }
}

void RotateBy::update(float t) {
    if (target_ == nullptr) {
        return;
    }
    // From 30 with a turn of 90, t = 0.5 sets 75. The value is absolute, so a rotation set by
    // other code meanwhile is overwritten at the next update, unlike the moves that MoveBy carries
    // along.
    target_->setRotation(start_ + turn_ * t);
}

RotateBy* RotateBy::clone() const { return RotateBy::create(getDuration(), turn_); }

RotateBy* RotateBy::reverse() const { return RotateBy::create(getDuration(), -turn_); }

}  // namespace engine
