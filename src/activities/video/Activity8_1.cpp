#include "activities/video/Activity8_1.h"

#include "playhead/PlayHead.h"

Activity8_1::Activity8_1(const EpisodeStep& step) : CActivity(step) {}

Activity8_1::~Activity8_1() = default;

bool Activity8_1::updateActivity(float /*dt*/) {
    if (!hasLeadInCompleted()) {
        return false;
    }
    // The next step's game plays over its own clip without the bar. Only the
    // bar goes: this step has no game, so nothing here is started.
    if (m_pPlayHead != nullptr) {
        m_pPlayHead->HiddenMode();
    }
    return true;
}
