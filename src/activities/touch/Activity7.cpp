/*
 * Runs a game in which two characters walk to and fro while the player drags a water cannon to hit
 * one of them. Walking is a loop: moveGrimbleAndFlom plays a step, the end of Flom's animation
 * calls moveComplete, and that sets up the next step. Dragging runs beside it: onTouchMoved aims
 * the cannon and opens a short hit window, which moveComplete reads when a step ends. A hit plays
 * its own animation and comes back through moveComplete too. The third hit starts a timed ending
 * that raises the finished flag for updateActivity. endActivity resets the counters and flags that
 * beginActivity builds on.
 */
#include "activities/touch/Activity7.h"

#include "activity/AudioPlayer.h"
#include "anim/CCZAnimation.h"
#include "app/Utils.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/MoveBy.h"
#include "engine/action/Sequence.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/Sprite.h"
#include "engine/event/Touch.h"
#include "engine/res/SpriteFrameCache.h"
#include "playhead/PlayHead.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int FIRST_ANIMATION = 0;
// Digit code 2: three digits.
constexpr int THREE_DIGITS = 2;
// Frame numbers in the sheets start at 1, while moveToFrame and getCurrentFrameNo count from 0.
constexpr int FIRST_FRAME = 1;
constexpr int ONCE = 1;
constexpr int FOR_EVER = -1;
// Positions go through a division by the scale factor and back; a captain
// placed exactly at the edge of the hit range must not miss by a rounding.
constexpr float HIT_ROUNDING = 1e-3f;

// The sheets loaded beside the animations' own, removed by the destructor.
constexpr const char* EXTRA_SHEETS[] = {Activity7::GRIMBLE_LEFT_SHEET, Activity7::GRIMBLE_HIT_SHEET,
                                        Activity7::FLOM_LEFT_SHEET, Activity7::FLOM_HIT_SHEET,
                                        Activity7::WATER_HIT_SHEET};

}  // namespace

Activity7::Activity7(const EpisodeStep& step) : CActivity(step) {
    m_bDragging = false;
    m_bJustHit = false;
    m_bWaterHitAllowed = false;
    m_nStepCount = INITIAL_STEP_COUNT;
    m_nDirection = DIRECTION_RIGHT;
    m_nHitCount = 0;
    m_nCannonSoundId = AudioPlayer::NO_SOUND_ID;
    // A virtual call from a constructor runs this class's own version, so an init() overridden
    // further down would not be reached here.
    if (!init()) {
        engine::log("Error : Init() failed!!");
    }
}

Activity7::~Activity7() {
    unschedule(engine::schedule_selector(&Activity7::alloWaterHitTimer));
    unschedule(engine::schedule_selector(&Activity7::playFinalAudio));
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : EXTRA_SHEETS) {
        cache->removeSpriteFramesFromFile(sheet);
    }
}

