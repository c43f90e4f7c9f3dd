/*
 * Adds no game of its own: the step ends when its clip does.
 */
#include "activities/video/Activity12_1.h"

Activity12_1::Activity12_1(const EpisodeStep& step) : CActivity(step) {}

Activity12_1::~Activity12_1() = default;

bool Activity12_1::updateActivity(float /*dt*/) { return hasLeadInCompleted(); }
