#pragma once
// A listener for accelerometer samples. Samples arrive only while the device
// accelerometer is enabled (`Accelerometer::setEnabled`); adding a listener
// does not enable it.

#include <functional>

#include "engine/event/EventListener.h"

namespace engine {

class Event;
struct Acceleration;

class EventListenerAcceleration : public EventListener {
public:
    using AccelerationCallback = std::function<void(Acceleration*, Event*)>;

    static EventListenerAcceleration* create(AccelerationCallback callback);

    [[nodiscard]] bool checkAvailable() const override { return static_cast<bool>(onAccelerationEvent); }

    AccelerationCallback onAccelerationEvent;

protected:
    explicit EventListenerAcceleration(AccelerationCallback callback);
};

}  // namespace engine