bool Activity7::init() {
    const float s = m_fScaleFactor;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();

    m_pBackground = engine::Sprite::create(BACKGROUND);
    if (m_pBackground == nullptr) {
        // Everything hangs on the background; an empty holder of the design
        // grid's size keeps the game playable and its layout in place.
        engine::log("Activity7::init: '%s' not found; the game plays on an empty background", BACKGROUND);
        m_pBackground = engine::Sprite::create();
        m_pBackground->setContentSize(engine::Size(Utils::DESIGN_WIDTH / s, Utils::DESIGN_HEIGHT / s));
    }
    m_pBackground->setPosition(visible.width * 0.5f, visible.height * 0.5f);
    addChild(m_pBackground);
    m_pBackground->setVisible(false);

    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    // These must be in the cache before the addAnimation calls below, which name only a frame
    // prefix and no sheet.
    for (const char* sheet : EXTRA_SHEETS) {
        cache->addSpriteFramesWithFile(sheet);
    }

    m_pPobbinStand = new CCZAnimation(m_pBackground, POBBIN_SHEET, engine::Vec2(POBBIN_X / s, POBBIN_Y / s),
                                      POBBIN_PREFIX, POBBIN_FRAMES, THREE_DIGITS, FIRST_FRAME, FRAME_SECONDS);

    m_pCannon = new CCZAnimation(m_pBackground, CANNON_SHEET, engine::Vec2(CANNON_X / s, CANNON_Y / s),
                                 CANNON_PREFIX, CANNON_FRAMES, THREE_DIGITS, FIRST_FRAME, FRAME_SECONDS);

    m_pGrimble =
        new CCZAnimation(m_pBackground, GRIMBLE_RIGHT_SHEET, engine::Vec2(GRIMBLE_X / s, GRIMBLE_Y / s),
                         GRIMBLE_RIGHT_PREFIX, WALK_FRAMES, THREE_DIGITS, FIRST_FRAME, FRAME_SECONDS);
    // The order of these calls sets the animation numbers: the constructor's is 0, this one 1
    // (DIRECTION_LEFT) and the next 2 (HIT_ANIMATION). The last two arguments are the other way
    // round from the constructor's, seconds before first frame; both are numbers, so a swap would
    // still compile.
    m_pGrimble->addAnimation(GRIMBLE_LEFT_PREFIX, WALK_FRAMES, THREE_DIGITS, FRAME_SECONDS, FIRST_FRAME);
    m_pGrimble->addAnimation(GRIMBLE_HIT_PREFIX, HIT_FRAMES, THREE_DIGITS, FRAME_SECONDS, FIRST_FRAME);

    m_pFlom = new CCZAnimation(m_pBackground, FLOM_RIGHT_SHEET, engine::Vec2(FLOM_X / s, FLOM_Y / s),
                               FLOM_RIGHT_PREFIX, WALK_FRAMES, THREE_DIGITS, FIRST_FRAME, FRAME_SECONDS);
    m_pFlom->addAnimation(FLOM_LEFT_PREFIX, WALK_FRAMES, THREE_DIGITS, FRAME_SECONDS, FIRST_FRAME);
    m_pFlom->addAnimation(FLOM_HIT_PREFIX, HIT_FRAMES, THREE_DIGITS, FRAME_SECONDS, FIRST_FRAME);

    m_pWater =
        new CCZAnimation(m_pBackground, WATER_DOWN_SHEET, engine::Vec2(WATER_X / s, WATER_Y / s),
                         WATER_DOWN_PREFIX, WATER_DOWN_FRAMES, THREE_DIGITS, FIRST_FRAME, FRAME_SECONDS);
    m_pWater->addAnimation(WATER_HIT_PREFIX, WATER_HIT_FRAMES, THREE_DIGITS, FRAME_SECONDS, FIRST_FRAME);
    if (engine::Sprite* water = m_pWater->getSprite()) {
        // The stream hangs from the nozzle.
        water->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    }

    m_pWaterParticle = engine::ParticleSystem::create(PARTICLES);
    if (m_pWaterParticle == nullptr) {
        // The hit test measures from the spray: an emitter without particles
        // keeps its place.
        engine::log("Activity7::init: '%s' not found; the cannon sprays nothing visible", PARTICLES);
        m_pWaterParticle = engine::ParticleSystem::createWithTotalParticles(0);
    }
    m_pBackground->addChild(m_pWaterParticle);
    placeParticleAtStart();
    m_pWaterParticle->setVisible(false);
    return true;
}

void Activity7::placeParticleAtStart() { m_pWaterParticle->setPosition(toNode(WATER_X), toNode(WATER_Y)); }

// --- the frame -----------------------------------------------------------

bool Activity7::updateActivity(float /*dt*/) {
    if (m_bActivityFinished) {
        finishWithCompactPlayhead();
        return true;
    }
    if (!m_bActivityStarted && hasLeadInCompleted()) {
        startGameAfterLeadIn();
        startGame();
    }
    return false;
}

// beginActivity repeats these steps itself instead of calling this method, so a change to the
// opening scene has to be made in both places.
void Activity7::startGame() {
    m_pBackground->setVisible(true);
    m_pPobbinStand->run(FOR_EVER, FIRST_ANIMATION, nullptr);

    // Frames 0 to 28 hold the aim, and 28 suits the start place: at x 477 the sum in onTouchMoved
    // gives (477 - 328) / 5 = 29.8, cut to 29 and capped at 28.
    m_pCannon->moveToFrame(CANNON_FRAMES - 1);
    m_pCannon->show();
    m_pWaterParticle->resetSystem();
    m_pWaterParticle->setVisible(true);

    AudioPlayer::playSoundInLoop(WATER_LOOP);
    AudioPlayer::playSound(VOICE_LINE);

    m_pGrimble->show();
    m_pFlom->show();
    moveGrimbleAndFlom();
}

