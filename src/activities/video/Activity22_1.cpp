/*
 * Shows just a clip; updateActivity reports the end once that completes.
 */
#include "activities/video/Activity22_1.h"

Activity22_1::Activity22_1(const EpisodeStep& step) : CActivity(step) {}

Activity22_1::~Activity22_1() = default;

bool Activity22_1::updateActivity(float /*dt*/) { return hasLeadInCompleted(); }
