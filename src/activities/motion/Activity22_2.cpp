#include "activities/motion/Activity22_2.h"

#include "activities/motion/TiltLoop.h"
#include "activity/AudioPlayer.h"
#include "activity/VidletVideoPlayer.h"
#include "anim/CCZAnimation.h"
#include "engine/app/Director.h"
#include "engine/event/EventAcceleration.h"
#include "engine/res/SpriteFrameCache.h"
#include "host/HostHelperBridge.h"
#include "playhead/PlayHead.h"

Activity22_2::Activity22_2() : CActivity(CLIP, START_TIME) {
    m_pKrells = nullptr;
    m_pOctopus = nullptr;
    m_bSecondLinePlayed = false;
    init();
}

Activity22_2::~Activity22_2() {
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : {OCTOPUS_SHEET, MIDDLE_SHEET, LEFT_SHEET, RIGHT_SHEET}) {
        cache->removeSpriteFramesFromFile(sheet);
    }
}

bool Activity22_2::init() {
    m_fScaleFactor = engine::Director::getInstance()->getContentScaleFactor();
    m_pCommonBackground = TiltLoop::backgroundOrHolder(*this, m_pCommonBackground, getClassName());
    m_pOctopus =
        TiltLoop::buildCharacter(m_pCommonBackground, {{OCTOPUS_SHEET, OCTOPUS_PREFIX, OCTOPUS_FRAMES}},
                                 engine::Vec2(OCTOPUS_X, OCTOPUS_Y), m_fScaleFactor);
    m_pKrells = TiltLoop::buildCharacter(m_pCommonBackground,
                                         {{MIDDLE_SHEET, MIDDLE_PREFIX, KRELLS_FRAMES},
                                          {LEFT_SHEET, LEFT_PREFIX, KRELLS_FRAMES},
                                          {RIGHT_SHEET, RIGHT_PREFIX, KRELLS_FRAMES}},
                                         engine::Vec2(KRELLS_X, KRELLS_Y), m_fScaleFactor);
    // Enables the device accelerometer and listens with this layer's
    // scene-graph priority.
    setAccelerometerEnabled(true);
    return true;
}

bool Activity22_2::updateActivity(float /*dt*/) {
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

void Activity22_2::startGame() {
    m_bActivityStarted = true;
    m_pPlayHead->HiddenMode();
    AudioPlayer::playSoundInLoop(MUSIC_LOOP);
    AudioPlayer::playSound(START_LINE, false);
    enableOrientationJNI(false);
    // Through runAnimation, which stops first: a pose still running must not
    // go on beside the level one.
    runAnimation(TiltLoop::TILT_LEVEL);
    if (m_pOctopus != nullptr) {
        m_pOctopus->stop();
        m_pOctopus->run(TiltLoop::FOREVER, 0, nullptr);
    }
}

int Activity22_2::getNextActivity() { return NEXT_FLOW; }

bool Activity22_2::hasActivityStarted() { return m_bActivityStarted; }

void Activity22_2::runAnimation(int k) {
    m_nTiltDirection = k;
    if (k < TiltLoop::TILT_LEVEL || k > TiltLoop::TILT_RIGHT || m_pKrells == nullptr) {
        return;
    }
    m_pKrells->stop();
    m_pKrells->run(TiltLoop::FOREVER, k, nullptr);
}

void Activity22_2::onAcceleration(engine::Acceleration* acceleration, engine::Event* /*event*/) {
    if (!m_bActivityStarted || m_bActivityFinished || m_bActivityPaused) {
        return;
    }
    const int direction = TiltLoop::directionFor(acceleration);
    if (direction != m_nTiltDirection) {
        runAnimation(direction);
    }
}

void Activity22_2::endActivity() {
    m_bActivityPaused = true;
    AudioPlayer::releaseSounds();
    enableOrientationJNI(true);
    m_bSecondLinePlayed = false;
    m_nTiltDirection = TiltLoop::TILT_LEVEL;
    if (m_pKrells != nullptr) {
        m_pKrells->stop();
    }
    if (m_pOctopus != nullptr) {
        m_pOctopus->stop();
    }
}

void Activity22_2::beginActivity() {
    m_bActivityPaused = false;
    m_bActivityStarted = false;
    if (m_pVideoPlayer != nullptr) {
        m_pVideoPlayer->seekTo(0.0f);
    }
    // The screen stops rotating again when the game begins anew.
    playVideo();
}

const char* Activity22_2::getClassName() const { return "Activity22_2"; }
