/*
 * Runs a step in two parts, told apart by m_nPart: a voice prompt timed by the clip's position,
 * then a game in which a drag turns a spyglass until the lens picture has faded out.
 * updateActivity calls the current part's update; leaveVoicePart switches parts, and
 * updateActivity2 starts the game once the clip has ended. The touch handlers share the angle, the
 * start point and the grabbing finger's id. The full fade sets m_bWon, the one-second timer then
 * sets m_bActivityFinished, and a later update ends the step.
 */
#include "activities/voice/Activity1_2.h"

#include "activity/AudioPlayer.h"
#include "activity/VidletVideoPlayer.h"
#include "engine/action/FadeIn.h"
#include "engine/action/FadeOut.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/Sequence.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/core/Sprite.h"
#include "engine/event/Touch.h"
#include "playhead/PlayHead.h"
#include "voice/VoiceAnimation.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr float DEGREES_TO_RADIANS = 0.017453292f;

// A picture of the game, hidden until the game begins; null (logged by the
// engine) when the file is missing.
engine::Sprite* hiddenPicture(const char* file, engine::Node* parent, const engine::Vec2& position) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    if (sprite == nullptr) {
        engine::log("Activity1_2::init: '%s' not found; the spyglass game goes on without it", file);
        return nullptr;
    }
    // The position comes in as a screen point, so it is converted to the parent's space. The
    // caller still has to add the sprite to that parent.
    sprite->setPosition(parent->convertToNodeSpace(position));
    sprite->setVisible(false);
    return sprite;
}

}  // namespace

Activity1_2::Activity1_2(const EpisodeStep& step) : VoicePromptActivity(step, AnswerRule::ANY_DETECTION) {
    // A virtual call in a constructor reaches this class's own version. init does not read
    // m_nPart, so it can run before the part is known.
    init();
    m_nPart = step.argument;
    if (m_nPart != PART_VOICE && m_nPart != PART_SPYGLASS) {
        engine::log("Activity1_2: part %d is neither 1 (voice) nor 2 (spyglass); playing part 1", m_nPart);
        m_nPart = PART_VOICE;
        // The voice part waits for positions from the clip's start on.
        m_fStartTime = 0.0f;
    }
}

Activity1_2::~Activity1_2() {
    // Gives back the retains taken in init.
    for (engine::ActionInterval* action : {m_pGlowPulse, m_pGlowFadeIn, m_pGlowFadeOut}) {
        if (action != nullptr) {
            action->release();
        }
    }
}

// --- set-up ------------------------------------------------------------------

