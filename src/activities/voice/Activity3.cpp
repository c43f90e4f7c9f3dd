/*
 * Runs a drag game that follows a video clip, with three drivers that meet in shared flags. The
 * per-frame update waits for the clip to end, reveals the hidden scene and steps the spring-back,
 * while the touch handlers move the tongue's frames and mark a pull or a release. The one-second
 * timer turns a completed pull into the finished flag, which the next update reports by returning
 * true. Leaving sets the paused flag, which holds updates, grabs, drags and the timer until
 * beginActivity clears it and puts the tongue back at frame 0.
 */
#include "activities/voice/Activity3.h"

#include "activity/AudioPlayer.h"
#include "activity/VidletVideoPlayer.h"
#include "anim/CCZAnimation.h"
#include "app/Utils.h"
#include "engine/action/FadeIn.h"
#include "engine/action/FadeOut.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/Sequence.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/core/Sprite.h"
#include "engine/event/Touch.h"
#include "engine/res/SpriteFrameCache.h"
#include "playhead/PlayHead.h"
#include "voice/VoiceAnimation.h"

// A virtual call inside a constructor stops at this class, so a class derived from this one would
// not have its own init run here.
Activity3::Activity3(const EpisodeStep& step) : VoicePromptActivity(step, AnswerRule::ANY_DETECTION) {
    init();
}

Activity3::~Activity3() {
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(TONGUE_SHEET);
    // Balances the retains in init; the pulse may be null there, hence the check.
    for (engine::ActionInterval* action : {m_pGlowPulse, m_pGlowFadeIn, m_pGlowFadeOut}) {
        if (action != nullptr) {
            action->release();
        }
    }
}

// --- set-up ------------------------------------------------------------------

bool Activity3::init() {
    m_fScaleFactor = engine::Director::getInstance()->getContentScaleFactor();
    const float s = m_fScaleFactor;

    createListener();

    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 middle(visible.width * 0.5f, visible.height * 0.5f);
    // Stays hidden during the lead-in, and updateActivity reveals it when the clip has ended.
    // Without the picture m_pCommonBackground is left alone, and the glow and the touch test both
    // use whichever node it then names, or the activity itself.
    if (engine::Sprite* background = engine::Sprite::create(BACKGROUND_FILE)) {
        background->setPosition(middle);
        background->setVisible(false);
        addChild(background);
        m_pCommonBackground = background;
    } else {
        engine::log("Activity3::init: '%s' not found; the tiki stands on the common background",
                    BACKGROUND_FILE);
    }

    m_pTongue = new CCZAnimation(this, TONGUE_SHEET, middle, TONGUE_PREFIX, PULL_FRAMES, 2, 1, FRAME_SECONDS);
    // The second animation is given 13 + 1 = 14 as its start, the number after the pull's 13
    // frames.
    m_pTongue->addAnimation(TONGUE_PREFIX, PULLED_FRAMES, 2, FRAME_SECONDS, PULL_FRAMES + 1);
    // A sprite 450 points high gives 450 / 300 = 1.5 points of drag for each frame.
    m_fStepDistance = m_pTongue->getSpriteSize().height / STEPS_PER_HEIGHT;

    m_pGlowFadeIn = engine::FadeIn::create(1.0f);
    m_pGlowFadeOut = engine::FadeOut::create(0.5f);
    m_pGlowFadeIn->retain();
    m_pGlowFadeOut->retain();
    // Fades out first because the glow starts opaque; one cycle takes 0.5 + 1.0 = 1.5 s.
    m_pGlowPulse = engine::RepeatForever::create(engine::Sequence::create({m_pGlowFadeOut, m_pGlowFadeIn}));
    if (m_pGlowPulse != nullptr) {
        m_pGlowPulse->retain();
    }
    m_pTongueGlow = engine::Sprite::create(TONGUE_GLOW_FILE);
    if (m_pTongueGlow != nullptr) {
        m_pTongueGlow->setPosition(GLOW_X / s, GLOW_Y / s);
        if (m_pGlowPulse != nullptr) {
            m_pTongueGlow->runAction(m_pGlowPulse);
        }
        // Hiding leaves the pulse running, since visibility and opacity are separate; later code
        // only toggles visibility and never restarts the action.
        m_pTongueGlow->setVisible(false);
        if (m_pCommonBackground != nullptr) {
            m_pCommonBackground->addChild(m_pTongueGlow);
        } else {
            addChild(m_pTongueGlow);
        }
    } else {
        engine::log("Activity3::init: '%s' not found; the tongue shows no outline", TONGUE_GLOW_FILE);
    }

    // Ticks run from set-up on, but updateTimer ignores them until the game has started, so the
    // lead-in does not use up the reminder delay.
    schedule(engine::schedule_selector(&Activity3::updateTimer), 1.0f);
    return true;
}

