/*
 * Takes a lead-in clip from loading to its end and moves the playhead around the mini-game that
 * follows. A clip enters through loadVideo, or through loadActivityDirect when it is to begin at
 * the start time; both get a fresh player from createPlayer. From then on the player's state
 * decides what pauseVideo, resumeVideo and hasLeadInCompleted do. m_pVideoPlayer is null before
 * the first load and after stopVideos, so the methods that may run at those times check it.
 */
#include "activity/CActivity.h"

#include "activity/AudioPlayer.h"
#include "activity/VidletVideoPlayer.h"
#include "app/Utils.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/core/Sprite.h"
#include "playhead/PlayHead.h"

#include <limits>

// A null clip becomes an empty name, because a std::string can't be built from a null pointer. The
// row is stored after the other constructor has run, so inside that constructor getClassName still
// answers "CActivity".
CActivity::CActivity(const EpisodeStep& step)
    : CActivity(step.clip != nullptr ? step.clip : "", step.startTime) {
    m_pEpisodeStep = &step;
}

CActivity::CActivity(const std::string& videoFileName, float startTime)
    : m_videoFileName(videoFileName), m_fStartTime(startTime) {
    // The layer takes the window's size here, so a subclass's init builds only
    // its own scene.
    engine::Layer::init();
    Utils::setScaleFactor();
    m_pPlayHead = PlayHead::getInstance();

    m_pCommonBackground = engine::Sprite::create(COMMON_BACKGROUND);
    if (m_pCommonBackground != nullptr) {
        const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
        m_pCommonBackground->setPosition(visible.width * 0.5f, visible.height * 0.5f);
        addChild(m_pCommonBackground, 0);
        m_pCommonBackground->setVisible(true);
    } else {
        engine::log("CActivity: '%s' not found; the activity shows no common background", COMMON_BACKGROUND);
    }
    m_fScaleFactor = engine::Director::getInstance()->getContentScaleFactor();
}

// Virtual calls made in a destructor stop at this class, so a subclass's override of stopVideos
// does not run here.
CActivity::~CActivity() { stopVideos(); }

void CActivity::stopVideos() {
    if (m_pVideoPlayer != nullptr) {
        VidletVideoPlayer* player = m_pVideoPlayer;
        // The member is cleared first, so a second call finds no player and ends only the sounds.
        // Hiding and stopping must come before releaseVideo, which forgets the widget and turns
        // both into no-ops.
        m_pVideoPlayer = nullptr;
        player->setVisible(false);
        player->stop();
        player->releaseVideo();
        player->release();
    }
    // One sound engine only: ending it stops every effect and the music,
    // whoever started them.
    AudioPlayer::releaseSounds();
}

void CActivity::createPlayer() {
    if (m_pVideoPlayer != nullptr) {
        // A second load replaces the clip; the old widget must not linger in
        // the host's video view.
        VidletVideoPlayer* old = m_pVideoPlayer;
        m_pVideoPlayer = nullptr;
        old->setVisible(false);
        old->stop();
        old->releaseVideo();
        old->release();
    }
    m_pVideoPlayer = new VidletVideoPlayer(VidletVideoPlayer::DESIGN_WIDTH);
    m_pVideoPlayer->loadVideo(m_videoFileName);
}

void CActivity::loadVideo(bool play) {
    createPlayer();
    m_pVideoPlayer->setVideoRect(static_cast<int>(VidletVideoPlayer::DESIGN_WIDTH));
    if (play) {
        playVideo();
    }
}

void CActivity::playVideo() {
    if (m_pVideoPlayer == nullptr) {
        return;
    }
    // play() leaves the state alone, so a replayed clip would still read VIDEO_COMPLETED until the
    // host's next event, and hasLeadInCompleted would be true at once.
    m_pVideoPlayer->setPlayerState(VIDEO_NOT_STARTED);
    m_pVideoPlayer->play(m_videoFileName);
}

