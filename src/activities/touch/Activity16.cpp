/*
 * Runs a rope-pulling game in two phases: a drag down steps a pair of pulley animations from frame
 * 0 to 3, then a drag to the right steps them from 3 to 8. The touch handlers turn finger travel
 * into single frame steps, and the end of a touch decides whether to change phase, finish or slide
 * back. updateActivity starts the scene after the lead-in, performs the slide and reports the end.
 * The two hint flags, set when the arrow's run completes, tie these parts together. endActivity
 * pauses the game and beginActivity restarts it from the first phase.
 */
#include "activities/touch/Activity16.h"

#include "activity/AudioPlayer.h"
#include "activity/VidletVideoPlayer.h"
#include "anim/CCZAnimation.h"
#include "app/Utils.h"
#include "engine/action/CallFunc.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/core/Sprite.h"
#include "engine/event/Touch.h"
#include "engine/res/SpriteFrameCache.h"

namespace {

// Digit code 2: three digits, from frame number 0.
constexpr int THREE_DIGITS = 2;
constexpr int FIRST_FRAME = 0;
constexpr float PULLEY_FRAME_SECONDS = 0.05f;
constexpr float ROPE_GLOW_FRAME_SECONDS = 0.25f;
constexpr float REMOVE_ROPE_GLOW_FRAME_SECONDS = 0.05f;
constexpr float ARROW_FRAME_SECONDS = 0.05f;
constexpr int GLOW_FRAMES = 4;
constexpr int FOREVER = -1;
// Design points.
constexpr float PULLEY_X = 426.0f;
constexpr float PULLEY_Y = 242.0f;
constexpr float LEFT_PULLEY_X = 420.0f;
constexpr float LEFT_PULLEY_Y = 244.0f;
constexpr float RIGHT_PULLEY_X = 424.0f;
constexpr float RIGHT_PULLEY_Y = 247.0f;
constexpr float ROPE_GLOW_X = 420.0f;
constexpr float ROPE_GLOW_Y = 244.0f;
constexpr float REMOVE_ROPE_GLOW_X = 420.0f;
constexpr float REMOVE_ROPE_GLOW_Y = 247.0f;
// Inside the arrow's own (scaled) node.
constexpr float ARROW_X = 964.0f;
constexpr float ARROW_Y = 476.0f;
constexpr float DOWN_HINT_ROTATION = 90.0f;
// A full turn shows the arrow as it is drawn, the same as 0; the down hint is a quarter turn from
// it.
constexpr float SIDE_HINT_ROTATION = 360.0f;
// Right-pulley frames between which the pull sideways steps.
constexpr int LAST_FORWARD_FRAME = 7;
// A step from frame 7 lands on 8, the last of the nine; a step back from frame 4 lands on 3, which
// is PHASE_FRAME. Change these two together with PULLEY_FRAMES and PHASE_FRAME.
constexpr int FIRST_BACKWARD_FRAME = 4;

}  // namespace

// The scene is complete once the constructor returns. Another call of init would build a second
// set of sprites and overwrite the pointers to the first.
Activity16::Activity16(const EpisodeStep& step) : CActivity(step) { init(); }

Activity16::~Activity16() {
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (const char* sheet :
         {LEFT_PULLEY_SHEET, RIGHT_PULLEY_SHEET, ROPE_GLOW_SHEET, REMOVE_ROPE_GLOW_SHEET, ARROW_SHEET}) {
        cache->removeSpriteFramesFromFile(sheet);
    }
}

// --- set-up ------------------------------------------------------------------

