/*
 * Runs a game in which a touch and its release make one sprinkle, and enough sprinkles send the
 * characters flying away. init builds the first character and has buildStep make the rest, at once
 * or by timer; updateActivity holds the start back until m_bResourcesReady is set. During play
 * m_bSprinkling locks out further touches and m_nSprinkles counts the finished ones. The ending is
 * a chain of callbacks from onAnimationComplete through moveTorvoUpwards to
 * setActivityCompleteFlag, whose flag updateActivity picks up.
 */
#include "activities/touch/Activity26.h"

#include "activity/AudioPlayer.h"
#include "anim/CCZAnimation.h"
#include "app/Globals.h"
#include "app/Utils.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/MoveTo.h"
#include "engine/action/Sequence.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/Sprite.h"
#include "engine/event/Touch.h"
#include "engine/res/SpriteFrameCache.h"
#include "host/HostHelperBridge.h"

namespace {

// Every character is drawn on the full design grid: all sit at its middle.
constexpr float CENTRE_X = 426.0f;
constexpr float CENTRE_Y = 240.0f;
// Digit code 2: three digits; code 1: two.
constexpr int THREE_DIGITS = 2;
constexpr int TWO_DIGITS = 1;
constexpr float FRAME_SECONDS = 0.05f;
constexpr int STANDING_FRAMES = 13;
constexpr int FLYING_FRAMES = 29;
constexpr int ONCE = 1;
constexpr int FOR_EVER = -1;
constexpr int NO_TOUCH = -1;

// Three reminders, 17 ticks apart, and no more: tick 68 stays silent.
bool isReminderTick(int ticks) { return ticks == 17 || ticks == 34 || ticks == 51; }

// The controller purges unused frames right after it made this activity, so
// a sheet whose frames no animation held yet is gone by the time a later
// step adds its animation: it is loaded again first (the cache skips a sheet
// it still holds).
void reloadSheet(const char* sheet) {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
}

}  // namespace

Activity26::Activity26(const EpisodeStep& step) : CActivity(step) {
    m_bActivityStarted = false;
    m_bActivityFinished = false;
    m_nDustSoundId = 0;
    m_nSprinkles = 0;
    m_nLoadStep = 0;
    m_nVoiceSoundId = AudioPlayer::NO_SOUND_ID;
    m_nReminderTicks = 0;
    m_bSprinkling = false;
    m_bResourcesReady = false;
    if (!init()) {
        engine::log("Error : Init() failed!!");
    }
}

Activity26::~Activity26() {
    unschedule(engine::schedule_selector(&Activity26::updateResourceTimer));
    unschedule(engine::schedule_selector(&Activity26::updateAudioTimer));
    m_torvoSheets.clear();
    m_krellSheets.clear();
}

bool Activity26::init() {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    engine::Sprite* background = engine::Sprite::create(BACKGROUND);
    if (background == nullptr) {
        // The characters hang on the background; an empty holder of the
        // design grid's size keeps them in place.
        engine::log("Activity26::init: '%s' not found; the game plays on an empty background", BACKGROUND);
        background = engine::Sprite::create();
        background->setContentSize(
            engine::Size(Utils::DESIGN_WIDTH / m_fScaleFactor, Utils::DESIGN_HEIGHT / m_fScaleFactor));
    }
    background->setPosition(visible.width * 0.5f, visible.height * 0.5f);
    background->setVisible(false);
    addChild(background);
    m_pCommonBackground = background;

    // Filled before any step is built, since steps 0 and 1 of buildStep read these lists.
    m_torvoSheets = {TORVO_IDLE_SHEET, TORVO_FLYING_SHEET};
    m_krellSheets = {KRELL_IDLE_SHEET, KRELL_FLYING_SHEET};

    // Made here and not in a step, because steps 5 to 7 add their animations to her.
    m_pWenna = new CCZAnimation(m_pCommonBackground,
                                std::vector<std::string>{WENNA_IDLE_SHEET, WENNA_SHEET, WENNA_FLYING_SHEET},
                                engine::Vec2(CENTRE_X / m_fScaleFactor, CENTRE_Y / m_fScaleFactor),
                                "int27_Wenna_iddle", STANDING_FRAMES, THREE_DIGITS, 0, FRAME_SECONDS);

    const int apiLevel = getAPI_LevelJni();
    engine::log("Activity26:: getAPI_LevelJni() %d", apiLevel);
    // Above S2_BUILD one step is built per timer call, so the work is spread over the lead-in.
    // Otherwise the loop builds everything before init returns, and the start has nothing to wait
    // for.
    if (apiLevel > S2_BUILD) {
        schedule(engine::schedule_selector(&Activity26::updateResourceTimer), LOAD_INTERVAL);
    } else {
        while (m_nLoadStep < LOAD_STEPS) {
            buildStep(m_nLoadStep);
            ++m_nLoadStep;
        }
        m_bResourcesReady = true;
    }

    m_pPixieDust = engine::ParticleSystem::create(PARTICLES);
    // The dust is optional: the touch handlers and endActivity test the pointer before using it,
    // and any new use must do the same.
    if (m_pPixieDust != nullptr) {
        m_pPixieDust->setVisible(false);
        // A child of the activity, not of the background, so the touch handlers give it touch
        // locations without converting them to the background's space.
        addChild(m_pPixieDust);
    } else {
        engine::log("Activity26::init: '%s' not found; the sprinkles show no dust", PARTICLES);
    }
    return true;
}

