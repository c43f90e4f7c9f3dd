/*
 * Runs a timed game in which tilting the device moves Pobbin over a background. init builds the
 * hidden scene, and updateActivity starts the game after the lead-in; a scripted entry then
 * switches the tilt on. From there acceleration samples move him and trigger turns, while a
 * one-second timer plays the sounds, takes him off the screen and sets the finished flag that
 * updateActivity reports. m_bTiltEnabled and m_bTurning keep samples from interfering with
 * scripted movement, and endActivity restores the starting state that beginActivity relies on.
 */
#include "activities/motion/Activity10.h"

#include "activities/motion/TiltSensor.h"
#include "activity/AudioPlayer.h"
#include "anim/CCZAnimation.h"
#include "engine/action/CallFunc.h"
#include "engine/action/MoveTo.h"
#include "engine/action/Sequence.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/core/Sprite.h"
#include "engine/event/EventAcceleration.h"
#include "engine/res/SpriteFrameCache.h"
#include "host/HostHelperBridge.h"

namespace {

constexpr int ONLY_ANIMATION = 0;
// Digit code 1: two digits.
constexpr int TWO_DIGITS = 1;
constexpr float TICK_SECONDS = 1.0f;

}  // namespace

// init runs here, so the scene, the sensor hold and the timer exist before the first
// updateActivity.
Activity10::Activity10(const EpisodeStep& step) : CActivity(step) { init(); }

Activity10::~Activity10() {
    unschedule(engine::schedule_selector(&Activity10::updateTimer));
    TiltSensor::letGo(*this);
    // The frame cache is shared and outlives the activity, so the five animation sheets are taken
    // out by name.
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (const char* sheet :
         {GRIMBLE_BODY_SHEET, GRIMBLE_HEAD_SHEET, INSTRUCTIONS_SHEET, POBBIN_SHEET, POBBIN_TURN_SHEET}) {
        cache->removeSpriteFramesFromFile(sheet);
    }
}

bool Activity10::init() {
    // Design values are divided by this factor to get points: at a factor of 2, a design x of 400
    // becomes 200.
    m_fScaleFactor = engine::Director::getInstance()->getContentScaleFactor();
    const float s = m_fScaleFactor;

    engine::Sprite* background = engine::Sprite::create(BACKGROUND);
    if (background == nullptr) {
        // Everything hangs on the background; an empty holder of the design
        // area's size keeps the game playable and its layout in place.
        engine::log("Activity10::init: '%s' not found; the game plays on an empty background", BACKGROUND);
        background = engine::Sprite::create();
        background->setContentSize(engine::Size(DESIGN_WIDTH / s, DESIGN_HEIGHT / s));
    }
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    background->setPosition(visible.width * 0.5f, visible.height * 0.5f);
    // The animations hang on the background, so hiding it keeps the whole scene out of sight until
    // startGame.
    background->setVisible(false);
    addChild(background);
    m_pCommonBackground = background;

    const engine::Vec2 middle(MIDDLE_X / s, SCENE_Y / s);
    m_pGrimbleBody = new CCZAnimation(m_pCommonBackground, GRIMBLE_BODY_SHEET, middle, GRIMBLE_BODY_PREFIX,
                                      GRIMBLE_BODY_FRAMES, TWO_DIGITS, 1, FRAME_SECONDS);
    m_pGrimbleHead = new CCZAnimation(m_pCommonBackground, GRIMBLE_HEAD_SHEET, middle, GRIMBLE_HEAD_PREFIX,
                                      GRIMBLE_HEAD_FRAMES, TWO_DIGITS, 1, FRAME_SECONDS);
    m_pInstructions = new CCZAnimation(
        m_pCommonBackground, INSTRUCTIONS_SHEET, engine::Vec2(INSTRUCTIONS_X / s, INSTRUCTIONS_Y / s),
        INSTRUCTIONS_PREFIX, INSTRUCTIONS_FRAMES, TWO_DIGITS, 0, FRAME_SECONDS);
    m_pPobbin = new CCZAnimation(m_pCommonBackground, POBBIN_SHEET,
                                 engine::Vec2(POBBIN_START_X / s, POBBIN_START_Y / s), POBBIN_PREFIX,
                                 POBBIN_FRAMES, TWO_DIGITS, 1, FRAME_SECONDS);
    m_pPobbinTurn = new CCZAnimation(m_pCommonBackground, POBBIN_TURN_SHEET, middle, POBBIN_TURN_PREFIX,
                                     POBBIN_TURN_FRAMES, TWO_DIGITS, 1, FRAME_SECONDS);

    // Must agree with FACING_FLIPPED, which startGame records as his first direction.
    m_pPobbin->getSprite()->setFlippedX(true);

    // The bounds apply to his centre, so half his size is kept free at each edge. If he were 100
    // points wide in an area of 512, x would have to stay between 50 and 462.
    const engine::Size pobbin = m_pPobbin->getSpriteSize();
    m_fMinX = pobbin.width / 2.0f;
    m_fMaxX = DESIGN_WIDTH / s - pobbin.width / 2.0f;
    m_fMinY = pobbin.height / 2.0f;
    m_fMaxY = MOVE_HEIGHT / s - pobbin.height / 2.0f;

    TiltSensor::hold(*this);
    // The timer already ticks during the lead-in, where updateTimer ignores it. The first counted
    // tick can therefore come less than a second after the game starts.
    schedule(engine::schedule_selector(&Activity10::updateTimer), TICK_SECONDS);
    return true;
}

