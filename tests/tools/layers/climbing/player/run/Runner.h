#pragma once
#include "activity/CActivity.h"
#include "hosts/sim/SimHost.h"
#include "tools/Packer.h"