void CActivity::pauseVideo() {
    if (m_pVideoPlayer != nullptr && m_pVideoPlayer->getPlayerState() == VIDEO_PLAYING) {
        m_pVideoPlayer->pause();
    }
}

void CActivity::resumeVideo() {
    if (m_pVideoPlayer == nullptr) {
        return;
    }
    const VideoEventType state = m_pVideoPlayer->getPlayerState();
    // Stopped (2), completed (3) and not started (7) are left alone, so coming back to the
    // foreground does not restart a finished lead-in.
    if (state == VIDEO_PAUSED || state == VIDEO_SEEK_COMPLETED || state == VIDEO_HOST_EVENT_5) {
        m_pVideoPlayer->resume();
    }
}

void CActivity::loadActivityDirect() {
    m_bLoadDirect = true;
    createPlayer();
    // Loading sets the position to 0, so the seek has to follow createPlayer and precede play. It
    // takes seconds, while whereToSeek works in milliseconds.
    m_pVideoPlayer->seekTo(m_fStartTime);
    m_pVideoPlayer->play(m_videoFileName);
}

bool CActivity::hasActivityStarted() { return false; }

VidletVideoPlayer* CActivity::getVideoHandle() { return m_pVideoPlayer; }

std::string CActivity::getVideoFileName() { return m_videoFileName; }

engine::Layer* CActivity::getLayer() { return this; }

void CActivity::endActivity() {
    m_bActivityFinished = false;
    m_bActivityPaused = true;
}

// With a start time of 12.5 the cap is 12500: a position of 20000 drops to 12500 and one of 8000
// stays. A start time of zero or less gives a cap of 0.
void CActivity::whereToSeek(void* position) {
    if (position == nullptr) {
        engine::log("CActivity::whereToSeek: no position given; nothing to cap");
        return;
    }
    int* milliseconds = static_cast<int*>(position);
    const float capMs = m_fStartTime * 1000.0f;
    int cap = 0;
    // Casting a float beyond the int range is undefined, so a huge start time is clamped before
    // the cast.
    if (capMs >= static_cast<float>(std::numeric_limits<int>::max())) {
        cap = std::numeric_limits<int>::max();
    } else if (capMs > 0.0f) {
        cap = static_cast<int>(capMs);
    }
    if (*milliseconds > cap) {
        *milliseconds = cap;
    }
}

void CActivity::resumeActivity() { m_bActivityPaused = false; }

void CActivity::beginActivity() {}

int CActivity::getNextActivity() {
    if (m_pEpisodeStep == nullptr) {
        engine::log("%s::getNextActivity: the activity has no episode row; the episode ends after it",
                    getClassName());
        return END_OF_EPISODE;
    }
    return m_pEpisodeStep->nextFlow;
}

const char* CActivity::getClassName() const {
    return m_pEpisodeStep != nullptr && m_pEpisodeStep->className != nullptr ? m_pEpisodeStep->className
                                                                             : "CActivity";
}

// --- the frame every game shares ----------------------------------------------

bool CActivity::hasLeadInCompleted() const {
    // Stays true on every frame until the player is replayed or released, so the caller needs
    // m_bActivityStarted to start the game once. A clip given up on through finishUnplayed counts
    // as completed too.
    return m_pVideoPlayer != nullptr && m_pVideoPlayer->getPlayerState() == VIDEO_COMPLETED;
}

void CActivity::startGameAfterLeadIn() {
    m_bActivityStarted = true;
    if (m_pPlayHead != nullptr) {
        m_pPlayHead->HiddenMode();
    }
}

// Leaves m_bActivityFinished as it is; the subclass reports the end through updateActivity.
void CActivity::finishWithCompactPlayhead() {
    if (m_pPlayHead == nullptr) {
        return;
    }
    if (m_pEpisodeStep != nullptr && m_pEpisodeStep->marker != EpisodeStep::NO_MARKER) {
        m_pPlayHead->setCurrentActivity(m_pEpisodeStep->marker);
    }
    m_pPlayHead->CompactMode();
}