bool Activity16::init() {
    m_fScaleFactor = engine::Director::getInstance()->getContentScaleFactor();
    const float s = m_fScaleFactor;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();

    engine::Sprite* background = engine::Sprite::create(BACKGROUND_FILE);
    if (background == nullptr) {
        // An empty background of the screen's size keeps the pulleys' places.
        engine::log("Activity16::init: '%s' not found; the pulleys hang on an empty background",
                    BACKGROUND_FILE);
        background = engine::Sprite::create();
        background->setContentSize(visible);
    }
    background->setPosition(visible.width * 0.5f, visible.height * 0.5f);
    // The whole scene hangs from this node, so hiding it keeps everything out of sight until
    // updateActivity shows it after the lead-in.
    background->setVisible(false);
    addChild(background);
    m_pCommonBackground = background;

    // Touch positions come in screen points, so the design distances are converted once here: at a
    // scale factor of 2, the 50 units of DOWN_STEP become 25 points.
    m_fDownStep = DOWN_STEP / s;
    m_fSideStep = SIDE_STEP / s;

    m_pPulley = engine::Sprite::create(PULLEY_FILE);
    if (m_pPulley == nullptr) {
        engine::log("Activity16::init: '%s' not found; an empty sprite stands in", PULLEY_FILE);
        m_pPulley = engine::Sprite::create();
    }
    m_pPulley->setPosition(PULLEY_X / s, PULLEY_Y / s);
    m_pPulley->setVisible(false);
    background->addChild(m_pPulley);

    m_pLeftPulley =
        new CCZAnimation(background, LEFT_PULLEY_SHEET, engine::Vec2(LEFT_PULLEY_X / s, LEFT_PULLEY_Y / s),
                         "int17_leftPullie_", PULLEY_FRAMES, THREE_DIGITS, FIRST_FRAME, PULLEY_FRAME_SECONDS);
    m_pRightPulley = new CCZAnimation(
        background, RIGHT_PULLEY_SHEET, engine::Vec2(RIGHT_PULLEY_X / s, RIGHT_PULLEY_Y / s),
        "int17_rightPullie_", PULLEY_FRAMES, THREE_DIGITS, FIRST_FRAME, PULLEY_FRAME_SECONDS);
    m_pRopeGlow =
        new CCZAnimation(background, ROPE_GLOW_SHEET, engine::Vec2(ROPE_GLOW_X / s, ROPE_GLOW_Y / s),
                         "int17_glow_", GLOW_FRAMES, THREE_DIGITS, FIRST_FRAME, ROPE_GLOW_FRAME_SECONDS);
    m_pRemoveRopeGlow = new CCZAnimation(
        background, REMOVE_ROPE_GLOW_SHEET, engine::Vec2(REMOVE_ROPE_GLOW_X / s, REMOVE_ROPE_GLOW_Y / s),
        "int17_removerope_glow_", GLOW_FRAMES, THREE_DIGITS, FIRST_FRAME, REMOVE_ROPE_GLOW_FRAME_SECONDS);
    // The arrow is drawn at 0.4 of its place in its own node: moving the node
    // moves the arrow by as much.
    m_pArrow = new CCZAnimation(background, ARROW_SHEET, engine::Vec2(ARROW_X / s, ARROW_Y / s),
                                "int17_arrow_", ARROW_FRAMES, THREE_DIGITS, FIRST_FRAME, ARROW_FRAME_SECONDS);
    // With the node at the origin the arrow appears at 964 x 0.4 = 385.6 and 476 x 0.4 = 190.4
    // design points, inside DOWN_AREA. With the node at SIDE_HINT_X and SIDE_HINT_Y it appears at
    // 505.6 and 270.4, inside SIDE_AREA.
    m_pArrow->setScale(ARROW_SCALE);
    return true;
}

void Activity16::runHint(float x, float y, float rotation, void (Activity16::*complete)()) {
    const float s = m_fScaleFactor;
    // A hint cut short by a restart must not end the new one.
    m_pArrow->stop();
    m_pArrow->setPosition(x / s, y / s);
    m_pArrow->setSpriteRotation(rotation);
    m_pArrow->show();
    playArrow(complete);
}

void Activity16::playArrow(void (Activity16::*complete)()) {
    m_pArrow->run(ARROW_LOOPS, 0, engine::CallFunc::create(this, engine::callfunc_selector(complete)));
}

// The letters do not pair up: this ends the hint for the pull down, whose grip test is
// isTouchInsideY. The flag unlocks pullDown and lets onTouchEnded change phase or arm the
// spring-back.
void Activity16::XArrowComplete() {
    m_bDownHintDone = true;
    m_pArrow->hide();
}

// Pulling sideways does not wait for this flag; it only lets a released rope slide back to
// PHASE_FRAME.
void Activity16::YArrowComplete() {
    m_bSideHintDone = true;
    m_pArrow->hide();
}

