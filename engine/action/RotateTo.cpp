/*
 * Turns the target towards a fixed angle. The start call reads the node's angle and reduces the
 * difference to a signed turn, and each update adds the elapsed share of it.
 */
#include "engine/action/RotateTo.h"

#include "engine/base/Log.h"
#include "engine/core/Node.h"

#include <cmath>

namespace engine {

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* action = new RotateTo(checkedDuration(duration, "RotateTo::create"), degrees);
    action->autorelease();
    return action;
}

RotateTo::RotateTo(float duration, float degrees) : ActionInterval(duration), end_(degrees) {}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target == nullptr) {
        return;
    }
    start_ = target->getRotation();
    float turn = std::fmod(end_ - start_, 360.0f);
    // From 350 to 10 the remainder is -340, so adding 360 gives a turn of 20.
    if (turn > 180.0f) {
        turn -= 360.0f;
    } else if (turn < -180.0f) {
        turn += 360.0f;
    }
    turn_ = std::isfinite(turn) ? turn : 0.0f;
}

void RotateTo::update(float t) {
    if (target_ == nullptr) {
        return;
    }
    // Start plus turn may be 370 where 10 was asked for, so the last step uses the given angle.
    target_->setRotation(t >= 1.0f ? end_ : start_ + turn_ * t);
}

RotateTo* RotateTo::clone() const { return RotateTo::create(getDuration(), end_); }

RotateTo* RotateTo::reverse() const {
    log("RotateTo::reverse: a rotate-to has no reverse; returning null (use RotateBy to turn back)");
    return nullptr;
}

}  // namespace engine
