/*
 * Keeps the accelerometer's switch and interval, and turns each sample fed in while enabled into
 * an event sent through the director's dispatcher. Without a dispatcher the sample is dropped.
 */
#include "engine/event/Accelerometer.h"

#include <cmath>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/event/EventAcceleration.h"
#include "engine/event/EventDispatcher.h"

namespace engine {

Accelerometer* Accelerometer::getInstance() {
    static Accelerometer instance;
    return &instance;
}

void Accelerometer::setInterval(double seconds) {
    // Tested first because every comparison with NaN is false, so the check below zero would let
    // it through to interval_.
    if (std::isnan(seconds)) {
        log("Accelerometer::setInterval: interval is not a number; keeping %g s", interval_);
        return;
    }
    if (seconds < 0.0) {
        log("Accelerometer::setInterval: interval %g s is below zero; using 0 s", seconds);
        seconds = 0.0;
    }
    interval_ = seconds;
}

void Accelerometer::feed(double x, double y, double z, double timestamp) {
    if (!enabled_) {
        return;
    }
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (dispatcher == nullptr) {
        return;
    }
    // Lives on the stack, so listeners may use it only until dispatchEvent returns.
    EventAcceleration event(Acceleration{x, y, z, timestamp});
    dispatcher->dispatchEvent(&event);
}

}  // namespace engine