// --- the walking cycle ------------------------------------------------------

void Activity7::moveGrimbleAndFlom() {
    m_bJustHit = false;
    ++m_nStepCount;
    m_pGrimble->run(ONCE, m_nDirection, nullptr);
    runFlomThenMoveComplete(m_nDirection);
}

void Activity7::runFlomThenMoveComplete(int animation) {
    // Only Flom's run carries the callback. One on Grimble's as well would call moveComplete twice
    // a step and double the cycle.
    m_pFlom->run(ONCE, animation,
                 engine::CallFunc::create(this, engine::callfunc_selector(&Activity7::moveComplete)));
}

void Activity7::moveComplete() {
    m_pWater->hide();

    // A hit is judged only here, when an animation ends, not while the cannon moves. Both the open
    // window and the distance must hold: with the captain at 455 and the spray at 499 the gap is
    // 44, a hit; at 420 it is 79, a miss. The step count is left alone, so a turn that was due
    // follows the hit animation.
    if (m_bWaterHitAllowed &&
        std::fabs(getGrimbleDesignX() - getNozzleDesignX()) <= HIT_TOLERANCE + HIT_ROUNDING) {
        scoreHit();
        return;
    }

    // The count starts at 3, so the first leg has three steps (4, 5, 6) with two shifts of 35
    // between them, 420 to 455 to 490. At 6 they turn on the spot, with no shift or pause, and the
    // count goes back to 0. Later legs have six steps and five shifts, 175 in all, so without hits
    // the captain goes from 490 to 315 and back.
    if (m_nStepCount > STEPS_PER_DIRECTION) {
        m_nStepCount = 0;
        m_nDirection = m_nDirection == DIRECTION_RIGHT ? DIRECTION_LEFT : DIRECTION_RIGHT;
        moveGrimbleAndFlom();
        return;
    }

    float shift = STEP_SHIFT;
    // After a hit both still have the hit animation selected. The walk has to be chosen again
    // before moveToFrame(0) below, or they would wait out the pause in the first picture of the
    // hit.
    if (m_bJustHit) {
        m_pGrimble->setCurrentAnimation(m_nDirection);
        m_pFlom->setCurrentAnimation(m_nDirection);
        shift = STEP_SHIFT_AFTER_HIT;
    }
    const float dx = toNode(m_nDirection == DIRECTION_RIGHT ? shift : -shift);
    m_pGrimble->moveSpriteHorizontallyBy(dx);
    m_pFlom->moveSpriteHorizontallyBy(dx);
    m_pGrimble->moveToFrame(0);
    m_pFlom->moveToFrame(0);

    m_pGrimble->run(engine::Sequence::create(
        {engine::DelayTime::create(PAUSE_BETWEEN_STEPS),
         engine::CallFunc::create(this, engine::callfunc_selector(&Activity7::moveGrimbleAndFlom))}));
}

void Activity7::scoreHit() {
    // Closing the window here keeps the moveComplete at the end of the hit animation from scoring
    // the same hit again.
    m_bWaterHitAllowed = false;
    ++m_nHitCount;

    m_pWater->run(ONCE, SPLASH_ANIMATION, nullptr);
    m_pGrimble->stop();
    m_pFlom->stop();
    // Stays set through the hit animation and the pause after it, until the next step begins.
    // Until then onTouchMoved opens no new window, and moveComplete picks the shorter shift.
    m_bJustHit = true;

    char sputter[64];
    std::snprintf(sputter, sizeof sputter, SPUTTER_FORMAT,
                  engine::Random::shared().nextInt(1, SPUTTER_COUNT));
    AudioPlayer::playSound(sputter);

    m_pGrimble->run(ONCE, HIT_ANIMATION, nullptr);
    runFlomThenMoveComplete(HIT_ANIMATION);

    char line[64];
    std::snprintf(line, sizeof line, HIT_LINE_FORMAT, m_nHitCount + 4);
    AudioPlayer::playSound(line);

    if (m_nHitCount >= HITS_TO_WIN) {
        // Times from the third hit: the drop takes 1 s, the closing line comes at 1.5 s and the
        // finished flag at 3 s. The drops carry the captain from y 181 to -89 and Flom from 90 to
        // -90. The countdown runs on the activity itself, so stopAllActions in endActivity cancels
        // it.
        scheduleOnce(engine::schedule_selector(&Activity7::playFinalAudio), FINAL_LINE_DELAY);
        m_pGrimble->run(engine::MoveBy::create(DROP_SECONDS, engine::Vec2(0.0f, -toNode(GRIMBLE_DROP))));
        m_pFlom->run(engine::MoveBy::create(DROP_SECONDS, engine::Vec2(0.0f, -toNode(FLOM_DROP))));
        runAction(
            engine::Sequence::create({engine::DelayTime::create(FINISH_DELAY),
                                      engine::CallFunc::create([this] { m_bActivityFinished = true; })}));
    }
}

