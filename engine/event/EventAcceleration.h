#pragma once
// One accelerometer sample, in units of g along the device's axes, with the
// platform's timestamp in seconds. No filtering or smoothing is done here.

#include "engine/event/Event.h"

namespace engine {

struct Acceleration {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0;
};

class EventAcceleration : public Event {
public:
    explicit EventAcceleration(const Acceleration& acceleration)
        : Event(Type::ACCELERATION), acceleration_(acceleration) {}

    [[nodiscard]] Acceleration* getAcceleration() { return &acceleration_; }
    [[nodiscard]] const Acceleration& getAcceleration() const { return acceleration_; }

private:
    Acceleration acceleration_;
};

}  // namespace engine
