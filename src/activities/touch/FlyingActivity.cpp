/*
 * Lets the player drag a flyer and its helix about the screen, and ends the game when, once let
 * go, they sink past the bottom edge. updateActivity starts play after the lead-in, and startGame
 * sets off the animations, sounds and timers. A grab stops a fall, a drag moves both sprites and
 * turns the flyer, and a release starts two matching falls. The flyer's fall ends in
 * setActivityComplete, whose flag the next update reports. A timer raises the speed step, which
 * shortens later falls. endActivity takes all this down so that beginActivity can start over.
 */
#include "activities/touch/FlyingActivity.h"

#include "activity/AudioPlayer.h"
#include "anim/CCZAnimation.h"
#include "app/Utils.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/MoveBy.h"
#include "engine/action/Sequence.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/core/Sprite.h"
#include "engine/event/Touch.h"
#include "engine/res/SpriteFrameCache.h"
#include "playhead/PlayHead.h"

namespace {

constexpr int NO_TOUCH = -1;

}  // namespace

FlyingActivity::FlyingActivity(const EpisodeStep& step, const Layout& layout)
    : CActivity(step), m_layout(layout) {
    m_bActivityStarted = false;
    m_bActivityFinished = false;
    // init() reads the sheets and places from m_layout, which is why the layout is set in the
    // initialiser list.
    if (!init()) {
        engine::log("Error : Init() failed!!");
    }
}

FlyingActivity::~FlyingActivity() {
    unscheduleTimers();
    // The sprites may be gone already (the owner removes the children
    // first); the action manager holds its own reference on what still runs.
    for (engine::FiniteTimeAction* fall : {m_pHelixFall, m_pFlyerFall}) {
        if (fall != nullptr) {
            fall->release();
        }
    }
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : {m_layout.helixSheet, GLOW_SHEET, m_layout.flyerSheet}) {
        cache->removeSpriteFramesFromFile(sheet);
    }
}

// --- set-up ----------------------------------------------------------------------

bool FlyingActivity::init() {
    m_fScaleFactor = engine::Director::getInstance()->getContentScaleFactor();
    const float s = m_fScaleFactor;

    m_pBackground = engine::Sprite::create(BACKGROUND);
    if (m_pBackground == nullptr) {
        // The characters hang on the background; an empty holder keeps the
        // game playable without the picture.
        engine::log("%s::init: '%s' not found; the game plays on an empty background", getClassName(),
                    BACKGROUND);
        m_pBackground = engine::Sprite::create();
    }
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    if (m_pBackground->getContentSize().width <= 0.0f) {
        // The screen's size, so that the characters' places and the touches
        // mean the same points as on the picture.
        m_pBackground->setContentSize(visible);
    }
    m_pBackground->setPosition(visible.width * 0.5f, visible.height * 0.5f);
    m_pBackground->setVisible(false);
    addChild(m_pBackground);

    m_pHelix = new CCZAnimation(m_pBackground, m_layout.helixSheet, m_layout.helixPosition / s,
                                m_layout.helixPrefix, HELIX_FRAMES, TWO_DIGITS, 0, HELIX_DELAY);
    m_pHelixGlow = new CCZAnimation(m_pBackground, GLOW_SHEET, m_layout.glowPosition / s, GLOW_PREFIX,
                                    GLOW_FRAMES, TWO_DIGITS, 0, GLOW_DELAY);
    m_pFlyer = new CCZAnimation(m_pBackground, m_layout.flyerSheet, m_layout.flyerPosition / s,
                                m_layout.flyerPrefix, m_layout.flyerFrames, TWO_DIGITS, 0, FLYER_DELAY);
    // The turn uses the idle animation's prefix but starts at turnFrame, so it needs no sheet of
    // its own. Idle starts at 0, so its frame turnFrame is the picture the turn begins with.
    m_pFlyer->addAnimation(m_layout.flyerPrefix, TURN_ANIMATION_FRAMES, TWO_DIGITS, FLYER_DELAY,
                           m_layout.turnFrame);
    return true;
}

// --- the frame -------------------------------------------------------------------

bool FlyingActivity::updateActivity(float /*dt*/) {
    if (m_bActivityFinished) {
        finishWithCompactPlayhead();
        return true;
    }
    // Only the start waits out a pause: the game starts in front of the
    // child, not under the pause cover; a finish answers at once.
    if (!m_bActivityStarted && !m_bActivityPaused && hasLeadInCompleted()) {
        AudioPlayer::playSoundInLoop(m_layout.musicLoop);
        startGameAfterLeadIn();
        m_pBackground->setVisible(true);
        startGame();
    }
    return false;
}

// Both callers, updateActivity and beginActivity, start the music and show the background
// themselves before coming here.
void FlyingActivity::startGame() {
    m_pHelix->run(-1, 0, nullptr);
    m_pHelixGlow->run(-1, 0, nullptr);
    m_pFlyer->run(-1, IDLE_ANIMATION, nullptr);
    AudioPlayer::playSound(m_layout.propellerLoop, true);
    AudioPlayer::playSound(m_layout.openingLine);
    scheduleReminder();
    schedule(engine::schedule_selector(&FlyingActivity::increaseSpeedFactor), SPEED_STEP_SECONDS);
    schedule(engine::schedule_selector(&FlyingActivity::playLaugh), LAUGH_SECONDS);
}