// Despite the name, this closes the hit window; onTouchMoved opens it.
void Activity7::alloWaterHitTimer(float /*dt*/) { m_bWaterHitAllowed = false; }

void Activity7::playFinalAudio(float /*dt*/) { AudioPlayer::playSound(FINAL_LINE); }

// Undoes the division in toNode, so that HIT_TOLERANCE means the same at any scale. At a factor of
// 2, a nozzle at 499 is stored as 249.5 and read back as 499.
float Activity7::getNozzleDesignX() const { return m_pWaterParticle->getPositionX() * m_fScaleFactor; }

float Activity7::getGrimbleDesignX() const { return m_pGrimble->getSpritePosition().x * m_fScaleFactor; }

// --- the cannon --------------------------------------------------------------

bool Activity7::takesTouches() const {
    // The hit count shuts out touches as soon as the third hit lands, three seconds before the
    // finished flag is raised.
    return m_bActivityStarted && !m_bActivityFinished && !m_bActivityPaused && m_nHitCount < HITS_TO_WIN;
}

bool Activity7::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    if (touch == nullptr || !takesTouches()) {
        return true;
    }
    const engine::Vec2 at = m_pBackground->convertTouchToNodeSpace(touch);
    const float x = m_pCannon->getSpritePosition().x;
    const float halfWidth = m_pCannon->getSpriteSize().width * 0.5f;
    const float top = toNode(GRAB_BAND_HEIGHT);
    // Corners run round the rectangle in order: bottom left, top left, top right, bottom right.
    // The band follows the cannon's present place and width.
    const engine::Vec2 band[4] = {engine::Vec2(x - halfWidth, 0.0f), engine::Vec2(x - halfWidth, top),
                                  engine::Vec2(x + halfWidth, top), engine::Vec2(x + halfWidth, 0.0f)};
    if (Utils::checkPoint(band, at.x, at.y, 4)) {
        m_bDragging = true;
    }
    return true;
}

