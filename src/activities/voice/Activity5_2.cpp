#include "activities/voice/Activity5_2.h"

#include "activity/AudioPlayer.h"
#include "activity/VidletVideoPlayer.h"
#include "engine/base/Ref.h"
#include "host/HostActivityBridge.h"
#include "playhead/PlayHead.h"
#include "voice/VoiceAnimation.h"

namespace {
// The playhead leaves once the clip really shows frames.
constexpr int PLAYHEAD_HIDE_AFTER_MS = 100;
}  // namespace

Activity5_2::Activity5_2(const EpisodeStep& step) : CActivity(step) {
    m_nRecordTurns = 0;
    m_nVoiceSoundId = AudioPlayer::NO_SOUND_ID;
    init();
}

Activity5_2::~Activity5_2() {
    // A step deleted mid-recording (the child went home) must not leave the
    // host recording until its own limit.
    if (m_bRecording) {
        stopAudioRecording();
    }
    unschedule(engine::schedule_selector(&Activity5_2::updateAudioTimer));
    unschedule(engine::schedule_selector(&Activity5_2::updateRecorderTimer));
}

bool Activity5_2::init() {
    m_pListener = VoiceAnimation::create();
    addChild(m_pListener);
    m_pListener->setVisible(false);
    return true;
}

bool Activity5_2::updateActivity(float /*dt*/) {
    if (m_bActivityPaused) {
        return false;
    }
    if (m_bActivityFinished) {
        finishWithCompactPlayhead();
        return true;
    }
    if (m_pVideoPlayer == nullptr) {
        return false;
    }
    // Asked every frame: a hide asked while the bar still slides is ignored.
    if (m_pPlayHead->getDisplayMode() != PlayHead::PLAYHEAD_MODE_HIDDEN &&
        m_pVideoPlayer->getCurrentPositin() > PLAYHEAD_HIDE_AFTER_MS) {
        m_pPlayHead->HiddenMode();
    }
    if (!m_bActivityStarted && hasLeadInCompleted()) {
        // Only the flag: this step hides the bar by the clip's position
        // above, not at the clip's end.
        m_bActivityStarted = true;
        m_nVoiceSoundId = AudioPlayer::playSound(VOICE_LINE);
        schedule(engine::schedule_selector(&Activity5_2::updateAudioTimer), VOICE_LINE_SECONDS);
    }
    return false;
}

void Activity5_2::updateAudioTimer(float /*dt*/) {
    ++m_nRecordTurns;
    m_pListener->setVisible(true);
    m_pListener->runAnim(false, true, RECORDING_SECONDS);
    startAudioRecording();
    m_bRecording = true;
    schedule(engine::schedule_selector(&Activity5_2::updateRecorderTimer), RECORDING_SECONDS);
    unschedule(engine::schedule_selector(&Activity5_2::updateAudioTimer));
}

void Activity5_2::updateRecorderTimer(float /*dt*/) {
    stopAudioRecording();
    m_bRecording = false;
    m_bActivityFinished = true;
    unschedule(engine::schedule_selector(&Activity5_2::updateRecorderTimer));
}

bool Activity5_2::hasActivityStarted() { return m_bActivityStarted; }

void Activity5_2::beginActivity() {
    m_bActivityPaused = false;
    m_bActivityStarted = false;
    if (m_pVideoPlayer != nullptr) {
        m_pVideoPlayer->seekTo(0.0f);
    }
    playVideo();
}

void Activity5_2::endActivity() {
    m_bActivityPaused = true;
    AudioPlayer::releaseSounds();
    m_nVoiceSoundId = AudioPlayer::NO_SOUND_ID;
    m_pPlayHead->HiddenMode();
    m_pListener->stopAllInternalActions();
    m_nRecordTurns = 0;
    // Only a recording under way is stopped; the host is not asked otherwise.
    if (m_bRecording) {
        stopAudioRecording();
        m_bRecording = false;
    }
    unschedule(engine::schedule_selector(&Activity5_2::updateAudioTimer));
    unschedule(engine::schedule_selector(&Activity5_2::updateRecorderTimer));
}
