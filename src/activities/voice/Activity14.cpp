/*
 * Plays one sound after the lead-in and ends the step on a timer. updateActivity starts the sound
 * and the timer together; the tick only sets m_bActivityFinished, and the next update that is not
 * paused turns that flag into the end of the step. endActivity and beginActivity stop and restart
 * the same pair.
 */
#include "activities/voice/Activity14.h"

#include "activity/AudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/res/FileUtils.h"
#include "host/HostActivityBridge.h"

Activity14::Activity14(const EpisodeStep& step) : CActivity(step) {}

Activity14::~Activity14() { unschedule(engine::schedule_selector(&Activity14::updateTimer)); }

// The pause is tested first, so a step that finished just before a trip to the background ends
// only after beginActivity has cleared the flag.
bool Activity14::updateActivity(float /*dt*/) {
    if (m_bActivityPaused) {
        return false;
    }
    if (m_bActivityFinished) {
        finishWithCompactPlayhead();
        return true;
    }
    if (!m_bActivityStarted && hasLeadInCompleted()) {
        startGameAfterLeadIn();
        playAppropriateAudio();
        schedule(engine::schedule_selector(&Activity14::updateTimer), PLAYBACK_SECONDS);
    }
    return false;
}

void Activity14::playAppropriateAudio() {
    if (isMicPresentJni() && isRecordedAudioPresentJni()) {
        // The bridge takes a host that cannot answer for one with a
        // recording; without a file the child would hear nothing at all.
        if (engine::FileUtils::getInstance()->isFileExist(RECORDING)) {
            AudioPlayer::playSound(RECORDING);
            return;
        }
        engine::log(
            "Activity14::playAppropriateAudio: the host reports a recording but '%s' is not on the "
            "search path; the stock noises play instead",
            RECORDING);
    }
    AudioPlayer::playSound(STOCK_NOISES);
}

void Activity14::updateTimer(float /*dt*/) {
    if (m_bActivityStarted && !m_bActivityFinished && !m_bActivityPaused) {
        m_bActivityFinished = true;
    }
}

bool Activity14::hasActivityStarted() { return m_bActivityStarted; }

// The timer counts from zero again: left after 3 of its 5 seconds, the step still runs a full 5
// after the return.
void Activity14::beginActivity() {
    m_bActivityPaused = false;
    playAppropriateAudio();
    schedule(engine::schedule_selector(&Activity14::updateTimer), PLAYBACK_SECONDS);
}

void Activity14::endActivity() {
    m_bActivityPaused = true;
    AudioPlayer::releaseSounds();
    unschedule(engine::schedule_selector(&Activity14::updateTimer));
}
