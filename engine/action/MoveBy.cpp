#include "engine/action/MoveBy.h"

#include "engine/core/Node.h"

namespace engine {

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* action = new MoveBy(checkedDuration(duration, "MoveBy::create"), delta);
    action->autorelease();
    return action;
}

MoveBy::MoveBy(float duration, const Vec2& delta) : ActionInterval(duration), delta_(delta) {}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target != nullptr) {
        start_ = target->getPosition();
        previous_ = start_;
    }
}

void MoveBy::update(float t) {
    if (target_ == nullptr) {
        return;
    }
    const Vec2 current = target_->getPosition();
    start_ += current - previous_;
    // Placed from the start rather than by adding per-frame increments: the
    // end lands on start + delta without the rounding of many small steps.
    target_->setPosition(start_ + delta_ * t);
    previous_ = target_->getPosition();
}

MoveBy* MoveBy::clone() const { return MoveBy::create(getDuration(), delta_); }

MoveBy* MoveBy::reverse() const { return MoveBy::create(getDuration(), -delta_); }

}  // namespace engine