// A null touch counts as outside. The corners run round the rectangle edge by edge, in the
// background's own space; at a scale factor of 2, DOWN_AREA covers x 155 to 210 and y 15 to 150.
bool Activity16::isTouchInside(const engine::Touch* touch, const engine::Rect& area) const {
    if (touch == nullptr) {
        return false;
    }
    const float s = m_fScaleFactor;
    const engine::Vec2 corners[4] = {
        engine::Vec2(area.getMinX() / s, area.getMinY() / s),
        engine::Vec2(area.getMinX() / s, area.getMaxY() / s),
        engine::Vec2(area.getMaxX() / s, area.getMaxY() / s),
        engine::Vec2(area.getMaxX() / s, area.getMinY() / s),
    };
    const engine::Vec2 local = m_pCommonBackground->convertToNodeSpace(touch->getLocation());
    return Utils::checkPoint(corners, local.x, local.y, 4);
}

bool Activity16::isTouchInsideX(const engine::Touch* touch) const { return isTouchInside(touch, SIDE_AREA); }

bool Activity16::isTouchInsideY(const engine::Touch* touch) const { return isTouchInside(touch, DOWN_AREA); }

// --- the frame ---------------------------------------------------------------

bool Activity16::updateActivity(float /*dt*/) {
    if (m_bActivityPaused) {
        return false;
    }
    if (!m_bActivityStarted) {
        if (hasLeadInCompleted()) {
            startGameAfterLeadIn();
            m_pCommonBackground->setVisible(true);
            m_pPulley->setVisible(true);
            m_pLeftPulley->show();
            m_pRightPulley->show();
            m_pRopeGlow->run(FOREVER, 0, nullptr);
            // The first hint: the arrow's node stays where it was made.
            m_pArrow->setSpriteRotation(DOWN_HINT_ROTATION);
            playArrow(&Activity16::XArrowComplete);
            m_pVideoPlayer->setVisible(false);
            m_nVoiceSoundId = AudioPlayer::playSound(START_LINE);
            AudioPlayer::playSoundInLoop(MUSIC_LOOP);
            // updateAudioTimer unschedules itself on its first call, so this interval acts as a
            // single delay.
            schedule(engine::schedule_selector(&Activity16::updateAudioTimer), REMINDER_SECONDS);
        }
        return false;
    }
    // Set by onTouchEnded and acted on here, on the one path that returns true. The voice is
    // stopped first so that it does not run over the knot sound.
    if (m_bActivityFinished) {
        AudioPlayer::stopSound(m_nVoiceSoundId);
        m_nVoiceSoundId = AudioPlayer::playSound(KNOT_FREE_SOUND);
        finishWithCompactPlayhead();
        return true;
    }
    if (m_bSpringBack) {
        const int left = m_pLeftPulley->getCurrentFrameNo();
        // The hint flags choose where the slide ends: frame 0 in the pull down, PHASE_FRAME in the
        // pull sideways. With the counter at 0, a rope let go on frame 2 reaches 1 on the third
        // call and 0 on the sixth. m_bSpringBack stays set at the end of the slide; the next touch
        // that begins there clears it.
        if ((m_bDownHintDone && left > 0) || (m_bSideHintDone && left > PHASE_FRAME)) {
            ++m_nSpringFrames;
            if (m_nSpringFrames % SPRING_FRAME_INTERVAL == 0) {
                m_pRightPulley->moveToPreviousFrame();
                m_pLeftPulley->moveToPreviousFrame();
            }
        }
    }
    return false;
}

bool Activity16::hasActivityStarted() { return m_bActivityStarted; }

void Activity16::updateAudioTimer(float /*dt*/) {
    // A call that comes during a pause drops the reminder for good, because beginActivity does not
    // schedule it again.
    unschedule(engine::schedule_selector(&Activity16::updateAudioTimer));
    // Not under the pause cover: the restart opens with its own line.
    if (m_bPullDownPhase && !m_bActivityPaused) {
        playLine(REMINDER_LINE);
    }
}

// Stopping the line held in m_nVoiceSoundId first keeps two voice lines from overlapping.
void Activity16::playLine(const char* line) {
    AudioPlayer::stopSound(m_nVoiceSoundId);
    m_nVoiceSoundId = AudioPlayer::playSound(line);
}

