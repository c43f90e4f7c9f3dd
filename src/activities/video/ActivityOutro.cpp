/*
 * Waits for the clip and nothing else, then lets the step end.
 */
#include "activities/video/ActivityOutro.h"

ActivityOutro::ActivityOutro(const EpisodeStep& step) : CActivity(step) {}

ActivityOutro::~ActivityOutro() = default;

bool ActivityOutro::updateActivity(float /*dt*/) { return hasLeadInCompleted(); }
