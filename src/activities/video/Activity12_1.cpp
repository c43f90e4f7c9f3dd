/*
 * Adds just an end test and a successor's number to the clip that CActivity is given.
 */
#include "activities/video/Activity12_1.h"

#include "activity/VidletVideoPlayer.h"

Activity12_1::Activity12_1() : CActivity("QMTZ_LeadIn12.mp4", 15.0f) {}

Activity12_1::~Activity12_1() = default;

bool Activity12_1::updateActivity(float /*dt*/) {
    // A null player counts as not completed.
    return m_pVideoPlayer != nullptr && m_pVideoPlayer->getPlayerState() == VIDEO_COMPLETED;
}

int Activity12_1::getNextActivity() { return 15; }

const char* Activity12_1::getClassName() const { return "Activity12_1"; }
