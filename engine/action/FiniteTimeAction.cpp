/*
 * Stores the duration and turns unusable values into 0 for the setter and the factories.
 */
#include "engine/action/FiniteTimeAction.h"

#include "engine/base/Log.h"

#include <cmath>

namespace engine {

void FiniteTimeAction::setDuration(float duration) {
    duration_ = checkedDuration(duration, "FiniteTimeAction::setDuration");
}

float FiniteTimeAction::checkedDuration(float duration, const char* caller) {
    // NaN needs its own test because it compares false with everything. Negative infinity is
    // caught here too, so the next test sees positive infinity alone.
    if (std::isnan(duration) || duration < 0.0f) {
        log("%s: duration %g is below zero; it counts as 0", caller, static_cast<double>(duration));
        return 0.0f;
    }
    if (std::isinf(duration)) {
        log("%s: duration is infinite; it counts as 0 (use RepeatForever for an endless action)", caller);
        return 0.0f;
    }
    return duration;
}

}  // namespace engine
