/*
 * Makes listeners already handed to autorelease, and reports one as usable only once its
 * `onTouchBegan` is set.
 */
#include "engine/event/EventListenerTouchOneByOne.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new EventListenerTouchOneByOne();
    listener->autorelease();
    return listener;
}

bool EventListenerTouchOneByOne::checkAvailable() const { return static_cast<bool>(onTouchBegan); }

}  // namespace engine
