/*
 * Runs a game in which seven props are taken from a shelf in a fixed order. m_nStep names the
 * current prop and ties the parts together: showGlow lights it with a pulsing highlight,
 * onTouchBegan sends out the arm, updateActivity sweeps the prop away at one frame of the arm's
 * animation, and endTake moves on to the next. m_bTentacleBusy holds off touches while a take
 * runs. A separate one-second clock plays the reminders. endActivity goes back to the first prop,
 * and beginActivity then restarts play without a lead-in.
 */
#include "activities/touch/Activity15.h"

#include "activity/AudioPlayer.h"
#include "anim/CCZAnimation.h"
#include "engine/action/FadeIn.h"
#include "engine/action/FadeOut.h"
#include "engine/action/MoveTo.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/Sequence.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/core/Sprite.h"
#include "engine/event/Touch.h"
#include "engine/res/SpriteFrameCache.h"

namespace {

// The picture, or an empty sprite in its place so that the game keeps its
// shape without it (it draws nothing and is never hit).
engine::Sprite* pictureOrStandIn(const char* file) {
    if (engine::Sprite* sprite = engine::Sprite::create(file)) {
        return sprite;
    }
    engine::log("Activity15::init: '%s' not found; an empty sprite stands in", file);
    return engine::Sprite::create();
}

// The shelf's children from back to front: the arm comes last, over all.
enum class Kind { ITEM, GLOW, DECORATION };
// The index counts within its kind: into STEPS for an item or a glow, into DECORATIONS for a
// decoration.
struct Placed {
    Kind kind;
    int index;
};
// Each glow comes right after its own prop, so it is drawn over it. Every prop, glow and
// decoration must be listed once: a missing entry would leave a pointer unset that
// initPositionsOfSprites goes on to use.
constexpr Placed DRAWING_ORDER[] = {
    {Kind::ITEM, 4}, {Kind::GLOW, 4},       {Kind::DECORATION, 0}, {Kind::ITEM, 1},
    {Kind::GLOW, 1}, {Kind::DECORATION, 1}, {Kind::ITEM, 5},       {Kind::GLOW, 5},
    {Kind::ITEM, 6}, {Kind::GLOW, 6},       {Kind::DECORATION, 2}, {Kind::DECORATION, 3},
    {Kind::ITEM, 3}, {Kind::GLOW, 3},       {Kind::ITEM, 2},       {Kind::GLOW, 2},
    {Kind::ITEM, 0}, {Kind::GLOW, 0},       {Kind::DECORATION, 4},
};

}  // namespace

// Rows stand in the order of play, with m_nStep as the index. The first has no voice line because
// START_LINE is spoken when the game starts. Positions are design points, divided by the scale
// factor when used: at a factor of 2 the first prop's 447, 81 becomes 223.5, 40.5.
const std::array<Activity15::Step, Activity15::STEP_COUNT> Activity15::STEPS = {{
    {"int16_whirlyGrimble.png", 447, 81, "int16_whirlyGrimbleGlow.png", 447, 95, nullptr, true, false, 650, 0,
     600, -50},
    {"int16_Grimble9.png", 445, 412, "int16_Grimble9Glow.png", 445, 427, "KRV_CHNL_162.wav", false, true, 200,
     250, -30, 80},
    {"int16_windSockGrimble.png", 375, 95, "int16_windSockGrimbleGlow.png", 375, 111, "KRV_CHNL_163.wav",
     true, true, 630, 0, 600, -50},
    {"int16_shovelGrimble.png", 310, 93, "int16_shovelGrimbleGlow.png", 310, 109, "KRV_CHNL_162.wav", false,
     true, 100, 0, -30, -50},
    {"int16_featherDusterGrimble.png", 311, 420, "int16_featherDusterGrimbleGlow.png", 311, 433,
     "KRV_CHNL_163.wav", false, true, 110, 250, -50, 100},
    {"int16_silverSpoonGrimble.png", 309, 243, "int16_silverSpoonGrimbleGlow.png", 309, 261,
     "KRV_CHNL_162.wav", false, true, 100, 100, -50, 50},
    {"int16_fishingPoleGrimble.png", 386, 230, "int16_fishingPoleGrimbleGlow.png", 386, 245,
     "KRV_CHNL_164.wav", true, true, 580, 160, 600, -50},
}};