void FlyingActivity::setActivityComplete() {
    m_bActivityFinished = true;
    m_pPlayHead->CompactMode();
}

// --- input -----------------------------------------------------------------------

bool FlyingActivity::takesTouches() const {
    // Stays true during a fall, so the characters can be caught again until setActivityComplete
    // raises the finished flag.
    return m_bActivityStarted && !m_bActivityFinished && !m_bActivityPaused;
}

bool FlyingActivity::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    // A second finger on the characters while the first holds them changes
    // nothing: the first keeps them.
    if (touch == nullptr || !takesTouches() || m_bDragging || !m_pFlyer->isSpriteTouched(touch)) {
        return true;
    }
    if (grabCancelsReminder()) {
        unschedule(engine::schedule_selector(&FlyingActivity::audioTimer));
        AudioPlayer::stopSound(m_nReminderSoundId);
    }
    m_bDragging = true;
    m_nDragTouchId = touch->getId();
    m_pHelixGlow->hide();
    m_pHelixGlow->stop();
    // Catching them in mid-fall also drops the callback at the end of the flyer's fall, which
    // would finish the game.
    stopFalls();
    return true;
}

void FlyingActivity::onTouchMoved(engine::Touch* touch, engine::Event* /*event*/) {
    if (touch == nullptr || !takesTouches() || !m_bDragging || touch->getId() != m_nDragTouchId) {
        return;
    }
    const float threshold = TURN_THRESHOLD / m_fScaleFactor;
    // This is the movement since the last touch event, not since the grab, so only a quick
    // sideways move turns the flyer. A slower one keeps the picture and any settle already
    // waiting.
    const float dx = touch->getDelta().x;
    bool turned = false;
    if (dx < -threshold) {
        // Ends the running animation and any earlier settle, so that each quick move starts the
        // settle delay afresh.
        m_pFlyer->stop();
        m_pFlyer->setCurrentAnimation(IDLE_ANIMATION);
        m_pFlyer->moveToFrame(0);
        turned = true;
    } else if (dx > threshold) {
        m_pFlyer->stop();
        m_pFlyer->setCurrentAnimation(IDLE_ANIMATION);
        m_pFlyer->moveToFrame(m_layout.turnFrame);
        turned = true;
    }
    const engine::Vec2 at = m_pBackground->convertToNodeSpace(touch->getLocation());
    m_pHelix->setSpritePosition(at);
    m_pFlyer->setSpritePosition(at);
    if (turned) {
        m_pFlyer->run(engine::Sequence::create(
            {engine::DelayTime::create(TURN_SETTLE_SECONDS),
             engine::CallFunc::create(this, engine::callfunc_selector(&FlyingActivity::settleFlyer))}));
    }
}

void FlyingActivity::onTouchEnded(engine::Touch* touch, engine::Event* /*event*/) {
    if (touch == nullptr || !takesTouches() || !m_bDragging || touch->getId() != m_nDragTouchId) {
        return;
    }
    m_bDragging = false;
    m_nDragTouchId = NO_TOUCH;
    // Tested before the count goes up, so the very first release, at 0, brings a laugh.
    if (m_nReleaseCount % LAUGH_EVERY_RELEASES == 0) {
        playLaugh(0.0f);
    }
    ++m_nReleaseCount;
    // Also ends a pending turn settle, which would otherwise stop the sink.
    m_pFlyer->stop();
    // The falls must start after this and after the stop() above: a later stop() on the flyer,
    // such as the one in settleFlyer, would end its fall and the game would not finish.
    settleAfterRelease();

    const float height = engine::Director::getInstance()->getVisibleSize().height;
    // Takes the sprite's position to a quarter of its height below the bottom edge: from y 300
    // with a height of 200 it moves 350, to -50. The time grows with the distance, so the speed is
    // the same from any height; on a screen 400 high with a factor of 2, that fall takes 350 * 2 /
    // 400 = 1.75 s.
    const float distance = m_pFlyer->getSpritePosition().y + m_pFlyer->getSpriteSize().height / 4.0f;
    const float seconds = height > 0.0f ? distance * sinkFactor(m_nSpeedStep) / height : 0.0f;
    auto* helixFall = engine::MoveBy::create(seconds, engine::Vec2(0.0f, -distance));
    // The clone has the same distance and time, which keeps the pair together. Only the flyer's
    // sequence reports the end, so completion is raised once.
    auto* flyerFall = engine::Sequence::create(
        {helixFall->clone(),
         engine::CallFunc::create(this, engine::callfunc_selector(&FlyingActivity::setActivityComplete))});
    m_pHelix->run(helixFall);
    m_pFlyer->run(flyerFall);
    m_pHelixFall = helixFall;
    // The extra reference keeps the pointer valid for stopFalls even after the action has ended.
    // Both pointers are null at this point because the grab called stopFalls; otherwise an older
    // reference would be lost.
    m_pHelixFall->retain();
    m_pFlyerFall = flyerFall;
    m_pFlyerFall->retain();
}

