#include "activities/touch/Activity18GamePlay.h"

#include "activity/AudioPlayer.h"
#include "activity/VidletVideoPlayer.h"
#include "anim/CCZAnimation.h"
#include "engine/base/Log.h"
#include "engine/core/Sprite.h"
#include "engine/res/SpriteFrameCache.h"
#include "playhead/PlayHead.h"

#include <cstdio>

namespace {

// This game's octopus numbers its frames from 1.
constexpr int FIRST_OCTOPUS_FRAME = 1;
constexpr int OWN_SHEET = 10;

}  // namespace

Activity18GamePlay::Activity18GamePlay(const EpisodeStep& step) : CActivity(step) {
    if (!init()) {
        engine::log("Error : Init() failed!!");
    }
}

Activity18GamePlay::~Activity18GamePlay() {
    unschedule(engine::schedule_selector(&Activity18GamePlay::audioTimer));
    unschedule(engine::schedule_selector(&Activity18GamePlay::restartGame));
    // The sheets init loaded beside the octopus's own, which goes with it.
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (int i = 0; i < OWN_SHEET; ++i) {
        cache->removeSpriteFramesFromFile(OCTOPUS_SHEETS[i]);
    }
    // A sheet that the screen switch purged of frames this game does not use
    // is no longer known by its file: the octopus's own frames of it go by
    // name. No other game lives beside this one with these names.
    for (int n = FIRST_OCTOPUS_FRAME; n < FIRST_OCTOPUS_FRAME + TappingGame::OCTOPUS_FRAMES; ++n) {
        char name[40];
        std::snprintf(name, sizeof name, "%s%03d.png", TappingGame::OCTOPUS_PREFIX, n);
        cache->removeSpriteFrameByName(name);
    }
}

bool Activity18GamePlay::init() {
    const float s = m_fScaleFactor;
    if (m_pCommonBackground == nullptr) {
        // Everything of the game hangs on the common background; an empty
        // holder keeps it playable without the picture.
        m_pCommonBackground = TappingGame::createHolder(this);
    }
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (int i = 0; i < OWN_SHEET; ++i) {
        cache->addSpriteFramesWithFile(OCTOPUS_SHEETS[i]);
    }
    m_pOctopus = TappingGame::createOctopus(m_pCommonBackground, OCTOPUS_SHEETS[OWN_SHEET], OCTOPUS_X,
                                            OCTOPUS_Y, s, FIRST_OCTOPUS_FRAME);
    runAnim();
    m_pWenna = TappingGame::createWenna(m_pCommonBackground, s);
    return true;
}

bool Activity18GamePlay::updateActivity(float /*dt*/) {
    if (m_bActivityFinished) {
        finishWithCompactPlayhead();
        return true;
    }
    // The clip is the game's backdrop, not a lead-in to wait out: the game
    // starts once the clip shows, and a clip that ends plays again.
    if (m_pVideoPlayer == nullptr) {
        return false;
    }
    const VideoEventType state = m_pVideoPlayer->getPlayerState();
    if (state == VIDEO_PLAYING) {
        if (!m_bActivityStarted) {
            const int position = m_pVideoPlayer->getCurrentPositin();
            m_bClipShown = m_bClipShown || position > 0;
            if (position > BACKDROP_MS) {
                pauseVideo();
                startGame();
            }
        }
    } else if (state == VIDEO_COMPLETED) {
        if (m_bClipShown) {
            m_pVideoPlayer->seekTo(0.0f);
            playVideo();
        } else if (!m_bActivityStarted) {
            // Given up on before it showed a frame: replaying it would only
            // wait again, so the game goes on without its backdrop.
            startGame();
        }
    }
    return false;
}

void Activity18GamePlay::startGame() {
    startGameAfterLeadIn();
    m_nVoiceSoundId = TappingGame::playOpeningSounds();
    m_pWenna->run(-1, TappingGame::WENNA_IDLE, nullptr);
    schedule(engine::schedule_selector(&Activity18GamePlay::audioTimer), TappingGame::TICK_SECONDS);
}

void Activity18GamePlay::runAnim() {
    // The wave runs from the end of init on, before the game starts and
    // after it ends: only a pause holds it. It is made hidden, so each step
    // shows it.
    if (m_bActivityPaused) {
        return;
    }
    m_pOctopus->show();
    TappingGame::stepOctopus(m_pOctopus, this, engine::callfunc_selector(&Activity18GamePlay::runAnim));
}

bool Activity18GamePlay::onTouchBegan(engine::Touch* /*touch*/, engine::Event* /*event*/) {
    // The octopus is made in init, so unlike the first game nothing waits
    // for it; the pause is not checked either.
    if (!m_bActivityStarted || m_bActivityFinished || m_bTapBusy) {
        return true;
    }
    unschedule(engine::schedule_selector(&Activity18GamePlay::audioTimer));
    AudioPlayer::stopSound(m_nReminderSoundId);
    m_bTapBusy = true;
    TappingGame::reactToTap(m_pWenna, m_pOctopus, m_catchWindows, m_nVoiceSoundId, this,
                            engine::callfunc_selector(&Activity18GamePlay::setActivityComplete),
                            engine::callfunc_selector(&Activity18GamePlay::runIdleAnimation));
    return true;
}

void Activity18GamePlay::runIdleAnimation() {
    m_pWenna->run(-1, TappingGame::WENNA_IDLE, nullptr);
    m_bTapBusy = false;
}

void Activity18GamePlay::setActivityComplete() { m_bActivityFinished = true; }

void Activity18GamePlay::audioTimer(float /*dt*/) {
    if (TappingGame::tickReminder(m_nReminderTicks, m_nReminderSoundId)) {
        unschedule(engine::schedule_selector(&Activity18GamePlay::audioTimer));
    }
}

bool Activity18GamePlay::hasActivityStarted() { return true; }

void Activity18GamePlay::beginActivity() {
    m_pPlayHead->HiddenMode();
    m_bActivityStarted = true;
    m_pWenna->run(-1, TappingGame::WENNA_IDLE, nullptr);
    if (m_pVideoPlayer != nullptr) {
        m_pVideoPlayer->seekTo(0.0f);
    }
    pauseVideo();
    scheduleOnce(engine::schedule_selector(&Activity18GamePlay::restartGame), TappingGame::RESTART_DELAY);
}

void Activity18GamePlay::restartGame(float /*dt*/) {
    runAnim();
    m_nVoiceSoundId = TappingGame::playOpeningSounds();
    schedule(engine::schedule_selector(&Activity18GamePlay::audioTimer), TappingGame::TICK_SECONDS);
}

void Activity18GamePlay::endActivity() {
    m_bActivityPaused = true;
    AudioPlayer::releaseSounds();
    m_nVoiceSoundId = AudioPlayer::NO_SOUND_ID;
    unschedule(engine::schedule_selector(&Activity18GamePlay::audioTimer));
    // A second background within the restart's wait must not start the game
    // behind the cover.
    unschedule(engine::schedule_selector(&Activity18GamePlay::restartGame));
    m_bTapBusy = false;
    m_nReminderTicks = 0;
    m_nReminderSoundId = AudioPlayer::NO_SOUND_ID;
    TappingGame::putAway(m_pWenna, m_pOctopus);
    m_pPlayHead->HiddenMode();
}
