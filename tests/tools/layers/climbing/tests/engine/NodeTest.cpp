#include "engine/core/Node.h"
#include "player/run/Runner.h"
