/*
 * Switches a node's visibility by the position within the current blink: hidden in the first half,
 * visible in the second. The visibility read at the start comes back at full progress and again in
 * `stop`.
 */
#include "engine/action/Blink.h"

#include "engine/base/Log.h"
#include "engine/core/Node.h"

#include <cmath>

namespace engine {

Blink* Blink::create(float duration, int blinks) {
    if (blinks < 1) {
        log("Blink::create: %d blinks; the blink waits its duration and leaves the node alone", blinks);
        blinks = 0;
    }
    auto* action = new Blink(checkedDuration(duration, "Blink::create"), blinks);
    action->autorelease();
    return action;
}

Blink::Blink(float duration, int blinks) : ActionInterval(duration), blinks_(blinks) {}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target != nullptr) {
        originalVisible_ = target->isVisible();
    }
}

void Blink::update(float t) {
    if (target_ == nullptr || blinks_ == 0) {
        return;
    }
    if (t >= 1.0f) {
        target_->setVisible(originalVisible_);
        return;
    }
    // The fraction is the place within one blink: with 2 blinks, t = 0.2 gives 0.4 and hides the
    // node, t = 0.3 gives 0.6 and shows it.
    const double periods = static_cast<double>(t) * blinks_;
    target_->setVisible(periods - std::floor(periods) >= 0.5);
}

void Blink::stop() {
    // Done before the base call clears `target_`.
    if (target_ != nullptr && blinks_ != 0) {
        target_->setVisible(originalVisible_);
    }
    ActionInterval::stop();
}

Blink* Blink::clone() const {
    auto* copy = new Blink(getDuration(), blinks_);
    copy->autorelease();
    return copy;
}

Blink* Blink::reverse() const { return clone(); }

}  // namespace engine
