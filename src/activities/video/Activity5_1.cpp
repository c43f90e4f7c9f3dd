/*
 * Runs a step made of a clip alone, finished once the video player reports completion.
 */
#include "activities/video/Activity5_1.h"

#include "activity/VidletVideoPlayer.h"

Activity5_1::Activity5_1() : CActivity("QMTZ_LeadIn05.mp4", 123.0f) {}

Activity5_1::~Activity5_1() = default;

bool Activity5_1::updateActivity(float /*dt*/) {
    // The null test comes first, guarding the state call.
    return m_pVideoPlayer != nullptr && m_pVideoPlayer->getPlayerState() == VIDEO_COMPLETED;
}

int Activity5_1::getNextActivity() { return 6; }

const char* Activity5_1::getClassName() const { return "Activity5_1"; }