bool Activity3::isTouchInside(const engine::Touch* touch) const {
    if (touch == nullptr) {
        return false;
    }
    const float s = m_fScaleFactor;
    // The corners go round the rectangle in order, as a polygon needs. With a scale factor of 2
    // the area spans x 125 to 255 and y 40 to 180.
    const engine::Vec2 area[4] = {
        engine::Vec2(AREA_LEFT / s, AREA_BOTTOM / s),
        engine::Vec2(AREA_LEFT / s, AREA_TOP / s),
        engine::Vec2(AREA_RIGHT / s, AREA_TOP / s),
        engine::Vec2(AREA_RIGHT / s, AREA_BOTTOM / s),
    };
    const engine::Node* space = m_pCommonBackground != nullptr
                                    ? static_cast<const engine::Node*>(m_pCommonBackground)
                                    : static_cast<const engine::Node*>(this);
    const engine::Vec2 local = space->convertToNodeSpace(touch->getLocation());
    return Utils::checkPoint(area, local.x, local.y, 4);
}

// --- the frame ---------------------------------------------------------------

bool Activity3::updateActivity(float /*dt*/) {
    if (m_bActivityPaused) {
        return false;
    }
    // Set by updateTimer, so the end is reported on the first update after that tick.
    if (m_bActivityFinished) {
        finishWithCompactPlayhead();
        return true;
    }

    // Opened from the playhead the clip starts past the prompt.
    if (!m_bLoadDirect) {
        updatePromptAt(PROMPT_POSITION + 1);
    }

    if (!m_bActivityStarted) {
        if (hasLeadInCompleted()) {
            startGameAfterLeadIn();
            m_nVoiceSoundId = AudioPlayer::playSound(START_LINE);
            if (m_pCommonBackground != nullptr) {
                m_pCommonBackground->setVisible(true);
            }
            if (m_pTongueGlow != nullptr) {
                m_pTongueGlow->setVisible(true);
            }
            m_pTongue->show();
        }
        return false;
    }

    // The count runs on from one spring-back to the next, so the first step comes one to five
    // updates after the lift. Frame 0 is noticed one interval after it is reached, and only then
    // do the glow and its loop return.
    if (m_bReleased) {
        ++m_nReleaseFrames;
        if (m_nReleaseFrames % RELEASE_FRAME_INTERVAL == 0) {
            if (m_pTongue->getCurrentFrameNo() == 0) {
                if (m_pTongueGlow != nullptr) {
                    m_pTongueGlow->setVisible(true);
                }
                m_bReleased = false;
                // A lift beside the tongue springs back without a grab that
                // silenced the last loop: one loop at a time.
                stopGlowSound();
                m_nGlowSoundId = AudioPlayer::playSound(GLOW_LOOP_SHORT, true);
            } else {
                m_pTongue->moveToPreviousFrame();
            }
        }
    }
    return false;
}

bool Activity3::hasActivityStarted() { return m_bActivityStarted; }

// --- the pull ----------------------------------------------------------------

void Activity3::hideGlow() {
    if (m_pTongueGlow != nullptr) {
        m_pTongueGlow->setVisible(false);
    }
}

void Activity3::stopGlowSound() { AudioPlayer::stopSound(m_nGlowSoundId); }

bool Activity3::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    if (!m_bActivityPaused && m_bActivityStarted && !m_bActivityFinished && isTouchInside(touch)) {
        m_bTouching = true;
        m_fAnchorY = touch->getLocation().y;
        hideGlow();
        stopGlowSound();
    }
    // Claims touches outside the area too, because onTouchMoved lets a drag take hold when it
    // enters the tongue later.
    return true;
}

void Activity3::onTouchMoved(engine::Touch* touch, engine::Event* /*event*/) {
    if (touch == nullptr || !m_bActivityStarted || m_bPulled || m_bActivityPaused) {
        return;
    }
    if (!m_bTouching) {
        if (!isTouchInside(touch)) {
            // Nothing is held yet: a drag steps only from where it enters.
            return;
        }
        m_fAnchorY = touch->getLocation().y;
        m_bTouching = true;
        hideGlow();
        stopGlowSound();
    }
    m_fTouchY = touch->getLocation().y;
    const float d = touch->getDelta().y;
    // Upward movement is positive. The anchor jumps to the finger after a step, so one move event
    // gives at most one frame: with a step of 1.5, a move from 200 to 190 advances one frame, not
    // six.
    if (d > 0.0f) {
        if (m_fTouchY - m_fAnchorY > m_fStepDistance) {
            m_fAnchorY = m_fTouchY;
            if (m_pTongue->getCurrentFrameNo() > 0) {
                stepTongue(false);
            }
        }
    } else if (d < -FLICK_DELTA) {
        completePull();
    } else if (d < 0.0f) {
        if (m_fTouchY - m_fAnchorY < -m_fStepDistance) {
            m_fAnchorY = m_fTouchY;
            // Frames count from 0, so only frame 12, the last of 13, passes this test; reaching it
            // is not enough, one more step down is needed.
            if (m_pTongue->getCurrentFrameNo() > LAST_STEP_FRAME) {
                completePull();
            } else {
                stepTongue(true);
            }
        }
    }
}

