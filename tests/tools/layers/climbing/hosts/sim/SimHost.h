#pragma once
#include "activity/CActivity.h"
#include "engine/core/Node.h"
#include "player/run/Runner.h"
