/*
 * Calls `update(1.0f)` once per start; later steps do nothing.
 */
#include "engine/action/ActionInstant.h"

namespace engine {

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float /*dt*/) {
    if (target_ == nullptr || done_) {
        return;
    }
    // Set first, so that a restart from inside `update` leaves it cleared.
    done_ = true;
    update(1.0f);
}

bool ActionInstant::isDone() const { return done_ || target_ == nullptr; }

}  // namespace engine