bool Activity1_2::init() {
    createListener();

    m_fScaleFactor = engine::Director::getInstance()->getContentScaleFactor();
    const float s = m_fScaleFactor;
    m_fGlowX = GLOW_REST_X / s;
    m_fGlowY = GLOW_REST_Y / s;

    engine::Node* parent = gameParent();
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 middle(visible.width * 0.5f, visible.height * 0.5f);
    m_pSpyBackground = hiddenPicture(BACKGROUND_FILE, parent, middle);
    m_pLens = hiddenPicture(LENS_FILE, parent, middle);
    m_pSpyglass = hiddenPicture(SPYGLASS_FILE, parent, middle);

    m_pHandleGlow = engine::Sprite::create(HANDLE_GLOW_FILE);
    float glowHeight = 0.0f;
    if (m_pHandleGlow != nullptr) {
        // With the anchor in the lower left corner, m_fGlowX and m_fGlowY name that corner, and
        // the glow's top is m_fGlowY plus its height, as the drag scale below assumes.
        m_pHandleGlow->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
        m_pHandleGlow->setVisible(false);
        m_pHandleGlow->setPosition(m_fGlowX, m_fGlowY);
        glowHeight = m_pHandleGlow->getContentSize().height;
    } else {
        engine::log("Activity1_2::init: '%s' not found; the handle cannot be grabbed", HANDLE_GLOW_FILE);
    }

    m_pGlowFadeIn = engine::FadeIn::create(1.0f);
    m_pGlowFadeOut = engine::FadeOut::create(0.5f);
    m_pGlowFadeIn->retain();
    m_pGlowFadeOut->retain();
    // One pulse lasts 1.5 seconds: half a second out, one second in. The fade out comes first
    // because the sprite starts opaque.
    m_pGlowPulse = engine::RepeatForever::create(engine::Sequence::create({m_pGlowFadeOut, m_pGlowFadeIn}));
    if (m_pGlowPulse != nullptr) {
        m_pGlowPulse->retain();
        if (m_pHandleGlow != nullptr) {
            m_pHandleGlow->runAction(m_pGlowPulse);
        }
    }

    // Listed from back to front; the glow comes last so that it lies over the spyglass.
    for (engine::Sprite* sprite : {m_pSpyBackground, m_pLens, m_pSpyglass, m_pHandleGlow}) {
        if (sprite != nullptr) {
            parent->addChild(sprite);
        }
    }

    // The whole turn takes the drag from the glow's top down to the handle's
    // place at 60 degrees, scaled so that it spans 90 degrees.
    const float lowest =
        (m_fRadius / s) * std::sin((m_fBaseAngle - MAX_ANGLE) * DEGREES_TO_RADIANS) + glowHeight / 2.0f;
    // Degrees for each point of downward drag: a span of 180 points gives 90 / 180 = 0.5, so 20
    // points down turn the handle by 10 degrees. The span must stay above zero.
    m_fDegreesPerPoint = 90.0f / ((m_fGlowY + glowHeight) - lowest);
    m_fOpacityPerDegree = OPACITY_PER_DEGREE;
    return true;
}

// init hangs the pictures here and onTouchBegan converts touches to the same node; if the two
// differed, the glow's box would be tested in the wrong coordinates.
engine::Node* Activity1_2::gameParent() {
    if (m_pCommonBackground != nullptr) {
        return m_pCommonBackground;
    }
    return this;
}

// --- the frame ---------------------------------------------------------------

bool Activity1_2::updateActivity(float /*dt*/) {
    if (m_bActivityPaused) {
        return false;
    }
    if (m_bActivityFinished) {
        finishWithCompactPlayhead();
        return true;
    }
    if (m_nPart == PART_VOICE) {
        updateActivity1();
    } else if (m_nPart == PART_SPYGLASS) {
        updateActivity2();
    }
    return false;
}

bool Activity1_2::isPlaying() const {
    return m_pVideoPlayer != nullptr && m_pVideoPlayer->getPlayerState() == VIDEO_PLAYING;
}

// Without a player the position is 0, which passes none of the "later than" tests of the voice
// part.
int Activity1_2::clipPosition() const {
    return m_pVideoPlayer != nullptr ? m_pVideoPlayer->getCurrentPositin() : 0;
}

void Activity1_2::updateActivity1() {
    // A lead-in that has ended, played out or given up on before it showed
    // a frame, reaches none of the positions the voice part waits for: the
    // game follows as after the switch, or the child would wait for good.
    if (hasLeadInCompleted()) {
        leaveVoicePart();
        return;
    }
    if (!m_bVoiceAccepted) {
        updatePromptAt(PROMPT_POSITION + 1);
        // Unlike the turns, this survives the background: the restore needs it.
        m_bPromptReached = m_bPromptReached || m_bListenerShown;
        return;
    }
    if (!m_bPassiveShown) {
        if (isPlaying() && clipPosition() > PASSIVE_SHOW_POSITION) {
            // Set together with the show so that it runs once; endActivity clears it for the
            // replay.
            m_bPassiveShown = true;
            m_pListener->runAnim(false, false, LISTEN_SECONDS);
            if (m_pPlayHead != nullptr) {
                m_pPlayHead->HiddenMode();
            }
        }
        return;
    }
    if (isPlaying() && clipPosition() > SWITCH_POSITION) {
        leaveVoicePart();
    }
}