void Activity3::stepTongue(bool forward) {
    m_bTouching = true;
    if (forward) {
        m_pTongue->moveToNextFrame();
    } else {
        m_pTongue->moveToPreviousFrame();
    }
    // The first step cuts off the start line or reminder that may still be speaking.
    AudioPlayer::stopSound(m_nVoiceSoundId);
    if (m_pTongueGlow != nullptr && m_pTongueGlow->isVisible()) {
        m_pTongueGlow->setVisible(false);
    }
}

void Activity3::completePull() {
    m_pTongue->run(1, PULLED_ANIMATION, nullptr);
    m_nVoiceSoundId = AudioPlayer::playSound(PULLED_LINE);
    m_bTouching = false;
    // A completed pull stays pulled: a spring-back under way (another
    // finger's lift) ends here.
    m_bReleased = false;
    m_nTicks = 0;
    // Blocks further drags and keeps the coming lift from starting a spring-back; the next timer
    // tick reads it to finish.
    m_bPulled = true;
    AudioPlayer::playSound(TONGUE_SOUND);
}

void Activity3::onTouchEnded(engine::Touch* /*touch*/, engine::Event* /*event*/) {
    if (!m_bActivityStarted || m_bActivityFinished) {
        return;
    }
    m_bTouching = false;
    // A completed pull stays pulled; only an early lift springs back.
    if (!m_bPulled) {
        // Set even when the tongue never moved: a tap has hidden the glow and stopped its loop,
        // and the spring-back at frame 0 is what brings both back.
        m_bReleased = true;
    }
}

// --- the clock ---------------------------------------------------------------

void Activity3::updateTimer(float /*dt*/) {
    if (!m_bActivityStarted || m_bActivityFinished || m_bActivityPaused) {
        return;
    }
    if (m_bPulled) {
        ++m_nTicks;
        m_bActivityFinished = true;
        return;
    }
    // Compared before the increment, so counting from 0 the reminders fall on the 12th and 32nd
    // ticks; after endActivity has set -1 they fall one tick later.
    if (m_nTicks == FIRST_REMINDER_TICK || m_nTicks == SECOND_REMINDER_TICK) {
        m_nVoiceSoundId = AudioPlayer::playSound(REMINDER_LINE);
    }
    ++m_nTicks;
}

// --- background and foreground -------------------------------------------------

void Activity3::endActivity() {
    m_bActivityPaused = true;
    AudioPlayer::releaseSounds();
    if (m_pPlayHead != nullptr) {
        m_pPlayHead->HiddenMode();
    }
    // Only the open turn ends; the prompt is not forgotten (its flags and a
    // running cue timer stay), so after a leave during the prompt the lead-in
    // goes on past it to its end.
    m_pListener->stopAllInternalActions();
    m_bActivityFinished = false;
    m_bTouching = false;
    m_bReleased = false;
    m_nReleaseFrames = 0;
    m_nTicks = -1;
    // The sounds were just released, so the old loop's id must not be kept.
    m_nGlowSoundId = -1;
}

void Activity3::beginActivity() {
    m_bActivityPaused = false;
    if (m_pVideoPlayer != nullptr) {
        // The clip's last picture stays behind the game.
        m_pVideoPlayer->seekTo(RESTORE_CLIP_SECONDS);
        m_pVideoPlayer->pause();
    }
    if (m_pPlayHead != nullptr) {
        m_pPlayHead->HiddenMode();
    }
    // completePull may have left the other animation current, so playback is stopped and the pull
    // selected before frame 0 is set.
    m_pTongue->stop();
    m_pTongue->setCurrentAnimation(PULL_ANIMATION);
    m_pTongue->moveToFrame(0);
    m_pTongue->show();
    if (m_pTongueGlow != nullptr) {
        m_pTongueGlow->setVisible(true);
    }
    stopGlowSound();
    m_nGlowSoundId = AudioPlayer::playSound(GLOW_LOOP, true);
}