// --- the pull ----------------------------------------------------------------

void Activity16::anchorAt(const engine::Touch* touch) {
    // Both axes are stored, though pullDown measures from m_fLastY alone and pullSideways from
    // m_fLastX alone.
    m_bAnchored = true;
    m_fLastX = touch->getLocation().x;
    m_fLastY = touch->getLocation().y;
}

bool Activity16::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    if (touch == nullptr) {
        return true;
    }
    // A spring-back under way elsewhere goes on.
    const int right = m_pRightPulley->getCurrentFrameNo();
    // These are the rope's resting frames: the start, the change of phase and the end. Clearing
    // the flag here keeps updateActivity from stepping the rope back under the finger. On frame 5
    // none of them matches, and the slide works against the drag.
    if (m_pLeftPulley->getCurrentFrameNo() == 0 || m_pRightPulley->isLastFrame() || right == PHASE_FRAME) {
        m_bSpringBack = false;
    }
    if (m_bPullDownPhase) {
        if (!m_bActivityFinished && isTouchInsideY(touch)) {
            anchorAt(touch);
            m_pRopeGlow->stop();
            m_pRopeGlow->hide();
            // Hidden but not stopped: m_bDownHintDone is set when this run completes, so a stop
            // here would leave pullDown locked.
            m_pArrow->hide();
        }
        return true;
    }
    if (!m_bSecondLinePlayed) {
        m_bSecondLinePlayed = true;
        m_pArrow->hide();
        playLine(SIDEWAYS_LINE);
    }
    if (isTouchInsideX(touch)) {
        anchorAt(touch);
        m_pRemoveRopeGlow->stop();
        m_pRemoveRopeGlow->hide();
    }
    return true;
}

void Activity16::onTouchMoved(engine::Touch* touch, engine::Event* /*event*/) {
    if (touch == nullptr || !m_bActivityStarted || m_bActivityFinished || m_bActivityPaused) {
        return;
    }
    if (m_bPullDownPhase) {
        pullDown(touch);
    } else {
        pullSideways(touch);
    }
}

void Activity16::pullDown(const engine::Touch* touch) {
    // Nothing moves during the first hint.
    if (!m_bDownHintDone) {
        return;
    }
    if (!m_bAnchored && isTouchInsideY(touch)) {
        anchorAt(touch);
        m_pRopeGlow->hide();
    }
    const float y = touch->getLocation().y;
    const float delta = touch->getDelta().y;
    // getDelta gives the direction of this event, dy the distance from the anchor, and both must
    // agree. With a step of 50 and the anchor at 250, a move to 210 does nothing; a further move
    // to 195 makes dy -55, steps one frame and puts the anchor at 195.
    const float dy = y - m_fLastY;
    // One step per move event at most: the anchor follows the finger.
    if (delta > 0.0f && dy > m_fDownStep) {
        m_fLastY = y;
        if (m_pLeftPulley->getCurrentFrameNo() >= 1) {
            m_pLeftPulley->moveToPreviousFrame();
            m_pRightPulley->moveToPreviousFrame();
        }
    } else if (delta < 0.0f && dy < -m_fDownStep) {
        // The anchor moves even when the rope is already on PHASE_FRAME, so a pull past the end
        // stores no distance that the finger would have to undo before the rope goes back.
        m_fLastY = y;
        if (m_pLeftPulley->getCurrentFrameNo() <= PHASE_FRAME - 1) {
            m_pLeftPulley->moveToNextFrame();
            if (m_pRightPulley->getCurrentFrameNo() <= PHASE_FRAME - 1) {
                m_pRightPulley->moveToNextFrame();
            }
        }
    }
}