bool Activity10::updateActivity(float /*dt*/) {
    // The flag is set by updateTimer, so the end is reported on the next frame. While it stays
    // set, each further call answers true again.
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

// Serves both the first start and the restart from beginActivity. It expects Pobbin at his
// starting point, flipped, with tilt and turn flags off, as init or endActivity leaves him.
void Activity10::startGame() {
    m_pInstructions->run(
        INSTRUCTION_LOOPS, ONLY_ANIMATION,
        engine::CallFunc::create(this, engine::callfunc_selector(&Activity10::hideInfoGraphs)));
    m_nCountdown = GAME_SECONDS;
    enableOrientationJNI(false);
    m_pCommonBackground->setVisible(true);

    m_pGrimbleBody->run(-1, ONLY_ANIMATION, nullptr);
    m_pGrimbleHead->run(-1, ONLY_ANIMATION, nullptr);
    m_pPobbin->show();
    const float s = m_fScaleFactor;
    // He first moves level to ENTRY_X, then vertically to ENTRY_Y. The tilt is enabled by the last
    // step, so no sample can pull him off this path.
    m_pPobbin->run(engine::Sequence::create(
        {engine::MoveTo::create(ENTRY_STEP_SECONDS, engine::Vec2(ENTRY_X / s, POBBIN_START_Y / s)),
         engine::MoveTo::create(ENTRY_STEP_SECONDS, engine::Vec2(ENTRY_X / s, ENTRY_Y / s)),
         engine::CallFunc::create(this, engine::callfunc_selector(&Activity10::startAcceleration))}));

    m_nFacing = FACING_FLIPPED;
    AudioPlayer::playSoundInLoop(MUSIC_LOOP);
    AudioPlayer::playSound(INTRO);
}

void Activity10::startAcceleration() {
    m_bTiltEnabled = true;
    m_pPobbin->run(-1, ONLY_ANIMATION, nullptr);
}

void Activity10::hideInfoGraphs() { m_pInstructions->hide(); }

void Activity10::onAcceleration(engine::Acceleration* acceleration, engine::Event* /*event*/) {
    // During a turn his own sprite is hidden, and moving it would make him reappear away from
    // where the turn was shown.
    if (acceleration == nullptr || !m_bTiltEnabled || m_bActivityFinished || m_bTurning) {
        return;
    }
    // The gains give design points: the direction is judged on them, the
    // move is placed over the scale factor like every other design value.
    const double dx = acceleration->x * GAIN_X;
    const double dy = acceleration->y * GAIN_Y;
    // The dead zone affects the direction alone. A smaller step still moves him below, but it
    // cannot start a turn.
    if (dx < -DEAD_ZONE) {
        m_nTiltDirection = TILT_LEFT;
    } else if (dx > DEAD_ZONE) {
        m_nTiltDirection = TILT_RIGHT;
    } else {
        m_nTiltDirection = TILT_NONE;
    }

    const engine::Vec2 at = m_pPobbin->getSpritePosition();
    const double s = m_fScaleFactor;
    const float newX = static_cast<float>(at.x + dx / s);
    const float newY = static_cast<float>(at.y + dy / s);
    // Strict bounds: his centre never reaches the rectangle's edges. A sample
    // that is not a number fails both tests and moves nothing.
    if (m_fMinY < newY && newY < m_fMaxY) {
        m_pPobbin->setSpritePositionY(newY);
    }
    // A refused x also skips the turn test, though the vertical step has already been made.
    if (!(m_fMinX < newX && newX < m_fMaxX)) {
        return;
    }
    m_pPobbin->setSpritePositionX(newX);

    // A turn needs a lean against his present facing and a position beyond the middle on the side
    // he leans to. Changing m_nFacing at once keeps the same lean from starting it twice, and
    // tells resumePobbinAnimation how to flip him.
    if (m_nTiltDirection == TILT_RIGHT && m_nFacing == FACING_UNFLIPPED && newX > middleX()) {
        m_nFacing = FACING_FLIPPED;
        startTurn(true, "Activity10 :: direction right position right");
    } else if (m_nTiltDirection == TILT_LEFT && m_nFacing == FACING_FLIPPED && newX < middleX()) {
        m_nFacing = FACING_UNFLIPPED;
        startTurn(false, "Activity10 :: direction left position left");
    }
}

// Swaps Pobbin for the turn animation, which stands at the middle and takes over just his height.
// One set of frames serves both ways: forward to face right, reversed to face left.
void Activity10::startTurn(bool forward, const char* logLine) {
    m_pPobbin->hide();
    m_bTurning = true;
    // At Pobbin's own y, so that he comes back where the turn was shown even
    // when the sample's vertical step was refused.
    m_pPobbinTurn->setSpritePositionY(m_pPobbin->getSpritePosition().y);
    engine::CallFunc* resume =
        engine::CallFunc::create(this, engine::callfunc_selector(&Activity10::resumePobbinAnimation));
    if (forward) {
        m_pPobbinTurn->run(1, ONLY_ANIMATION, resume);
    } else {
        m_pPobbinTurn->reverse(1, ONLY_ANIMATION, resume);
    }
    engine::log("%s", logLine);
}

// Ends a turn begun by startTurn. The flip is changed while Pobbin is still hidden, so he
// reappears already facing the new way.
void Activity10::resumePobbinAnimation() {
    m_pPobbinTurn->hide();
    m_bTurning = false;
    if (m_nFacing == FACING_UNFLIPPED || m_nFacing == FACING_FLIPPED) {
        m_pPobbin->getSprite()->setFlippedX(m_nFacing == FACING_FLIPPED);
    }
    m_pPobbin->show();
}

void Activity10::updateTimer(float /*dt*/) {
    // Ticks during the lead-in, after the end and in the background do not use up game time.
    if (!m_bActivityStarted || m_bActivityFinished || m_bActivityPaused) {
        return;
    }
    --m_nCountdown;
    // The cases are seconds left, so the voice line at 18 comes 18 ticks before the end.
    switch (m_nCountdown) {
        case 18:
            AudioPlayer::playSound(VOICE_LINE);
            break;
        case 13:
            AudioPlayer::playSound(BUZZ_2);
            break;
        case 9:
            AudioPlayer::playSound(BUZZ_3);
            break;
        case 6:
            AudioPlayer::playSound(BUZZ_4);
            break;
        case EXIT_AT: {
            // The exit is his own: a lean must not steer or turn him on the way out.
            m_bTiltEnabled = false;
            m_pPobbin->stop();
            const float s = m_fScaleFactor;
            const float y = m_pPobbin->getSpritePosition().y;
            // Facing right, he first flies to the middle, where the turn animation stands, turns
            // there and then leaves. Facing left, he can glide straight out. The countdown does
            // not wait for either flight, so a changed duration has to fit into the EXIT_AT
            // seconds left.
            if (m_nFacing == FACING_FLIPPED) {
                m_pPobbin->run(engine::Sequence::create(
                    {engine::MoveTo::create(TO_MIDDLE_SECONDS, engine::Vec2(middleX(), y)),
                     engine::CallFunc::create(
                         this, engine::callfunc_selector(&Activity10::startReverseTransiton))}));
            } else {
                m_pPobbin->run(engine::MoveTo::create(GLIDE_OUT_SECONDS, engine::Vec2(OUTSIDE_X / s, y)));
            }
            break;
        }
        case 0:
            // From here updateActivity takes over and reports the end; samples and ticks are
            // ignored.
            m_bActivityFinished = true;
            TiltSensor::letGo(*this);
            break;
        default:
            break;
    }
}

// Plays the same reversed turn as startTurn does, but goes on to movePobbinOutside, so that he
// leaves instead of returning to tilt control.
void Activity10::startReverseTransiton() {
    m_pPobbin->hide();
    m_bTurning = true;
    m_pPobbinTurn->setSpritePositionY(m_pPobbin->getSpritePosition().y);
    m_pPobbinTurn->reverse(
        1, ONLY_ANIMATION,
        engine::CallFunc::create(this, engine::callfunc_selector(&Activity10::movePobbinOutside)));
}

void Activity10::movePobbinOutside() {
    m_pPobbinTurn->hide();
    m_nFacing = FACING_UNFLIPPED;
    m_pPobbin->getSprite()->setFlippedX(false);
    m_pPobbin->show();
    // The turn flag stays set: the tilt no longer moves him on his way out.
    const float y = m_pPobbin->getSpritePosition().y;
    m_pPobbin->run(engine::MoveTo::create(FLY_OUT_SECONDS, engine::Vec2(OUTSIDE_X / m_fScaleFactor, y)));
}

bool Activity10::hasActivityStarted() { return m_bActivityStarted; }

// The game starts over with the full countdown; it does not continue where it was interrupted.
void Activity10::beginActivity() {
    m_bActivityPaused = false;
    startGame();
}

// Stops the game and puts it back to its starting state, so that startGame can run again without a
// new init.
void Activity10::endActivity() {
    m_bActivityPaused = true;
    AudioPlayer::releaseSounds();
    enableOrientationJNI(true);
    // Counting down from a negative value matches none of the cases in updateTimer; startGame sets
    // the real value.
    m_nCountdown = -1;
    m_bTiltEnabled = false;
    // Cleared here because a turn stopped halfway may not reach resumePobbinAnimation. Left set,
    // it would make onAcceleration ignore the samples of the next game.
    m_bTurning = false;
    m_pPobbin->stop();
    m_pPobbinTurn->stop();
    m_pGrimbleBody->stop();
    m_pGrimbleHead->stop();
    m_pInstructions->stop();
    m_pInstructions->hide();
    // A turn cut short would otherwise stand frozen beside Pobbin once the
    // game restarts.
    m_pPobbinTurn->hide();
    m_nFacing = FACING_FLIPPED;
    m_nTiltDirection = TILT_NONE;
    // Flip, facing and position go back together; a mismatch would make the first turn test work
    // against the picture.
    m_pPobbin->getSprite()->setFlippedX(true);
    m_pPobbin->setSpritePosition(
        engine::Vec2(POBBIN_START_X / m_fScaleFactor, POBBIN_START_Y / m_fScaleFactor));
    TiltSensor::letGo(*this);
}

void Activity10::resumeActivity() {
    CActivity::resumeActivity();
    // Back from the background, whether the game restarts or its lead-in waits.
    if (!m_bActivityFinished) {
        TiltSensor::hold(*this);
    }
}
