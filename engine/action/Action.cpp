/*
 * Keeps the target pointers and changes the run id on every start, stop and detach; by default
 * progress has no effect.
 */
#include "engine/action/Action.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
    ++runId_;
}

void Action::stop() {
    target_ = nullptr;
    ++runId_;
}

void Action::detachTarget() {
    target_ = nullptr;
    originalTarget_ = nullptr;
    ++runId_;
}

void Action::update(float /*t*/) {}

bool Action::isDone() const { return true; }

}  // namespace engine
