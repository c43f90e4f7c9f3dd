/*
 * Hands CActivity a clip and a start time, then polls the player until the step can end.
 */
#include "activities/video/Activity22_1.h"

#include "activity/VidletVideoPlayer.h"

Activity22_1::Activity22_1() : CActivity("QMTZ_LeadIn23.mp4", 6.4f) {}

Activity22_1::~Activity22_1() = default;

bool Activity22_1::updateActivity(float /*dt*/) {
    // Without a player the step stays open.
    return m_pVideoPlayer != nullptr && m_pVideoPlayer->getPlayerState() == VIDEO_COMPLETED;
}

int Activity22_1::getNextActivity() { return 27; }

const char* Activity22_1::getClassName() const { return "Activity22_1"; }
