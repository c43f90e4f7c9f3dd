/*
 * A step without a game, over as soon as its lead-in completes.
 */
#include "activities/video/Activity5_1.h"

Activity5_1::Activity5_1(const EpisodeStep& step) : CActivity(step) {}

Activity5_1::~Activity5_1() = default;

bool Activity5_1::updateActivity(float /*dt*/) { return hasLeadInCompleted(); }
