/*
 * Provides the out-of-line destructor that the listener base declares.
 */
#include "engine/event/EventListener.h"

namespace engine {

EventListener::~EventListener() = default;

}  // namespace engine
