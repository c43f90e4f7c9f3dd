#include "hosts/sim/SimHost.cpp"
#include "activity/CActivity.h"
