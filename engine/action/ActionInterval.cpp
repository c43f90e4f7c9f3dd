#include "engine/action/ActionInterval.h"

#include <algorithm>

namespace engine {

ActionInterval::ActionInterval(float duration) { setDuration(duration); }

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0.0;
    done_ = false;
}

void ActionInterval::step(float dt) {
    if (target_ == nullptr || done_) {
        return;
    }
    if (dt > 0.0f) {
        elapsed_ += dt;
    }
    const double duration = getDuration();
    float progress = 1.0f;
    if (duration <= 0.0 || reached(elapsed_, duration, duration)) {
        // Set before the update: a call-back inside it may restart this
        // action, which clears the flag again.
        done_ = true;
    } else {
        progress = std::clamp(static_cast<float>(elapsed_ / duration), 0.0f, 1.0f);
    }
    update(progress);
}

bool ActionInterval::isDone() const { return done_ || target_ == nullptr; }

bool ActionInterval::reached(double time, double end, double scale) {
    // A float progress carries about 7 significant digits.
    constexpr double kRelativeAllowance = 1e-6;
    return time >= end - kRelativeAllowance * std::clamp(scale, 1.0, 1000.0);
}

}  // namespace engine
