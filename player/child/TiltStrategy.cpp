#include "player/child/TiltStrategy.h"

#include "activity/CActivity.h"
#include "hosts/sim/RunHarness.h"
#include "player/child/ChildView.h"
#include "player/run/RunTarget.h"

#include <cmath>

void TiltStrategy::play(ChildView& view) {
    const CActivity* activity = view.screen().currentActivity();
    if (activity == nullptr || !activity->isActivityStarted()) {
        // Waits for the character; the first samples would turn nobody.
        return;
    }
    RunHarness& device = view.input();
    const double now = device.time();
    if (since_ < 0.0) {
        since_ = now;
    }
    // Four stretches a round: level, left, level, right.
    const int stretch = static_cast<int>(std::floor((now - since_) / HOLD_SECONDS));
    double x = 0.0;
    switch (stretch % 4) {
        case 1:
            x = -LEAN_G;
            break;
        case 3:
            x = LEAN_G;
            break;
        default:
            break;
    }
    if (stretch != lastStretch_) {
        lastStretch_ = stretch;
        leans_ += x != 0.0 ? 1 : 0;
    }
    // Gravity stays one g: what the lean takes from z it gives to x.
    device.tilt(x, 0.0, -std::sqrt(1.0 - x * x));
}

std::string TiltStrategy::whatItDid() const {
    if (leans_ == 0) {
        return "held the device level";
    }
    return "tilted the device " + std::to_string(leans_) + (leans_ == 1 ? " time" : " times");
}
