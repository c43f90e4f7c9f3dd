/*
 * Start values of the device facts; building a controller overwrites both.
 */
#include "app/Globals.h"

int API_LEVEL = 0;
int S2_BUILD = DEFAULT_S2_BUILD;
