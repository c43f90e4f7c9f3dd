#include "activities/touch/Activity18GamePlay.h"

#include "activity/AudioPlayer.h"
#include "activity/VidletVideoPlayer.h"
#include "anim/CCZAnimation.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/Sequence.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/core/Sprite.h"
#include "engine/res/SpriteFrameCache.h"
#include "playhead/PlayHead.h"

namespace {

// Digit code 2: three digits.
constexpr int THREE_DIGITS = 2;
constexpr int OWN_SHEET = 10;

}  // namespace

Activity18GamePlay::Activity18GamePlay() : CActivity(CLIP, START_TIME) {
    if (!init()) {
        engine::log("Error : Init() failed!!");
    }
}

Activity18GamePlay::~Activity18GamePlay() {
    unschedule(engine::schedule_selector(&Activity18GamePlay::audioTimer));
    unschedule(engine::schedule_selector(&Activity18GamePlay::restartGame));
}

bool Activity18GamePlay::init() {
    const float s = m_fScaleFactor;
    if (m_pCommonBackground == nullptr) {
        // Everything of the game hangs on the common background; an empty
        // holder keeps it playable without the picture.
        engine::Sprite* holder = engine::Sprite::create();
        const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
        holder->setPosition(visible.width * 0.5f, visible.height * 0.5f);
        addChild(holder, 0);
        m_pCommonBackground = holder;
    }
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (int i = 0; i < OWN_SHEET; ++i) {
        cache->addSpriteFramesWithFile(OCTOPUS_SHEETS[i]);
    }
    m_pOctopus =
        new CCZAnimation(m_pCommonBackground, OCTOPUS_SHEETS[OWN_SHEET],
                         engine::Vec2(OCTOPUS_X / s, OCTOPUS_Y / s), TappingGame::OCTOPUS_PREFIX,
                         TappingGame::OCTOPUS_FRAMES, THREE_DIGITS, 1, TappingGame::OCTOPUS_FRAME_SECONDS);
    runAnim();
    m_pWenna = TappingGame::createWenna(m_pCommonBackground, s);
    return true;
}

bool Activity18GamePlay::updateActivity(float /*dt*/) {
    if (m_bActivityFinished) {
        m_pPlayHead->CompactMode();
        m_pPlayHead->setCurrentActivity(MARKER);
        return true;
    }
    if (m_pVideoPlayer == nullptr) {
        return false;
    }
    const VideoEventType state = m_pVideoPlayer->getPlayerState();
    if (state == VIDEO_PLAYING) {
        if (!m_bActivityStarted && m_pVideoPlayer->getCurrentPositin() > BACKDROP_MS) {
            pauseVideo();
            m_pPlayHead->HiddenMode();
            AudioPlayer::playSoundInLoop(TappingGame::MUSIC_LOOP);
            m_bActivityStarted = true;
            m_pWenna->run(-1, TappingGame::WENNA_IDLE, nullptr);
            m_nVoiceSoundId = AudioPlayer::playSound(TappingGame::VOICE_LINE);
            schedule(engine::schedule_selector(&Activity18GamePlay::audioTimer), TappingGame::TICK_SECONDS);
        }
    } else if (state == VIDEO_COMPLETED) {
        m_pVideoPlayer->seekTo(0.0f);
        playVideo();
    }
    return false;
}

void Activity18GamePlay::runAnim() {
    if (m_bActivityPaused) {
        return;
    }
    m_pOctopus->show();
    TappingGame::stepOctopus(m_pOctopus);
    m_pOctopus->run(engine::Sequence::create(
        {engine::DelayTime::create(TappingGame::OCTOPUS_STEP_SECONDS),
         engine::CallFunc::create(this, engine::callfunc_selector(&Activity18GamePlay::runAnim))}));
}

bool Activity18GamePlay::onTouchBegan(engine::Touch* /*touch*/, engine::Event* /*event*/) {
    if (!m_bActivityStarted || m_bActivityFinished || m_bTapBusy) {
        return true;
    }
    unschedule(engine::schedule_selector(&Activity18GamePlay::audioTimer));
    AudioPlayer::stopSound(m_nReminderSoundId);
    m_bTapBusy = true;

    const int frame = m_pOctopus->getCurrentFrameNo();
    m_pWenna->stop();
    const bool caught = TappingGame::isCatchFrame(m_catchWindows, frame);
    AudioPlayer::stopSound(m_nVoiceSoundId);
    if (caught) {
        m_nVoiceSoundId = AudioPlayer::playSound(TappingGame::CATCH_SOUND);
        m_pWenna->run(1, TappingGame::WENNA_CATCH,
                      engine::CallFunc::create(
                          this, engine::callfunc_selector(&Activity18GamePlay::setActivityComplete)));
    } else {
        m_nVoiceSoundId = AudioPlayer::playSound(TappingGame::jumpSound().data());
        m_pWenna->run(
            1, TappingGame::WENNA_JUMP,
            engine::CallFunc::create(this, engine::callfunc_selector(&Activity18GamePlay::runIdleAnimation)));
    }
    return true;
}

void Activity18GamePlay::runIdleAnimation() {
    m_pWenna->run(-1, TappingGame::WENNA_IDLE, nullptr);
    m_bTapBusy = false;
}

void Activity18GamePlay::setActivityComplete() { m_bActivityFinished = true; }

void Activity18GamePlay::audioTimer(float /*dt*/) {
    if (m_nReminderTicks == TappingGame::FIRST_REMINDER_TICK ||
        m_nReminderTicks == TappingGame::LAST_REMINDER_TICK) {
        m_nReminderSoundId = AudioPlayer::playSound(TappingGame::REMINDER);
        if (m_nReminderTicks == TappingGame::LAST_REMINDER_TICK) {
            unschedule(engine::schedule_selector(&Activity18GamePlay::audioTimer));
        }
    }
    ++m_nReminderTicks;
}

int Activity18GamePlay::getNextActivity() { return TappingGame::NEXT_FLOW; }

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
    AudioPlayer::playSoundInLoop(TappingGame::MUSIC_LOOP);
    m_nVoiceSoundId = AudioPlayer::playSound(TappingGame::VOICE_LINE);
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
    m_pWenna->hide();
    m_pWenna->stop();
    m_pPlayHead->HiddenMode();
    // The return starts a fresh stepping chain; the old one must not run
    // beside it.
    m_pOctopus->stop();
    m_pOctopus->moveToFrame(0);
}

const char* Activity18GamePlay::getClassName() const { return "Activity18GamePlay"; }