// Scenery among the props: onTouchBegan tests only the current item, so a touch on one of these
// starts no take.
const std::array<Activity15::Decoration, Activity15::DECORATION_COUNT> Activity15::DECORATIONS = {{
    {"int16_Grimble2.png", 382, 395},
    {"int16_flySwatterGrimble.png", 519, 388},
    {"int16_Grimble4.png", 451, 234},
    {"int16_Grimble5.png", 515, 248},
    {"int16_hammerGrimble.png", 519, 71},
}};

Activity15::Activity15(const EpisodeStep& step) : CActivity(step) { init(); }

Activity15::~Activity15() {
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(TENTACLE_SHEET);
    // Gives back the last pair of fades, which createFadeInFadeOutAnimation retained.
    releaseFades();
}

// --- set-up ------------------------------------------------------------------

bool Activity15::init() {
    const float s = m_fScaleFactor;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();

    engine::Sprite* shelf = engine::Sprite::create(SHELF_FILE);
    if (shelf == nullptr) {
        // An empty shelf of the screen's size keeps the props' places.
        engine::log("Activity15::init: '%s' not found; the props stand on an empty shelf", SHELF_FILE);
        shelf = engine::Sprite::create();
        shelf->setContentSize(visible);
    }
    shelf->setPosition(visible.width * 0.5f, visible.height * 0.5f);
    // Stays hidden during the lead-in, and all its children with it; updateActivity shows it when
    // the game starts.
    shelf->setVisible(false);
    addChild(shelf);
    m_pCommonBackground = shelf;

    for (const Placed& placed : DRAWING_ORDER) {
        const auto i = static_cast<std::size_t>(placed.index);
        engine::Sprite* sprite = nullptr;
        switch (placed.kind) {
            case Kind::ITEM:
                sprite = m_pItems[i] = pictureOrStandIn(STEPS[i].item);
                break;
            case Kind::GLOW:
                sprite = m_pGlows[i] = pictureOrStandIn(STEPS[i].glow);
                sprite->setVisible(false);
                break;
            case Kind::DECORATION:
                sprite = m_pDecorations[i] = pictureOrStandIn(DECORATIONS[i].file);
                break;
        }
        shelf->addChild(sprite);
    }

    m_pTentacle =
        new CCZAnimation(shelf, TENTACLE_SHEET, engine::Vec2(TENTACLE_X / s, TENTACLE_Y / s), TENTACLE_PREFIX,
                         TENTACLE_FRAMES, TENTACLE_DIGIT_CODE, TENTACLE_FIRST_FRAME, TENTACLE_FRAME_SECONDS);
    // Has to come last, since it uses every sprite and the arm without a null check.
    initPositionsOfSprites();
    return true;
}

void Activity15::initPositionsOfSprites() {
    const float s = m_fScaleFactor;
    // Serves both set-up and restart: props swept away in an earlier round return to their places.
    // The arm is reset below as well, because a step that does not move it takes it wherever it
    // was left.
    for (std::size_t i = 0; i < STEPS.size(); ++i) {
        m_pItems[i]->setPosition(STEPS[i].itemX / s, STEPS[i].itemY / s);
        m_pGlows[i]->setPosition(STEPS[i].glowX / s, STEPS[i].glowY / s);
    }
    for (std::size_t i = 0; i < DECORATIONS.size(); ++i) {
        m_pDecorations[i]->setPosition(DECORATIONS[i].x / s, DECORATIONS[i].y / s);
    }
    m_pTentacle->getSprite()->setFlippedX(true);
    m_pTentacle->setSpritePosition(engine::Vec2(TENTACLE_X / s, TENTACLE_Y / s));
}

engine::Sprite* Activity15::getItem(int step) const {
    // Null for a step out of range, which includes STEP_COUNT itself, the value m_nStep has after
    // the last take.
    return step >= 0 && step < STEP_COUNT ? m_pItems[static_cast<std::size_t>(step)] : nullptr;
}

engine::Sprite* Activity15::getGlow(int step) const {
    return step >= 0 && step < STEP_COUNT ? m_pGlows[static_cast<std::size_t>(step)] : nullptr;
}

engine::Sprite* Activity15::getDecoration(int index) const {
    return index >= 0 && index < DECORATION_COUNT ? m_pDecorations[static_cast<std::size_t>(index)] : nullptr;
}

// --- the frame ---------------------------------------------------------------