// Changes the part only. The pictures, sounds and timer wait in updateActivity2 until the clip has
// completed, so the rest of the clip plays on first.
void Activity1_2::leaveVoicePart() {
    if (m_pPlayHead != nullptr) {
        m_pPlayHead->CompactMode();
    }
    m_nPart = PART_SPYGLASS;
    if (m_bPassiveShown) {
        // A clip that ends within the passive show leaves it over the game.
        m_pListener->stopAllInternalActions();
    }
}

void Activity1_2::updateActivity2() {
    // The started flag keeps later frames from scheduling the timer and playing the sounds again.
    if (m_bActivityStarted || !hasLeadInCompleted()) {
        return;
    }
    startGameAfterLeadIn();
    for (engine::Sprite* sprite : {m_pSpyBackground, m_pLens, m_pSpyglass, m_pHandleGlow}) {
        if (sprite != nullptr) {
            sprite->setVisible(true);
        }
    }
    m_fSeconds = 0.0f;
    schedule(engine::schedule_selector(&Activity1_2::updateAudioTimerForSecondActivity), 1.0f);
    m_nMusicSoundId = AudioPlayer::playSound(INTRO_MUSIC);
    m_nVoiceSoundId = AudioPlayer::playSound(VOICE_LINE);
}

// During the voice part this stays false whatever the flag says, as there is no game to resume
// yet.
bool Activity1_2::hasActivityStarted() { return m_nPart == PART_SPYGLASS && m_bActivityStarted; }

// --- the voice part ----------------------------------------------------------

void Activity1_2::voiceCallBack(const std::string& message) {
    // An answer that arrives after the switch is dropped, so it cannot disturb the game.
    if (m_nPart != PART_VOICE) {
        return;
    }
    VoicePromptActivity::voiceCallBack(message);
}

// --- the spyglass game: touches ----------------------------------------------

bool Activity1_2::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    if (touch == nullptr || !m_bActivityStarted || m_bWon || m_bActivityPaused || m_pHandleGlow == nullptr) {
        return false;
    }
    const engine::Vec2 local = gameParent()->convertToNodeSpace(touch->getLocation());
    // The test ignores visibility: the glow is hidden by the first grab, yet its box follows the
    // handle and can be grabbed again after a release.
    if (m_pHandleGlow->getBoundingBox().containsPoint(local)) {
        m_fStartX = touch->getLocation().x;
        m_fStartY = touch->getLocation().y;
        m_nGrabTouchId = touch->getId();
        m_pHandleGlow->setVisible(false);
    }
    // False even for a grab; the move and end handlers recognise the finger by m_nGrabTouchId, not
    // by this result.
    return false;
}

void Activity1_2::onTouchEnded(engine::Touch* touch, engine::Event* /*event*/) {
    if (touch == nullptr || !m_bActivityStarted || m_bWon || m_bActivityPaused) {
        return;
    }
    if (m_nGrabTouchId >= 0 && touch->getId() != m_nGrabTouchId) {
        // Another finger holds the handle.
        return;
    }
    // Negative values mean that no drag is on; onTouchMoved tests for them.
    m_fStartX = -1.0f;
    m_fStartY = -1.0f;
    m_nGrabTouchId = -1;
}

