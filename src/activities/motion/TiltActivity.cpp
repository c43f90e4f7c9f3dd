/*
 * Runs a game off the clip's position: on each update TiltLoop::momentOf tells whether to begin
 * the game, play the second line or finish. Accelerometer samples arrive separately and go through
 * onAcceleration to runAnimation, which switches the character's pose when the direction changes.
 * TiltSensor is held from init and let go at the clip's end, in endActivity or at destruction. A
 * restart needs endActivity before beginActivity, because only the former clears the second-line
 * flag.
 */
#include "activities/motion/TiltActivity.h"

#include "activities/motion/TiltSensor.h"
#include "activity/AudioPlayer.h"
#include "activity/VidletVideoPlayer.h"
#include "anim/CCZAnimation.h"
#include "engine/app/Director.h"
#include "engine/event/EventAcceleration.h"
#include "engine/res/SpriteFrameCache.h"
#include "host/HostHelperBridge.h"

#include <vector>

TiltActivity::TiltActivity(const EpisodeStep& step, const Game& game) : CActivity(step), m_game(game) {}

TiltActivity::~TiltActivity() {
    // Does nothing if the hold is already gone; otherwise the sensor's set would keep the address
    // of a deleted layer.
    TiltSensor::letGo(*this);
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (const TiltLoop::Art& pose : m_game.poses) {
        cache->removeSpriteFramesFromFile(pose.sheet);
    }
}

bool TiltActivity::init() {
    m_fScaleFactor = engine::Director::getInstance()->getContentScaleFactor();
    m_pCommonBackground = TiltLoop::backgroundOrHolder(*this, m_pCommonBackground, getClassName());
    buildCharacters(m_pCommonBackground);
    // Enables the device accelerometer and listens with this layer's
    // scene-graph priority.
    TiltSensor::hold(*this);
    return true;
}

CCZAnimation* TiltActivity::buildTiltCharacter(engine::Sprite* parent) const {
    return TiltLoop::buildCharacter(parent,
                                    std::vector<TiltLoop::Art>(m_game.poses.begin(), m_game.poses.end()),
                                    engine::Vec2(m_game.x, m_game.y), m_fScaleFactor);
}

bool TiltActivity::updateActivity(float /*dt*/) {
    if (m_bActivityPaused) {
        return false;
    }
    // The clip is the game's backdrop, not a lead-in: its end finishes the
    // step and a position early in it begins the game.
    switch (TiltLoop::momentOf(m_pVideoPlayer, m_bActivityStarted, m_bSecondLinePlayed)) {
        case TiltLoop::ClipMoment::ENDED:
            m_bActivityFinished = true;
            // Nothing listens any more: the device stops sampling.
            TiltSensor::letGo(*this);
            finishWithCompactPlayhead();
            return true;
        case TiltLoop::ClipMoment::BEGIN_GAME:
            startGame();
            break;
        case TiltLoop::ClipMoment::SECOND_LINE:
            // Keeps momentOf from asking for this line again on the next update; endActivity
            // clears it for the next run.
            m_bSecondLinePlayed = true;
            AudioPlayer::playSound(m_game.secondLine, false);
            break;
        case TiltLoop::ClipMoment::NOTHING:
            break;
    }
    return false;
}

void TiltActivity::startGame() {
    startGameAfterLeadIn();
    AudioPlayer::playSoundInLoop(m_game.musicLoop);
    AudioPlayer::playSound(m_game.startLine, false);
    enableOrientationJNI(false);
    // Through runAnimation, which stops first: a pose still running must not
    // go on beside the level one.
    runAnimation(TiltLoop::TILT_LEVEL);
    onGameBegun();
}

bool TiltActivity::hasActivityStarted() { return m_bActivityStarted; }

void TiltActivity::runAnimation(int k) {
    // Stored even when no pose can be played, so onAcceleration does not ask again for the same
    // direction.
    m_nTiltDirection = k;
    CCZAnimation* character = tiltCharacter();
    if (k < TiltLoop::TILT_LEVEL || k > TiltLoop::TILT_RIGHT || character == nullptr) {
        return;
    }
    character->stop();
    character->run(TiltLoop::FOREVER, k, nullptr);
}

void TiltActivity::onAcceleration(engine::Acceleration* acceleration, engine::Event* /*event*/) {
    if (!m_game.tiltsAlways && (!m_bActivityStarted || m_bActivityFinished || m_bActivityPaused)) {
        return;
    }
    // With the gain of 5 and the limit of 1, an x of -0.25 g gives -1.25 and leans left, while
    // -0.2 g gives -1.0 and stays level. Only a change of direction restarts the loop.
    const int direction = TiltLoop::directionFor(acceleration);
    if (direction != m_nTiltDirection) {
        runAnimation(direction);
    }
}

void TiltActivity::endActivity() {
    m_bActivityPaused = true;
    AudioPlayer::releaseSounds();
    enableOrientationJNI(true);
    m_bSecondLinePlayed = false;
    m_nTiltDirection = TiltLoop::TILT_LEVEL;
    if (CCZAnimation* character = tiltCharacter()) {
        character->stop();
    }
    onGameStopped();
    TiltSensor::letGo(*this);
}

void TiltActivity::resumeActivity() {
    CActivity::resumeActivity();
    // Back from the background, whether the game restarts or its clip waits.
    if (!m_bActivityFinished) {
        TiltSensor::hold(*this);
    }
}

void TiltActivity::beginActivity() {
    m_bActivityPaused = false;
    m_bActivityStarted = false;
    if (m_pVideoPlayer != nullptr) {
        // Back to 0 before playing: the started flag is cleared, so a position still past 100 ms
        // would begin the game at once.
        m_pVideoPlayer->seekTo(0.0f);
    }
    playVideo();
    if (m_game.beginStopsRotation) {
        enableOrientationJNI(false);
    }
}
