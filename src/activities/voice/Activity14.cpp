/*
 * Waits for the lead-in to complete, starts one sound and a timer, and reports the step done after
 * the timer's tick. The update, the timer and the pause calls meet in the started, paused and
 * finished flags: updateTimer just raises the finished flag, and the next unpaused update acts on
 * it. endActivity belongs before beginActivity, since it cancels the timer that beginActivity
 * starts afresh.
 */
#include "activities/voice/Activity14.h"

#include "activity/AudioPlayer.h"
#include "activity/VidletVideoPlayer.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/res/FileUtils.h"
#include "host/HostActivityBridge.h"
#include "playhead/PlayHead.h"

Activity14::Activity14() : CActivity(CLIP, START_TIME) {}

Activity14::~Activity14() { unschedule(engine::schedule_selector(&Activity14::updateTimer)); }

bool Activity14::updateActivity(float /*dt*/) {
    if (m_bActivityPaused) {
        return false;
    }
    if (m_bActivityFinished) {
        m_pPlayHead->CompactMode();
        m_pPlayHead->setCurrentActivity(MARKER);
        return true;
    }
    if (!m_bActivityStarted && m_pVideoPlayer != nullptr &&
        m_pVideoPlayer->getPlayerState() == VIDEO_COMPLETED) {
        // While the player still reads as completed, only this flag keeps the sound and the timer
        // from starting again on the next update.
        m_bActivityStarted = true;
        m_pPlayHead->HiddenMode();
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
    // The timer repeats, so a tick can also come after the finish; the flags make such a tick do
    // nothing.
    if (m_bActivityStarted && !m_bActivityFinished && !m_bActivityPaused) {
        m_bActivityFinished = true;
    }
}

int Activity14::getNextActivity() { return NEXT_FLOW; }

bool Activity14::hasActivityStarted() { return m_bActivityStarted; }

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

const char* Activity14::getClassName() const { return "Activity14"; }
