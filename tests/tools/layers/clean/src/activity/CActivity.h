#pragma once
#include "engine/core/Node.h"
#include "app/AppDelegate.h"