void Activity26::updateResourceTimer(float /*dt*/) {
    // Covers a call that comes when nothing is left to build. Normally the call that builds the
    // last step ends the timer itself.
    if (m_nLoadStep >= LOAD_STEPS) {
        unschedule(engine::schedule_selector(&Activity26::updateResourceTimer));
        return;
    }
    buildStep(m_nLoadStep);
    ++m_nLoadStep;
    if (m_nLoadStep == LOAD_STEPS) {
        m_bResourcesReady = true;
        unschedule(engine::schedule_selector(&Activity26::updateResourceTimer));
    }
}

// Steps must run in rising order: 8 and 9 extend the characters made in 0 and 1. The order also
// matters for Wenna, whose throw, throw end and flight are added in steps 5, 6 and 7 and later run
// by index.
void Activity26::buildStep(int step) {
    engine::Node* background = m_pCommonBackground;
    const engine::Vec2 centre(CENTRE_X / m_fScaleFactor, CENTRE_Y / m_fScaleFactor);
    switch (step) {
        case 0:
            m_pTorvo = new CCZAnimation(background, m_torvoSheets, centre, "int27_torvo_iddle",
                                        STANDING_FRAMES, THREE_DIGITS, 0, FRAME_SECONDS);
            break;
        case 1:
            m_pKrell = new CCZAnimation(background, m_krellSheets, centre, "int27_Pirat01_iddle",
                                        STANDING_FRAMES, THREE_DIGITS, 0, FRAME_SECONDS);
            break;
        case 2:
            m_pSnarvo = new CCZAnimation(background, SNARVO_SHEET, centre, "int27_Pirat02_iddle",
                                         STANDING_FRAMES, THREE_DIGITS, 0, FRAME_SECONDS);
            break;
        case 3:
            m_pPobin = new CCZAnimation(background, POBIN_SHEET, centre, "int27_Pobin", STANDING_FRAMES,
                                        THREE_DIGITS, 0, FRAME_SECONDS);
            break;
        case 4:
            m_pFlyingPair =
                new CCZAnimation(background, FLYING_PAIR_SHEET, centre, "int27_pobbin-snarvo-flying_",
                                 FLYING_FRAMES, TWO_DIGITS, 1, FRAME_SECONDS);
            break;
        case 5:
            // The throw and its end are the two halves of one sheet.
            reloadSheet(WENNA_SHEET);
            // addAnimation takes the frame time before the first frame number, the reverse of the
            // constructor's order. Five frames from 0 at 0.3 seconds make a throw of 1.5 seconds.
            m_pWenna->addAnimation("Wenna", 5, THREE_DIGITS, 0.3f, 0);
            break;
        case 6:
            reloadSheet(WENNA_SHEET);
            // Picks up at frame 5, where the throw left off: ten frames, 5 to 14, at 0.1 seconds
            // last one second.
            m_pWenna->addAnimation("Wenna", 10, THREE_DIGITS, 0.1f, 5);
            break;
        case 7:
            reloadSheet(WENNA_FLYING_SHEET);
            m_pWenna->addAnimation("int27_wenna_flying", 20, TWO_DIGITS, FRAME_SECONDS, 1);
            break;
        case 8:
            reloadSheet(TORVO_FLYING_SHEET);
            m_pTorvo->addAnimation("int27_torvo-flying_", FLYING_FRAMES, TWO_DIGITS, FRAME_SECONDS, 1);
            break;
        case 9:
            reloadSheet(KRELL_FLYING_SHEET);
            m_pKrell->addAnimation("int27_krell-flying_", FLYING_FRAMES, TWO_DIGITS, FRAME_SECONDS, 1);
            break;
        default:
            break;
    }
}