void Activity1_2::onTouchMoved(engine::Touch* touch, engine::Event* /*event*/) {
    if (touch == nullptr || !m_bActivityStarted || m_bWon || m_bActivityPaused) {
        return;
    }
    if (m_fStartX < 0.0f || m_fStartY < 0.0f || touch->getId() != m_nGrabTouchId) {
        return;
    }
    m_fCurrentX = touch->getLocation().x;
    m_fCurrentY = touch->getLocation().y;
    // A handle at its stop no longer moves; resetHandle frees it by setting the angle back to 0.
    if (m_fAngle < 0.0f || m_fAngle >= MAX_ANGLE) {
        return;
    }

    // Screen y grows upward, so a downward drag adds to the angle. At 0.5 degrees per point, 20
    // points down from 10 degrees give 20.
    const float turned = (m_fStartY - m_fCurrentY) * m_fDegreesPerPoint + m_fAngle;
    // Less than one degree counts as rest. The start point is then kept, so small moves add up: at
    // 0.5 degrees per point the first point gives 0.5 and stays at 0, the second gives 1.0 and
    // turns.
    if (turned < 1.0f) {
        m_fAngle = 0.0f;
    } else if (turned > MAX_ANGLE) {
        m_fAngle = MAX_ANGLE;
    } else {
        m_fAngle = turned;
    }

    const int wholeDegrees = static_cast<int>(m_fAngle);
    // Sounds when a report lands on a multiple of the step: with a step of 5, 10.4 degrees sounds
    // and 12.7 does not. A fast drag can jump over a multiple silently.
    if (m_fAngle != 0.0f && wholeDegrees % LEVER_STEP_DEGREES == 0) {
        AudioPlayer::stopSound(m_nLeverSoundId);
        m_nLeverSoundId = AudioPlayer::playSound(LEVER_SOUND);
    }

    const float s = m_fScaleFactor;
    // The glow's corner runs on a circle around the point at half the spyglass's size. The turn is
    // subtracted because sine and cosine count the other way round from the drag.
    const float radians = (m_fBaseAngle - m_fAngle) * DEGREES_TO_RADIANS;
    const engine::Size spyglassSize = m_pSpyglass != nullptr ? m_pSpyglass->getContentSize() : engine::Size();
    m_fGlowX = (m_fRadius / s) * std::cos(radians) + spyglassSize.width / 2.0f;
    m_fGlowY = (m_fRadius / s) * std::sin(radians) + spyglassSize.height / 2.0f;
    if (m_pHandleGlow != nullptr) {
        m_pHandleGlow->setPosition(m_fGlowX, m_fGlowY);
        m_pHandleGlow->setRotation(m_fAngle);
    }
    if (m_pSpyglass != nullptr) {
        m_pSpyglass->setRotation(m_fAngle);
    }

    // The angle stops at MAX_ANGLE, so MAX_ANGLE times the opacity step must reach 255 for a win:
    // with a stop at 60 degrees that takes 4.25 per degree, and 30 degrees leave 127.5.
    m_fLensOpacity = 255.0f - m_fOpacityPerDegree * m_fAngle;
    if (m_fLensOpacity <= 0.0f) {
        m_fLensOpacity = 0.0f;
        // The timer's count starts over here, so SECONDS_TO_FINISH is measured in ticks from the
        // win.
        m_fSeconds = 0.0f;
        AudioPlayer::stopSound(m_nVoiceSoundId);
        AudioPlayer::stopSound(m_nMusicSoundId);
        AudioPlayer::stopSound(m_nOceanSoundId);
        m_nVoiceSoundId = AudioPlayer::playSound(WIN_SOUND);
        m_bWon = true;
    } else if (m_fLensOpacity >= 255.0f) {
        m_fLensOpacity = 255.0f;
    } else {
        // The next move turns by its own distance only.
        m_fStartY = m_fCurrentY;
    }
    if (m_pLens != nullptr) {
        // The value lies between 0 and 255 by now, so the cast only drops the fraction.
        m_pLens->setOpacity(static_cast<std::uint8_t>(static_cast<unsigned int>(m_fLensOpacity) & 0xFFu));
    }
}

// --- the spyglass game: the clock ----------------------------------------------

