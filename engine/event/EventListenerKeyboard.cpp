/*
 * Builds keyboard listeners with empty call-backs; the caller sets at least one before
 * registering.
 */
#include "engine/event/EventListenerKeyboard.h"

namespace engine {

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* listener = new EventListenerKeyboard();
    // Drops the creator's reference later, so register or retain the listener before then.
    listener->autorelease();
    return listener;
}

bool EventListenerKeyboard::checkAvailable() const {
    return static_cast<bool>(onKeyPressed) || static_cast<bool>(onKeyReleased);
}

}  // namespace engine
