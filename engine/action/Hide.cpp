/*
 * Sets the target invisible whatever the progress value, and keeps no earlier visibility, so its
 * reverse shows the node even if it was hidden before.
 */
#include "engine/action/Hide.h"

#include "engine/action/Show.h"
#include "engine/core/Node.h"

namespace engine {

Hide* Hide::create() {
    auto* action = new Hide();
    action->autorelease();
    return action;
}

void Hide::update(float /*t*/) {
    if (target_ != nullptr) {
        target_->setVisible(false);
    }
}

Hide* Hide::clone() const { return Hide::create(); }

ActionInstant* Hide::reverse() const { return Show::create(); }

}  // namespace engine
