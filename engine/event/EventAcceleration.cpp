#include "engine/event/EventAcceleration.h"

// The event and its sample are header-only; this unit keeps the one class,
// one pair of files rule and checks that the header stands alone.