float FlyingActivity::sinkFactor(int step) {
    // Seconds to sink one full screen height; each step takes off 1 / STEPS_PER_SECOND.
    // MAX_SPEED_STEP has to stay below SINK_SECONDS_PER_HEIGHT * STEPS_PER_SECOND, or the time
    // would reach zero.
    return SINK_SECONDS_PER_HEIGHT - static_cast<float>(step) / STEPS_PER_SECOND;
}

float FlyingActivity::sinkSeconds(float y, float h, int step) {
    // The same sum as in onTouchEnded, but over the design height, so y and h must be in design
    // units. Change the two together.
    return (y + h / 4.0f) * sinkFactor(step) / Utils::DESIGN_HEIGHT;
}

void FlyingActivity::stopFalls() {
    if (m_pHelixFall != nullptr) {
        if (engine::Sprite* sprite = m_pHelix->getSprite()) {
            // Stops just the fall, so the sprite's own animation goes on. The reference is dropped
            // even when there is no sprite, and the null makes a second call harmless.
            sprite->stopAction(m_pHelixFall);
        }
        m_pHelixFall->release();
        m_pHelixFall = nullptr;
    }
    if (m_pFlyerFall != nullptr) {
        if (engine::Sprite* sprite = m_pFlyer->getSprite()) {
            sprite->stopAction(m_pFlyerFall);
        }
        m_pFlyerFall->release();
        m_pFlyerFall = nullptr;
    }
}

// --- the characters' picture ---------------------------------------------------------

void FlyingActivity::settleFlyer() {
    m_pFlyer->stop();
    // The cursor still stands where onTouchMoved left it: on turnFrame after a move to the right,
    // which plays the turn once before idling, or on 0 after one to the left, which idles at once.
    if (m_pFlyer->getCurrentFrameNo() == m_layout.turnFrame) {
        m_pFlyer->run(
            1, TURN_ANIMATION,
            engine::CallFunc::create(this, engine::callfunc_selector(&FlyingActivity::runIdleAnimation)));
    } else {
        m_pFlyer->run(-1, IDLE_ANIMATION, nullptr);
    }
}

void FlyingActivity::runIdleAnimation() { m_pFlyer->run(-1, IDLE_ANIMATION, nullptr); }

// --- timers ----------------------------------------------------------------------

void FlyingActivity::increaseSpeedFactor(float /*dt*/) {
    ++m_nSpeedStep;
    // The timer ends itself when the step reaches MAX_SPEED_STEP, and falls keep that speed from
    // then on.
    if (m_nSpeedStep > MAX_SPEED_STEP - 1) {
        unschedule(engine::schedule_selector(&FlyingActivity::increaseSpeedFactor));
    }
}

// Used by both the destructor and endActivity. A timer added to startGame belongs here too, or it
// would outlast the game it serves.
void FlyingActivity::unscheduleTimers() {
    unschedule(engine::schedule_selector(&FlyingActivity::increaseSpeedFactor));
    unschedule(engine::schedule_selector(&FlyingActivity::audioTimer));
    unschedule(engine::schedule_selector(&FlyingActivity::playLaugh));
}

// --- the background ------------------------------------------------------------------

bool FlyingActivity::hasActivityStarted() { return m_bActivityStarted; }

void FlyingActivity::placeAtStart() {
    const float s = m_fScaleFactor;
    m_pHelix->setSpritePosition(m_layout.helixPosition / s);
    m_pFlyer->setSpritePosition(m_layout.flyerPosition / s);
    m_pHelixGlow->setSpritePosition(m_layout.glowPosition / s);
}

void FlyingActivity::beginActivity() {
    m_pPlayHead->HiddenMode();
    AudioPlayer::playSoundInLoop(m_layout.musicLoop);
    // Keeps updateActivity from taking its lead-in branch and starting the game a second time.
    m_bActivityStarted = true;
    placeAtStart();
    m_pBackground->setVisible(true);
    startGame();
}

void FlyingActivity::endActivity() {
    m_bActivityPaused = true;
    unscheduleTimers();
    AudioPlayer::releaseSounds();
    m_pBackground->setVisible(false);
    for (CCZAnimation* animation : {m_pHelix, m_pHelixGlow, m_pFlyer}) {
        animation->hide();
        animation->stop();
    }
    // The stop() calls above end the movement, but the references taken in onTouchEnded are still
    // held and have to be given back here.
    stopFalls();
    m_bDragging = false;
    m_nDragTouchId = NO_TOUCH;
    // A restarted game sinks at the slowest speed again, and with the release count at 0 its first
    // release laughs.
    m_nSpeedStep = 0;
    m_nReminderSoundId = AudioPlayer::NO_SOUND_ID;
    m_nReleaseCount = 0;
    m_fStartTime = BACKGROUND_START_TIME;
    m_pPlayHead->HiddenMode();
}