bool Activity15::updateActivity(float /*dt*/) {
    if (m_bActivityPaused) {
        return false;
    }
    if (!m_bActivityStarted) {
        if (hasLeadInCompleted()) {
            startGameAfterLeadIn();
            AudioPlayer::playSoundInLoop(MUSIC_LOOP);
            m_nVoiceSoundId = AudioPlayer::playSound(START_LINE);
            m_pCommonBackground->setVisible(true);
            // Step 0 leaves the voice alone, so the start line just begun is not cut off.
            showGlow();
            schedule(engine::schedule_selector(&Activity15::updateAudioTimer), 1.0f);
        }
        return false;
    }
    // endTake sets the flag from the arm's timer; the step is then reported as over here, on the
    // next update that is not paused.
    if (m_bActivityFinished) {
        finishWithCompactPlayhead();
        return true;
    }
    // The arm holds the sweep frame for a few display frames; each restarts
    // the same move from where the prop is, to the same end.
    if (m_bTentacleBusy && m_pTentacle->getCurrentFrameNo() == SWEEP_FRAME) {
        sweepItem();
    }
    return false;
}

bool Activity15::hasActivityStarted() { return m_bActivityStarted; }

// --- the glow ------------------------------------------------------------------

void Activity15::showGlow() {
    // endTake calls this after the last take too, when m_nStep equals STEP_COUNT; there is then no
    // prop left to light.
    if (m_nStep < 0 || m_nStep >= STEP_COUNT) {
        return;
    }
    const Step& step = STEPS[static_cast<std::size_t>(m_nStep)];
    if (m_nStep == 0) {
        createFadeInFadeOutAnimation();
        playGlowLoopSound();
    } else {
        // Silences the start line, a reminder or the previous prop's line, whichever was stored
        // last, so that two voices do not overlap.
        AudioPlayer::stopSound(m_nVoiceSoundId);
        m_nVoiceSoundId = AudioPlayer::playSound(step.voiceLine);
        playGlowLoopSound();
        createFadeInFadeOutAnimation();
    }
    engine::Sprite* glow = m_pGlows[static_cast<std::size_t>(m_nStep)];
    // One pulse fades out and back in, so it lasts twice FADE_SECONDS.
    if (engine::Sequence* pulse = engine::Sequence::create({m_pFadeOut, m_pFadeIn})) {
        glow->runAction(engine::RepeatForever::create(pulse));
    }
    glow->setVisible(true);
}

void Activity15::createFadeInFadeOutAnimation() {
    // The old pair is released before its pointers are overwritten, or its retains would never be
    // balanced.
    releaseFades();
    m_pFadeIn = engine::FadeIn::create(FADE_SECONDS);
    m_pFadeOut = engine::FadeOut::create(FADE_SECONDS);
    m_pFadeIn->retain();
    m_pFadeOut->retain();
}

void Activity15::releaseFades() {
    // Goes through the addresses of the fields so that each is also set to null; a second call
    // then releases nothing twice.
    for (engine::ActionInterval** fade : {&m_pFadeIn, &m_pFadeOut}) {
        if (*fade != nullptr) {
            (*fade)->release();
            *fade = nullptr;
        }
    }
}

void Activity15::playGlowLoopSound() { m_nGlowSoundId = AudioPlayer::playSound(GLOW_LOOP, true); }

void Activity15::stopGlowLoopSound() { AudioPlayer::stopSound(m_nGlowSoundId); }

// --- the take ------------------------------------------------------------------

bool Activity15::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    // A tap during a take is dropped here, as m_nStep still names the prop being taken. Every path
    // returns true, whether or not the prop was hit.
    if (touch == nullptr || !m_bActivityStarted || m_bActivityFinished || m_bActivityPaused ||
        m_bTentacleBusy || m_nStep < 0 || m_nStep >= STEP_COUNT) {
        return true;
    }
    const auto index = static_cast<std::size_t>(m_nStep);
    // The prop's bounding box is in the shelf's space, so the touch has to be converted to that
    // space before the test.
    const engine::Vec2 local = m_pCommonBackground->convertToNodeSpace(touch->getLocation());
    // The prop's own box: its highlight is larger and does not count.
    if (!m_pItems[index]->getBoundingBox().containsPoint(local)) {
        return true;
    }
    stopGlowLoopSound();
    AudioPlayer::stopSound(m_nGrabSoundId);
    m_nGrabSoundId = AudioPlayer::playSound(GRAB_SOUND);

    m_pGlows[index]->stopAllActions();
    m_pGlows[index]->setVisible(false);
    // Besides blocking touches, this lets updateActivity watch for the sweep frame.
    m_bTentacleBusy = true;

    const Step& step = STEPS[index];
    m_pTentacle->getSprite()->setFlippedX(step.tentacleFlipped);
    if (step.movesTentacle) {
        const float s = m_fScaleFactor;
        m_pTentacle->setSpritePosition(engine::Vec2(step.tentacleX / s, step.tentacleY / s));
    }
    m_pTentacle->show();
    // From here the take runs on its own: each tick of animateTentacle moves the arm one frame,
    // until endTake removes the timer.
    schedule(engine::schedule_selector(&Activity15::animateTentacle), TENTACLE_FRAME_SECONDS);
    return true;
}

