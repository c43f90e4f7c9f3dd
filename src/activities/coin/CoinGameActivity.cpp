/*
 * Takes a coin game from lead-in to finish with three flags that updateActivity() tests in turn:
 * paused, started and finished. The end of the lead-in calls startGame(), later frames poll
 * hasGameCompleted(), and the frame that sees it true updates the playhead and returns true.
 */
#include "activities/coin/CoinGameActivity.h"

#include "activity/AudioPlayer.h"
#include "activity/VidletVideoPlayer.h"
#include "playhead/PlayHead.h"

CoinGameActivity::CoinGameActivity(const Step& step) : CActivity(step.clip, step.startTime), m_step(step) {}

CoinGameActivity::~CoinGameActivity() = default;

// --- the frame --------------------------------------------------------------

bool CoinGameActivity::updateActivity(float /*dt*/) {
    // Tested before the other flags, so a paused activity neither starts its game nor finishes it.
    if (m_bActivityPaused) {
        return false;
    }
    if (!m_bActivityStarted) {
        if (hasLeadInCompleted()) {
            m_bActivityStarted = true;
            m_pPlayHead->HiddenMode();
            startGame();
        }
        return false;
    }
    if (m_bActivityFinished) {
        return false;
    }
    if (hasGameCompleted()) {
        // The next call stops at the check above, so completion is reported once.
        m_bActivityFinished = true;
        if (m_step.marker != NO_MARKER) {
            m_pPlayHead->setCurrentActivity(m_step.marker);
        }
        m_pPlayHead->CompactMode();
        return true;
    }
    // The bar stays out of the way while the child plays.
    m_pPlayHead->HiddenMode();
    return false;
}

bool CoinGameActivity::hasLeadInCompleted() const {
    // A completed state at position 0 does not count, and neither does a missing player; the start
    // then waits and the test runs again on the next frame.
    return m_pVideoPlayer != nullptr && m_pVideoPlayer->getCurrentPositin() != 0 &&
           m_pVideoPlayer->getPlayerState() == VIDEO_COMPLETED;
}

int CoinGameActivity::getNextActivity() { return m_step.nextFlow; }

bool CoinGameActivity::hasActivityStarted() { return m_bActivityStarted; }

const char* CoinGameActivity::getClassName() const { return m_step.className; }

// --- input ------------------------------------------------------------------

bool CoinGameActivity::onTouchBegan(engine::Touch* /*touch*/, engine::Event* /*event*/) { return true; }

// --- background and return --------------------------------------------------

void CoinGameActivity::endActivity() {
    m_bActivityPaused = true;
    AudioPlayer::releaseSounds();
}

void CoinGameActivity::whereToSeek(void* /*position*/) {}
