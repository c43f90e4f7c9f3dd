#include "activities/motion/Activity12_2.h"

#include "activities/motion/TiltLoop.h"
#include "activity/AudioPlayer.h"
#include "activity/VidletVideoPlayer.h"
#include "anim/CCZAnimation.h"
#include "engine/app/Director.h"
#include "engine/event/EventAcceleration.h"
#include "engine/res/SpriteFrameCache.h"
#include "host/HostHelperBridge.h"
#include "playhead/PlayHead.h"

Activity12_2::Activity12_2() : CActivity(CLIP, START_TIME) {
    m_pGrimble = nullptr;
    m_bSecondLinePlayed = false;
    init();
}

Activity12_2::~Activity12_2() {
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : {STAND_SHEET, LEFT_SHEET, RIGHT_SHEET}) {
        cache->removeSpriteFramesFromFile(sheet);
    }
}

bool Activity12_2::init() {
    m_fScaleFactor = engine::Director::getInstance()->getContentScaleFactor();
    m_pCommonBackground = TiltLoop::backgroundOrHolder(*this, m_pCommonBackground, getClassName());
    m_pGrimble = TiltLoop::buildCharacter(m_pCommonBackground,
                                          {{STAND_SHEET, STAND_PREFIX, STAND_FRAMES},
                                           {LEFT_SHEET, LEFT_PREFIX, LEFT_FRAMES},
                                           {RIGHT_SHEET, RIGHT_PREFIX, RIGHT_FRAMES}},
                                          engine::Vec2(GRIMBLE_X, GRIMBLE_Y), m_fScaleFactor);
    // Enables the device accelerometer and listens with this layer's
    // scene-graph priority.
    setAccelerometerEnabled(true);
    return true;
}

bool Activity12_2::updateActivity(float /*dt*/) {
    if (m_bActivityPaused) {
        return false;
    }
    switch (TiltLoop::momentOf(m_pVideoPlayer, m_bActivityStarted, m_bSecondLinePlayed)) {
        case TiltLoop::ClipMoment::ENDED:
            m_bActivityFinished = true;
            m_pPlayHead->setCurrentActivity(MARKER);
            m_pPlayHead->CompactMode();
            return true;
        case TiltLoop::ClipMoment::BEGIN_GAME:
            startGame();
            break;
        case TiltLoop::ClipMoment::SECOND_LINE:
            m_bSecondLinePlayed = true;
            AudioPlayer::playSound(SECOND_LINE, false);
            break;
        case TiltLoop::ClipMoment::NOTHING:
            break;
    }
    return false;
}

void Activity12_2::startGame() {
    m_bActivityStarted = true;
    m_pPlayHead->HiddenMode();
    AudioPlayer::playSoundInLoop(MUSIC_LOOP);
    AudioPlayer::playSound(START_LINE, false);
    enableOrientationJNI(false);
    // Through runAnimation, which stops first: a pose still running must not
    // go on beside the level one.
    runAnimation(TiltLoop::TILT_LEVEL);
}

int Activity12_2::getNextActivity() { return NEXT_FLOW; }

bool Activity12_2::hasActivityStarted() { return m_bActivityStarted; }

void Activity12_2::runAnimation(int k) {
    m_nTiltDirection = k;
    if (k < TiltLoop::TILT_LEVEL || k > TiltLoop::TILT_RIGHT || m_pGrimble == nullptr) {
        return;
    }
    m_pGrimble->stop();
    m_pGrimble->run(TiltLoop::FOREVER, k, nullptr);
}

void Activity12_2::onAcceleration(engine::Acceleration* acceleration, engine::Event* /*event*/) {
    const int direction = TiltLoop::directionFor(acceleration);
    if (direction != m_nTiltDirection) {
        runAnimation(direction);
    }
}

void Activity12_2::endActivity() {
    m_bActivityPaused = true;
    AudioPlayer::releaseSounds();
    enableOrientationJNI(true);
    m_bSecondLinePlayed = false;
    m_nTiltDirection = TiltLoop::TILT_LEVEL;
    if (m_pGrimble != nullptr) {
        m_pGrimble->stop();
    }
}

void Activity12_2::beginActivity() {
    m_bActivityPaused = false;
    m_bActivityStarted = false;
    if (m_pVideoPlayer != nullptr) {
        m_pVideoPlayer->seekTo(0.0f);
    }
    playVideo();
    enableOrientationJNI(false);
}

const char* Activity12_2::getClassName() const { return "Activity12_2"; }
