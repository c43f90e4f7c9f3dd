#pragma once
#include "engine/core/Node.h"
#include "app/AppDelegate.h"
#include "hosts/sim/SimHost.h"
