/*
 * Builds a listener for one event name, copied in at creation and given no setter. The factory
 * returns it autoreleased, so it lasts only if something retains it.
 */
#include "engine/event/EventListenerCustom.h"

#include <utility>

namespace engine {

EventListenerCustom::EventListenerCustom(std::string eventName, CustomCallback callback)
    : EventListener(Type::CUSTOM), onCustomEvent(std::move(callback)), eventName_(std::move(eventName)) {}

EventListenerCustom* EventListenerCustom::create(const std::string& eventName, CustomCallback callback) {
    auto* listener = new EventListenerCustom(eventName, std::move(callback));
    listener->autorelease();
    return listener;
}

}  // namespace engine
