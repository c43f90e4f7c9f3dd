#include "activities/video/Activity8_1.h"

#include "activity/VidletVideoPlayer.h"
#include "playhead/PlayHead.h"

Activity8_1::Activity8_1() : CActivity("QMTZ_LeadIn08.mp4", 15.0f) {}

Activity8_1::~Activity8_1() = default;

bool Activity8_1::updateActivity(float /*dt*/) {
    if (m_pVideoPlayer == nullptr || m_pVideoPlayer->getPlayerState() != VIDEO_COMPLETED) {
        return false;
    }
    // The next step's game plays over its own clip without the bar.
    if (m_pPlayHead != nullptr) {
        m_pPlayHead->HiddenMode();
    }
    return true;
}

int Activity8_1::getNextActivity() { return 10; }

const char* Activity8_1::getClassName() const { return "Activity8_1"; }
