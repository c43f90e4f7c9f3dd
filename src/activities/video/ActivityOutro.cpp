/*
 * Polls the video player on each update and reports the step done once playback has completed;
 * without a player it never reports done.
 */
#include "activities/video/ActivityOutro.h"

#include "activity/VidletVideoPlayer.h"

ActivityOutro::ActivityOutro() : CActivity("QMTZ_Outro.mp4", 0.0f) {}

ActivityOutro::~ActivityOutro() = default;

bool ActivityOutro::updateActivity(float /*dt*/) {
    return m_pVideoPlayer != nullptr && m_pVideoPlayer->getPlayerState() == VIDEO_COMPLETED;
}

int ActivityOutro::getNextActivity() { return END_OF_EPISODE; }

const char* ActivityOutro::getClassName() const { return "ActivityOutro"; }