void Activity1_2::updateAudioTimerForSecondActivity(float /*dt*/) {
    if (!m_bActivityStarted || m_bActivityFinished || m_bActivityPaused) {
        return;
    }
    m_fSeconds += 1.0f;
    if (m_bWon) {
        if (m_fSeconds >= SECONDS_TO_FINISH) {
            m_bActivityFinished = true;
        }
        return;
    }
    // Comparing floats for equality works because the count starts at 0 and grows by exactly 1.0;
    // the constants must be whole numbers to be met.
    if (m_fSeconds == FIRST_REMINDER_SECOND || m_fSeconds == SECOND_REMINDER_SECOND) {
        m_nVoiceSoundId = AudioPlayer::playSound(VOICE_LINE);
    }
    if (m_fSeconds == OCEAN_LOOP_SECOND) {
        m_nOceanSoundId = AudioPlayer::playSound(OCEAN_LOOP, true);
    }
}

// --- background and foreground -------------------------------------------------

void Activity1_2::endActivity() {
    // The finished flag is kept on purpose: a game that had already ended
    // ends at the first update after the return.
    m_bActivityPaused = true;
    // Silences everything at once, so the looped ocean sound needs no stop of its own, only its id
    // forgotten.
    AudioPlayer::releaseSounds();
    m_nOceanSoundId = -1;
    // The restore goes back before the prompt or the passive show: both
    // replay, the answer asked for again.
    forgetPrompt(true);
    m_bPassiveShown = false;
    m_pListener->stopAllInternalActions();
    resetHandle();
    unschedule(engine::schedule_selector(&Activity1_2::updateAudioTimerForSecondActivity));
}

void Activity1_2::resetHandle() {
    const float s = m_fScaleFactor;
    m_fGlowX = GLOW_REST_X / s;
    m_fGlowY = GLOW_REST_Y / s;
    if (m_pHandleGlow != nullptr) {
        m_pHandleGlow->setPosition(m_fGlowX, m_fGlowY);
        m_pHandleGlow->setRotation(0.0f);
    }
    // The angle and the pictures go back together; with the old angle kept, the next move would
    // make the handle jump.
    m_fAngle = 0.0f;
    if (m_pSpyglass != nullptr) {
        m_pSpyglass->setRotation(0.0f);
    }
    if (m_pLens != nullptr) {
        m_pLens->setOpacity(255);
    }
}

void Activity1_2::beginActivity() {
    // Cleared for both parts, since updateActivity does nothing while it is set; only the spyglass
    // part has sounds and a timer to restart.
    m_bActivityPaused = false;
    if (m_nPart != PART_SPYGLASS) {
        return;
    }
    if (m_pHandleGlow != nullptr) {
        m_pHandleGlow->setVisible(true);
    }
    // Counting from 0 brings the reminders and the ocean loop round again at their usual seconds.
    m_fSeconds = 0.0f;
    schedule(engine::schedule_selector(&Activity1_2::updateAudioTimerForSecondActivity), 1.0f);
    m_nMusicSoundId = AudioPlayer::playSound(INTRO_MUSIC);
    m_nVoiceSoundId = AudioPlayer::playSound(VOICE_LINE);
}

// Adjusts the restore position in place, in milliseconds and for the voice part only; a position
// outside both ranges stays as it is.
void Activity1_2::whereToSeek(void* position) {
    if (position == nullptr) {
        engine::log("Activity1_2::whereToSeek: no position given; nothing to adjust");
        return;
    }
    if (m_nPart != PART_VOICE) {
        return;
    }
    int* milliseconds = static_cast<int*>(position);
    // Tested before the passive range, so it wins where both match. A prompt not yet reached needs
    // no step back, as the clip still runs into it.
    if (m_bPromptReached && *milliseconds <= PROMPT_RESTORE_LIMIT) {
        *milliseconds = PROMPT_RESTORE_POSITION;
    } else if (*milliseconds >= PASSIVE_RESTORE_FROM && *milliseconds <= PASSIVE_RESTORE_TO) {
        *milliseconds = PASSIVE_RESTORE_POSITION;
    }
}
