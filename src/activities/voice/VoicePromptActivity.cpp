/*
 * Carries one spoken question through at most two listening turns, using four flags as its state.
 * A subclass opens the turns, through updatePromptAt or its own frame code; the listener's reports
 * come back through voiceCallBack, which either accepts the answer or plays the cue and starts a
 * timer. That timer only sets a flag, and the second turn opens on a later frame that finds it.
 * createListener has to run before a turn opens, as the turns use the listener without a null
 * check.
 */
#include "activities/voice/VoicePromptActivity.h"

#include "activity/AudioPlayer.h"
#include "activity/VidletVideoPlayer.h"
#include "playhead/PlayHead.h"
#include "voice/VoiceAnimation.h"

VoicePromptActivity::VoicePromptActivity(const EpisodeStep& step, AnswerRule answerRule,
                                         float secondTurnSeconds)
    : CActivity(step), m_answerRule(answerRule), m_fSecondTurnSeconds(secondTurnSeconds) {}

VoicePromptActivity::~VoicePromptActivity() {
    unschedule(engine::schedule_selector(&VoicePromptActivity::updateAudioTimer));
}

void VoicePromptActivity::createListener() {
    m_pListener = VoiceAnimation::create();
    m_pListener->registerCallBack([this](const std::string& message) { voiceCallBack(message); });
    addChild(m_pListener);
    m_pListener->setVisible(false);
}

// --- the turns -----------------------------------------------------------------

void VoicePromptActivity::updatePromptAt(int promptMs) {
    if (m_bVoiceAccepted || m_pVideoPlayer == nullptr) {
        return;
    }
    const VideoEventType state = m_pVideoPlayer->getPlayerState();
    if (!m_bListenerShown) {
        // The position is asked of the host only while the prompt may open.
        if (state == VIDEO_PLAYING && m_pVideoPlayer->getCurrentPositin() >= promptMs) {
            openFirstTurn();
        }
        return;
    }
    // The pause is required as well: if the clip is playing when the cue ends, the second turn
    // waits until it is paused again.
    if (isSecondTurnDue() && state == VIDEO_PAUSED) {
        openSecondTurn();
    }
}

void VoicePromptActivity::openFirstTurn() {
    // Raised first, as it is what keeps the following frames from opening the first turn again.
    m_bListenerShown = true;
    m_pListener->setVisible(true);
    m_pListener->runAnim(true, false, LISTEN_SECONDS);
    if (m_pPlayHead != nullptr) {
        m_pPlayHead->HiddenMode();
    }
    pauseVideo();
}

bool VoicePromptActivity::isSecondTurnDue() const {
    return m_bCuePlayed && m_bListenerShown && !m_bRetryStarted;
}

void VoicePromptActivity::openSecondTurn() {
    m_bRetryStarted = true;
    m_pListener->runAnim(true, false, m_fSecondTurnSeconds);
}

// --- the reports ---------------------------------------------------------------

void VoicePromptActivity::voiceCallBack(const std::string& message) {
    if (m_bActivityPaused) {
        return;
    }
    const bool promptOpen = m_bListenerShown && !m_bVoiceAccepted;
    // A detection repeated after the answer was taken stops here under this rule. Under
    // ANY_DETECTION it goes on and resumes the clip once more.
    if (m_answerRule == AnswerRule::FIRST_OF_OPEN_PROMPT && !promptOpen) {
        return;
    }
    if (message == VoiceAnimation::VOICE_DETECTED) {
        acceptVoice();
    } else if (message == VoiceAnimation::VOICE_NOT_DETECTED && promptOpen) {
        if (m_bRetryStarted) {
            // After the second turn silence resumes the clip as well.
            acceptVoice();
        } else {
            // With 5 s of silence and the 1.5 s cue, the second turn opens about 6.5 s after the
            // first.
            AudioPlayer::playSound(CUE_SOUND);
            schedule(engine::schedule_selector(&VoicePromptActivity::updateAudioTimer), CUE_SECONDS);
        }
    }
}

// Also reached by silence after the second turn, so the flag means that the prompt is over, not
// that a voice was heard.
void VoicePromptActivity::acceptVoice() {
    m_bVoiceAccepted = true;
    resumeVideo();
    if (m_pPlayHead != nullptr) {
        m_pPlayHead->CompactMode();
    }
}

void VoicePromptActivity::updateAudioTimer(float /*dt*/) {
    if (!m_bRetryStarted) {
        m_bCuePlayed = true;
    }
    // A scheduled selector repeats, so it removes itself after one run.
    unschedule(engine::schedule_selector(&VoicePromptActivity::updateAudioTimer));
}

// --- background ----------------------------------------------------------------

void VoicePromptActivity::forgetPrompt(bool forgetAnswer) {
    // With the answer kept, updatePromptAt returns at once and a replayed clip passes the prompt
    // without stopping.
    if (forgetAnswer) {
        m_bVoiceAccepted = false;
    }
    m_bListenerShown = false;
    m_bRetryStarted = false;
    m_bCuePlayed = false;
    unschedule(engine::schedule_selector(&VoicePromptActivity::updateAudioTimer));
}