bool Activity26::updateActivity(float /*dt*/) {
    // While paused even a finished game isn't reported; that waits until beginActivity has cleared
    // the flag.
    if (m_bActivityPaused) {
        return false;
    }
    if (m_bActivityFinished) {
        finishWithCompactPlayhead();
        return true;
    }
    if (!m_bActivityStarted && hasLeadInCompleted()) {
        // The game waits for the last of the animations built one a second.
        if (!m_bResourcesReady) {
            return false;
        }
        engine::log("Activity26:: activity started");
        startGameAfterLeadIn();
        startMusicAndReminders();
        m_pCommonBackground->setVisible(true);
        runStandingForever();
    }
    return false;
}

// Shared by the first start and by beginActivity, so the ticks towards the reminders begin at zero
// in both cases.
void Activity26::startMusicAndReminders() {
    AudioPlayer::playSoundInLoop(MUSIC_LOOP);
    m_nVoiceSoundId = AudioPlayer::playSound(VOICE_LINE);
    m_nReminderTicks = 0;
    schedule(engine::schedule_selector(&Activity26::updateAudioTimer), REMINDER_INTERVAL);
}

// Needs the four characters of steps 0 to 3 as well as Wenna, which is why updateActivity waits
// for m_bResourcesReady before coming here.
void Activity26::runStandingForever() {
    for (CCZAnimation* character : {m_pWenna, m_pTorvo, m_pKrell, m_pSnarvo, m_pPobin}) {
        character->run(FOR_EVER, STANDING, nullptr);
    }
}

void Activity26::updateAudioTimer(float /*dt*/) {
    // Returns before counting, so time spent paused or after the second sprinkle brings no
    // reminder nearer.
    if (!isPlaying() || m_nSprinkles > 1) {
        return;
    }
    ++m_nReminderTicks;
    if (isReminderTick(m_nReminderTicks)) {
        m_nVoiceSoundId = AudioPlayer::playSound(REMINDER);
    }
}

bool Activity26::isPlaying() const {
    return m_bActivityStarted && !m_bActivityFinished && !m_bActivityPaused;
}

bool Activity26::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    // m_bSprinkling keeps a second finger out, and also a new touch while the throw is still
    // ending. The answer is false whether or not a sprinkle begins, so a caller can't tell the two
    // apart by it.
    if (touch == nullptr || !isPlaying() || m_bSprinkling || m_nSprinkles > 1) {
        return false;
    }
    m_bSprinkling = true;
    // Remembered so that moves and releases of other fingers don't steer the dust or end the
    // sprinkle.
    m_nSprinkleTouchId = touch->getId();
    if (m_pPixieDust != nullptr) {
        m_pPixieDust->resetSystem();
        m_pPixieDust->setPosition(touch->getLocation());
        m_pPixieDust->setVisible(true);
    }
    // Cuts off the opening line or the latest reminder, whichever was stored last.
    AudioPlayer::stopSound(m_nVoiceSoundId);
    m_nDustSoundId = AudioPlayer::playSound(DUST_LOOP, true);
    m_pWenna->stop();
    // Runs without a callback, because the next step depends on the finger: the release starts the
    // second half of the throw.
    m_pWenna->run(ONCE, WENNA_THROW, nullptr);
    return false;
}

void Activity26::onTouchMoved(engine::Touch* touch, engine::Event* /*event*/) {
    if (touch == nullptr || !isPlaying() || !m_bSprinkling || touch->getId() != m_nSprinkleTouchId) {
        return;
    }
    if (m_pPixieDust != nullptr) {
        m_pPixieDust->setPosition(touch->getLocation());
    }
}

void Activity26::onTouchEnded(engine::Touch* touch, engine::Event* /*event*/) {
    if (touch == nullptr || !isPlaying() || !m_bSprinkling || m_nSprinkles > 1 ||
        touch->getId() != m_nSprinkleTouchId) {
        return;
    }
    // The finger is forgotten but m_bSprinkling stays set, so for the second that the throw's end
    // takes no new sprinkle can begin. onAnimationComplete lifts that lock.
    m_nSprinkleTouchId = NO_TOUCH;
    if (m_pPixieDust != nullptr) {
        m_pPixieDust->stopSystem();
    }
    AudioPlayer::stopSound(m_nDustSoundId);
    // Counted before the throw's end runs, since onAnimationComplete compares this number with
    // SPRINKLES_TO_WIN.
    ++m_nSprinkles;
    m_pWenna->stop();
    runOnceThen(m_pWenna, WENNA_THROW_END, &Activity26::onAnimationComplete);
}

