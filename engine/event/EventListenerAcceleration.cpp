/*
 * Builds an accelerometer listener by moving one call-back from factory to member, and returns it
 * autoreleased, so it lasts only if something retains it.
 */
#include "engine/event/EventListenerAcceleration.h"

#include <utility>

namespace engine {

EventListenerAcceleration::EventListenerAcceleration(AccelerationCallback callback)
    : EventListener(Type::ACCELERATION), onAccelerationEvent(std::move(callback)) {}

EventListenerAcceleration* EventListenerAcceleration::create(AccelerationCallback callback) {
    auto* listener = new EventListenerAcceleration(std::move(callback));
    listener->autorelease();
    return listener;
}

}  // namespace engine