void Activity15::onTouchMoved(engine::Touch* /*touch*/, engine::Event* /*event*/) {}

void Activity15::onTouchEnded(engine::Touch* /*touch*/, engine::Event* /*event*/) {}

void Activity15::animateTentacle(float /*dt*/) {
    // Read before stepping, for two uses. The take ends only on the tick after the arm has passed
    // TENTACLE_LAST_STEP_FRAME, so the frame beyond it still shows for one interval; and a number
    // that is unchanged after the step reveals that the arm cannot advance.
    const int frame = m_pTentacle->getCurrentFrameNo();
    if (frame > TENTACLE_LAST_STEP_FRAME) {
        endTake();
        return;
    }
    m_pTentacle->moveToNextFrame();
    if (m_pTentacle->getCurrentFrameNo() == frame) {
        // The arm's sheet is missing or short: the prop goes without it, so
        // the game can still be won.
        sweepItem();
        endTake();
    }
}

void Activity15::sweepItem() {
    if (m_nStep < 0 || m_nStep >= STEP_COUNT) {
        return;
    }
    const auto index = static_cast<std::size_t>(m_nStep);
    const float s = m_fScaleFactor;
    engine::Sprite* item = m_pItems[index];
    // Drops the move begun on an earlier display frame, so that only one move acts on the prop at
    // a time.
    item->stopAllActions();
    item->runAction(engine::MoveTo::create(SWEEP_SECONDS,
                                           engine::Vec2(STEPS[index].sweepX / s, STEPS[index].sweepY / s)));
}

void Activity15::endTake() {
    unschedule(engine::schedule_selector(&Activity15::animateTentacle));
    // The clock adds one before it compares, so the next tick makes this 0 and the wait for a
    // reminder starts afresh for the next prop.
    m_nReminderTicks = -1;
    m_pTentacle->moveToFrame(0);
    m_bTentacleBusy = false;
    // Raised before showGlow, which picks the highlight and voice line by this number. After the
    // seventh take it is 7, and the game is finished.
    ++m_nStep;
    if (m_nStep >= STEP_COUNT) {
        m_bActivityFinished = true;
    }
    showGlow();
}

// --- the clock ---------------------------------------------------------------

void Activity15::updateAudioTimer(float /*dt*/) {
    if (!m_bActivityStarted || m_bActivityFinished || m_bActivityPaused) {
        return;
    }
    ++m_nReminderTicks;
    // Tested for equality, so each of the two reminders sounds once per count; a prop taken
    // earlier restarts the count and puts them off.
    if (m_nReminderTicks == FIRST_REMINDER_TICK || m_nReminderTicks == SECOND_REMINDER_TICK) {
        m_nVoiceSoundId = AudioPlayer::playSound(REMINDER_LINE);
    }
}

// --- background and foreground -------------------------------------------------

void Activity15::endActivity() {
    m_bActivityPaused = true;
    AudioPlayer::releaseSounds();
    // Only the number goes back here; the props return to the shelf in beginActivity.
    m_nStep = 0;
    m_bTentacleBusy = false;
    for (engine::Sprite* glow : m_pGlows) {
        // A pulse left running would beat against the restart's own.
        glow->stopAllActions();
        glow->setVisible(false);
    }
    unschedule(engine::schedule_selector(&Activity15::updateAudioTimer));
    // A take cut short must not finish under the pause cover (the frames run
    // again before the game restarts) and move the game past the first prop.
    unschedule(engine::schedule_selector(&Activity15::animateTentacle));
    m_pTentacle->moveToFrame(0);
    for (engine::Sprite* item : m_pItems) {
        // A sweep still under way would otherwise carry its prop off again after the restart has
        // put it back.
        item->stopAllActions();
    }
}

void Activity15::beginActivity() {
    m_bActivityPaused = false;
    // m_bActivityStarted is not cleared here, so the start branch of updateActivity does not serve
    // a restart; music, start line, glow and clock are begun again by hand.
    AudioPlayer::playSoundInLoop(MUSIC_LOOP);
    m_nVoiceSoundId = AudioPlayer::playSound(START_LINE);
    initPositionsOfSprites();
    showGlow();
    schedule(engine::schedule_selector(&Activity15::updateAudioTimer), 1.0f);
}
