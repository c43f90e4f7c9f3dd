/*
 * Leaves play empty, so the clip runs without any input.
 */
#include "player/child/WatchClip.h"

void WatchClip::play(ChildView&) {}
