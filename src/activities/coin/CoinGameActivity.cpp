#include "activities/coin/CoinGameActivity.h"

#include "activity/AudioPlayer.h"
#include "activity/VidletVideoPlayer.h"
#include "playhead/PlayHead.h"

CoinGameActivity::CoinGameActivity(const EpisodeStep& step) : CActivity(step) {}

CoinGameActivity::~CoinGameActivity() = default;

// --- the frame --------------------------------------------------------------

bool CoinGameActivity::updateActivity(float /*dt*/) {
    if (m_bActivityPaused) {
        return false;
    }
    if (!m_bActivityStarted) {
        // A completed state is believed only once the host has reported a
        // position: a lead-in at 0 has shown nothing yet. The position is
        // asked first, on every frame of the lead-in.
        if (m_pVideoPlayer != nullptr && m_pVideoPlayer->getCurrentPositin() != 0 && hasLeadInCompleted()) {
            startGameAfterLeadIn();
            startGame();
        }
        return false;
    }
    if (m_bActivityFinished) {
        return false;
    }
    if (hasGameCompleted()) {
        m_bActivityFinished = true;
        finishWithCompactPlayhead();
        return true;
    }
    // The bar stays out of the way while the child plays.
    m_pPlayHead->HiddenMode();
    return false;
}

bool CoinGameActivity::hasActivityStarted() { return m_bActivityStarted; }

// --- input ------------------------------------------------------------------

bool CoinGameActivity::onTouchBegan(engine::Touch* /*touch*/, engine::Event* /*event*/) { return true; }

// --- background and return --------------------------------------------------

void CoinGameActivity::endActivity() {
    m_bActivityPaused = true;
    AudioPlayer::releaseSounds();
}

void CoinGameActivity::whereToSeek(void* /*position*/) {}
