/*
 * Makes the target visible whatever the progress value, does nothing without a target, and
 * reverses into a Hide of another class.
 */
#include "engine/action/Show.h"

#include "engine/action/Hide.h"
#include "engine/core/Node.h"

namespace engine {

Show* Show::create() {
    auto* action = new Show();
    action->autorelease();
    return action;
}

void Show::update(float /*t*/) {
    if (target_ != nullptr) {
        target_->setVisible(true);
    }
}

Show* Show::clone() const { return Show::create(); }

ActionInstant* Show::reverse() const { return Hide::create(); }

}  // namespace engine
