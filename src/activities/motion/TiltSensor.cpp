#include "activities/motion/TiltSensor.h"

#include "engine/core/Layer.h"
#include "engine/event/Accelerometer.h"

#include <unordered_set>

namespace {

// The games holding the sensor, by identity only (never dereferenced).
std::unordered_set<const engine::Layer*>& holders() {
    static std::unordered_set<const engine::Layer*> games;
    return games;
}

}  // namespace

void TiltSensor::hold(engine::Layer& game) {
    if (!holders().insert(&game).second) {
        return;
    }
    game.setAccelerometerEnabled(true);
}

void TiltSensor::letGo(engine::Layer& game) {
    if (holders().erase(&game) == 0) {
        return;
    }
    // The layer's switch also turns the device's off; another holder keeps it on.
    game.setAccelerometerEnabled(false);
    if (!holders().empty()) {
        engine::Accelerometer::getInstance()->setEnabled(true);
    }
}

bool TiltSensor::isHeldBy(const engine::Layer& game) { return holders().contains(&game); }