void Activity7::onTouchMoved(engine::Touch* touch, engine::Event* /*event*/) {
    if (touch == nullptr || !takesTouches() || !m_bDragging) {
        return;
    }
    // Each move first shuts the window and drops its timer, so that the second is counted from the
    // latest move and an older timer cannot cut a new window short.
    unschedule(engine::schedule_selector(&Activity7::alloWaterHitTimer));
    m_bWaterHitAllowed = false;

    // Without the common picture the activity's own background, which lies
    // over the same area, gives the deck's coordinates.
    const engine::Node* space = m_pCommonBackground != nullptr
                                    ? static_cast<engine::Node*>(m_pCommonBackground)
                                    : static_cast<engine::Node*>(m_pBackground);
    const float x =
        std::clamp(space->convertTouchToNodeSpace(touch).x * m_fScaleFactor, CANNON_MIN_X, CANNON_MAX_X);
    // One aim frame for every 5 points of travel: x 328 gives frame 0, 400 gives 72 / 5 = 14, the
    // middle. The far end, 478, would give 30, so the cap holds it to the last frame, 28.
    const int target = std::min(static_cast<int>((x - CANNON_MIN_X) / AIM_FRAME_WIDTH), CANNON_FRAMES - 1);

    bool stepped = false;
    // A sheet with frames missing has fewer to step through: stop where the
    // cursor stops.
    while (m_pCannon->getCurrentFrameNo() < target && !m_pCannon->isLastFrame()) {
        const int before = m_pCannon->getCurrentFrameNo();
        m_pCannon->moveToNextFrame();
        if (m_pCannon->getCurrentFrameNo() == before) {
            break;
        }
        stepped = true;
    }
    while (m_pCannon->getCurrentFrameNo() > target && !m_pCannon->isFirstFrame()) {
        const int before = m_pCannon->getCurrentFrameNo();
        m_pCannon->moveToPreviousFrame();
        if (m_pCannon->getCurrentFrameNo() == before) {
            break;
        }
        stepped = true;
    }
    if (stepped) {
        // A quick drag sends many moves; stopping the previous sound keeps them from piling up.
        AudioPlayer::stopSound(m_nCannonSoundId);
        m_nCannonSoundId = AudioPlayer::playSound(CANNON_MOVE);
    }

    m_pCannon->setSpritePositionX(toNode(x));
    // The swing is added to the cannon's x: at 478 with frame 28 the nozzle is at 478 + 14 * 1.5 =
    // 499, at 328 with frame 0 at 307. It uses the frame really reached, not the target, so the
    // spray fits the picture even when a short sheet stopped the loops early.
    const float nozzle =
        x + static_cast<float>(m_pCannon->getCurrentFrameNo() - MIDDLE_AIM_FRAME) * NOZZLE_SWING;
    m_pWaterParticle->setPositionX(toNode(nozzle));

    // While the splash plays it stays where the hit happened and no window opens, though the
    // cannon and the spray still follow the finger.
    if (!m_pWater->playingAnimation()) {
        m_pWater->setSpritePositionX(toNode(nozzle));
        if (!m_bJustHit) {
            m_bWaterHitAllowed = true;
            scheduleOnce(engine::schedule_selector(&Activity7::alloWaterHitTimer), HIT_WINDOW_SECONDS);
        }
    }
}

void Activity7::onTouchEnded(engine::Touch* touch, engine::Event* /*event*/) {
    if (touch == nullptr || !takesTouches()) {
        return;
    }
    m_bDragging = false;
}

// --- background and return ----------------------------------------------------

bool Activity7::hasActivityStarted() { return m_bActivityStarted; }

void Activity7::beginActivity() {
    m_pPlayHead->HiddenMode();
    AudioPlayer::playSoundInLoop(WATER_LOOP);
    m_pBackground->setVisible(true);
    m_pPobbinStand->run(FOR_EVER, FIRST_ANIMATION, nullptr);

    // Drags and steps have moved the sprites, so they go back to their start places before the
    // walk begins. The spray is placed apart from them because it is no CCZAnimation.
    m_pCannon->setSpritePosition();
    m_pCannon->moveToFrame(CANNON_FRAMES - 1);
    m_pCannon->show();
    placeParticleAtStart();
    m_pWaterParticle->resetSystem();
    m_pWaterParticle->setVisible(true);

    m_pGrimble->setSpritePosition();
    m_pFlom->setSpritePosition();
    m_pWater->setSpritePosition();
    m_pGrimble->show();
    m_pFlom->show();
    AudioPlayer::playSound(VOICE_LINE);
    moveGrimbleAndFlom();
}

void Activity7::endActivity() {
    m_bActivityPaused = true;
    unschedule(engine::schedule_selector(&Activity7::alloWaterHitTimer));
    unschedule(engine::schedule_selector(&Activity7::playFinalAudio));
    stopAllActions();
    // The sound id is cleared along with the sounds, so that the next drag does not try to stop
    // one that is gone.
    AudioPlayer::releaseSounds();
    m_nCannonSoundId = AudioPlayer::NO_SOUND_ID;

    m_pBackground->setVisible(false);
    for (CCZAnimation* animation : {m_pPobbinStand, m_pCannon, m_pGrimble, m_pFlom, m_pWater}) {
        animation->hide();
        animation->stop();
    }
    m_pWaterParticle->setVisible(false);

    m_bDragging = false;
    m_bJustHit = false;
    m_bWaterHitAllowed = false;
    // Back to 3 rather than 0, so that a restarted game also opens with the short first leg from
    // the start place.
    m_nStepCount = INITIAL_STEP_COUNT;
    m_nHitCount = 0;
    m_nDirection = DIRECTION_RIGHT;
    m_fStartTime = BACKGROUND_START_TIME;
    m_pPlayHead->HiddenMode();
}