// Unlike pullDown, this works while its hint is still playing. Frames 3 to 8 take five steps of
// more than 30 design units each, so over 150 in all.
void Activity16::pullSideways(const engine::Touch* touch) {
    if (!m_bAnchored && isTouchInsideX(touch)) {
        anchorAt(touch);
        m_pRemoveRopeGlow->hide();
    }
    const float x = touch->getLocation().x;
    const float delta = touch->getDelta().x;
    const float dx = x - m_fLastX;
    bool stepped = false;
    if (delta > 0.0f && dx > m_fSideStep) {
        m_fLastX = x;
        if (m_pRightPulley->getCurrentFrameNo() <= LAST_FORWARD_FRAME) {
            // Both pulleys step as a pair, here and in the spring-back; onTouchEnded needs them on
            // the last frame together, and only the right one is checked against the limits.
            m_pLeftPulley->moveToNextFrame();
            m_pRightPulley->moveToNextFrame();
            m_pArrow->hide();
            stepped = true;
        }
    } else if (delta < 0.0f && dx < -m_fSideStep) {
        m_fLastX = x;
        // The pull sideways goes back no further than where it began.
        if (m_pRightPulley->getCurrentFrameNo() < FIRST_BACKWARD_FRAME) {
            m_pLeftPulley->stop();
            m_pRightPulley->stop();
        } else {
            m_pLeftPulley->moveToPreviousFrame();
            m_pRightPulley->moveToPreviousFrame();
            stepped = true;
        }
    }
    if (stepped && m_pRopeGlow->isSpriteVisible()) {
        m_pRopeGlow->hide();
    }
}

void Activity16::onTouchEnded(engine::Touch* /*touch*/, engine::Event* /*event*/) {
    if (m_pLeftPulley->isLastFrame() && m_pRightPulley->isLastFrame()) {
        // Keeps the last check of this method from arming the spring-back once the knot is free.
        m_bSideHintDone = false;
        m_bActivityFinished = true;
    }
    // This part serves the pull down. The rope has to stand on PHASE_FRAME when the finger lifts;
    // from frame 1 or 2 it slides back to 0.
    if (m_bDownHintDone) {
        if (m_pLeftPulley->getCurrentFrameNo() != PHASE_FRAME) {
            m_bSpringBack = true;
        } else if (m_bPullDownPhase) {
            // The rope is down: on to the pull sideways.
            runHint(SIDE_HINT_X, SIDE_HINT_Y, SIDE_HINT_ROTATION, &Activity16::YArrowComplete);
            if (!m_bSecondLinePlayed) {
                m_bSecondLinePlayed = true;
                playLine(SIDEWAYS_LINE);
            }
            m_pRemoveRopeGlow->run(FOREVER, 0, nullptr);
            m_bPullDownPhase = false;
            // If this stayed set, the spring-back would take 0 as its end and could undo the
            // finished pull down during the pull sideways.
            m_bDownHintDone = false;
            m_bSpringBack = false;
            m_nSpringFrames = 0;
        } else {
            m_bSpringBack = true;
        }
    }
    // A rope released before the sideways hint is over stays where it is; after the hint it slides
    // back to PHASE_FRAME.
    if (m_bSideHintDone) {
        m_bSpringBack = true;
    }
}

// --- background and foreground -------------------------------------------------

void Activity16::endActivity() {
    // Until beginActivity clears this, updateActivity and onTouchMoved do nothing and the reminder
    // stays silent.
    m_bActivityPaused = true;
    AudioPlayer::releaseSounds();
}

void Activity16::beginActivity() {
    m_bActivityPaused = false;
    if (m_pVideoPlayer != nullptr) {
        m_pVideoPlayer->setVisible(false);
    }
    for (CCZAnimation* pulley : {m_pLeftPulley, m_pRightPulley}) {
        pulley->moveToFrame(0);
    }
    m_pRemoveRopeGlow->stop();
    m_pRemoveRopeGlow->hide();
    m_bPullDownPhase = true;
    // If the pause came before updateActivity acted on a finished game, that finish is dropped and
    // the game is played again.
    m_bActivityFinished = false;
    // With this set, updateActivity skips its start branch and does not start the line and the
    // music loop a second time.
    m_bActivityStarted = true;
    runHint(RESTART_HINT_X, RESTART_HINT_Y, DOWN_HINT_ROTATION, &Activity16::XArrowComplete);
    // One glow loop: a loop still running from before is replaced.
    m_pRopeGlow->stop();
    m_pRopeGlow->show();
    m_pRopeGlow->run(FOREVER, 0, nullptr);
    m_nVoiceSoundId = AudioPlayer::playSound(START_LINE);
    AudioPlayer::playSoundInLoop(MUSIC_LOOP);
}
