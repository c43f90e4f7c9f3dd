#include "engine/event/Event.h"

namespace engine {

// Out of line so that the vtable has one home.
Event::~Event() = default;

}  // namespace engine
