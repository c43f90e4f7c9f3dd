/*
 * Moves the target along a straight line whose start is read when the action starts and whose end
 * is fixed at creation. Started again with the node already at the end, it therefore stays there.
 */
#include "engine/action/MoveTo.h"

#include "engine/base/Log.h"
#include "engine/core/Node.h"

namespace engine {

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* action = new MoveTo(checkedDuration(duration, "MoveTo::create"), position);
    action->autorelease();
    return action;
}

MoveTo::MoveTo(float duration, const Vec2& position) : ActionInterval(duration), end_(position) {}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target != nullptr) {
        start_ = target->getPosition();
    }
}

// From (0, 0) to (10, 20), t = 0.25 places the node at (2.5, 5).
void MoveTo::update(float t) {
    if (target_ == nullptr) {
        return;
    }
    // The end is set as given, not as start + (end - start), which may round.
    target_->setPosition(t >= 1.0f ? end_ : start_ + (end_ - start_) * t);
}

MoveTo* MoveTo::clone() const { return MoveTo::create(getDuration(), end_); }

MoveTo* MoveTo::reverse() const {
    log("MoveTo::reverse: a move-to has no reverse; returning null (use MoveBy to move back)");
    return nullptr;
}

}  // namespace engine
