/*
 * Blends between the opacity read when the action starts and a fixed end value. Reading it in
 * startWithTarget means a restarted or cloned fade begins from what the node shows then.
 */
#include "engine/action/FadeTo.h"

#include "engine/base/Log.h"
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    auto* action = new FadeTo(checkedDuration(duration, "FadeTo::create"), opacity);
    action->autorelease();
    return action;
}

FadeTo::FadeTo(float duration, std::uint8_t opacity) : ActionInterval(duration), to_(opacity) {}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target != nullptr) {
        from_ = target->getOpacity();
    }
}

void FadeTo::update(float t) {
    if (target_ == nullptr) {
        return;
    }
    if (t >= 1.0f) {
        target_->setOpacity(to_);
        return;
    }
    // Fading from 0 to 255, t = 0.5 gives 127.5, which lround takes to 128. The clamp keeps a t
    // below 0 from wrapping round in the 8-bit cast.
    const float value = static_cast<float>(from_) + (static_cast<float>(to_) - static_cast<float>(from_)) * t;
    target_->setOpacity(static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)));
}

FadeTo* FadeTo::clone() const { return FadeTo::create(getDuration(), to_); }

FadeTo* FadeTo::reverse() const {
    log("FadeTo::reverse: a fade-to has no reverse; returning null (FadeIn and FadeOut reverse each other)");
    return nullptr;
}

}  // namespace engine
