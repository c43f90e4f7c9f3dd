#pragma once
#include "player/run/Runner.h"