// Plays one animation a single time and then calls the given member on this object; the throw's
// end and the flying pair use it to pass control on.
void Activity26::runOnceThen(CCZAnimation* animation, int index, void (Activity26::*next)()) {
    animation->run(ONCE, index, engine::CallFunc::create(this, engine::callfunc_selector(next)));
}

void Activity26::onAnimationComplete() {
    // This is reached after every completed throw. Short of the goal it does no more than let the
    // next touch in.
    if (m_nSprinkles < SPRINKLES_TO_WIN) {
        m_bSprinkling = false;
        return;
    }
    // m_bSprinkling stays set: no touch starts a sprinkle any more.
    AudioPlayer::stopSoundInLoop();
    m_nVoiceSoundId = AudioPlayer::playSound(MUSIC_END);
    for (CCZAnimation* character : {m_pWenna, m_pTorvo, m_pKrell, m_pSnarvo, m_pPobin}) {
        character->stop();
    }
    m_pWenna->run(ONCE, WENNA_FLYING, nullptr);
    m_pTorvo->run(ONCE, FLYING, nullptr);
    m_pKrell->run(ONCE, FLYING, nullptr);
    // These two make way for m_pFlyingPair, which flies in their place below.
    m_pSnarvo->hide();
    m_pPobin->hide();
    // The chain hangs on the pair because it plays longest: 29 frames at 0.05 seconds take 1.45
    // seconds, the same as Torvo and Krell, while Wenna's 20 frames take one second. The rise
    // therefore begins once the four flights have played through.
    runOnceThen(m_pFlyingPair, 0, &Activity26::moveTorvoUpwards);
}

void Activity26::moveTorvoUpwards() {
    // Far enough in design units that the full-grid frames leave the picture.
    const float rise = FLIGHT_RISE / m_fScaleFactor;
    for (CCZAnimation* flyer : {m_pWenna, m_pTorvo, m_pKrell}) {
        const engine::Vec2 at = flyer->getSpritePosition();
        // Adds the rise to the flyer's own position and keeps x, so each goes straight up.
        flyer->run(engine::MoveTo::create(FLIGHT_SECONDS, engine::Vec2(at.x, at.y + rise)));
    }
    const engine::Vec2 at = m_pFlyingPair->getSpritePosition();
    // The pair moves for the same FLIGHT_SECONDS as the other three, so one callback at the end of
    // its sequence speaks for them all.
    m_pFlyingPair->run(engine::Sequence::create(
        {engine::MoveTo::create(FLIGHT_SECONDS, engine::Vec2(at.x, at.y + rise)),
         engine::DelayTime::create(FINISH_DELAY),
         engine::CallFunc::create(this, engine::callfunc_selector(&Activity26::setActivityCompleteFlag))}));
}

void Activity26::setActivityCompleteFlag() { m_bActivityFinished = true; }

bool Activity26::hasActivityStarted() { return m_bActivityStarted; }

void Activity26::beginActivity() {
    m_bActivityPaused = false;
    startMusicAndReminders();
    runStandingForever();
}

void Activity26::endActivity() {
    engine::log("Activity26:: endActivity called");
    m_bActivityPaused = true;
    AudioPlayer::releaseSounds();
    m_nVoiceSoundId = AudioPlayer::NO_SOUND_ID;
    m_nDustSoundId = AudioPlayer::NO_SOUND_ID;
    // A return from the pause starts the sprinkling over: one sprinkle made before it no longer
    // counts.
    m_nSprinkles = 0;
    m_bSprinkling = false;
    m_nSprinkleTouchId = NO_TOUCH;
    // Until the last step is built some animation pointers may still be unset, so the rewinding
    // below mustn't be reached. The sounds and counters above are cleared in either case.
    if (!m_bResourcesReady) {
        return;
    }
    if (m_pPixieDust != nullptr) {
        m_pPixieDust->stopSystem();
    }
    unschedule(engine::schedule_selector(&Activity26::updateAudioTimer));
    for (CCZAnimation* animation : {m_pWenna, m_pTorvo, m_pKrell, m_pSnarvo, m_pPobin, m_pFlyingPair}) {
        animation->stop();
        animation->setCurrentAnimation(0);
        animation->moveToFrame(0);
        // The flight may have moved the sprites, so the position is set again along with the
        // frame.
        animation->setSpritePosition();
    }
    // runStandingForever leaves the pair out, so it is hidden here to keep it from appearing
    // beside the five standing characters.
    m_pFlyingPair->hide();
    engine::log("Activity26:: endActivity completed");
}
