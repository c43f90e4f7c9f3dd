#include "engine/event/EventTouch.h"

// The event is header-only; this unit keeps the one class,
// one pair of files rule and checks that the header stands alone.
