/*
 * Runs a spoken-answer prompt inside a video clip, then a touch game driven by a stage number. On
 * each unpaused frame updateActivity picks between them by the clip's position and the answer
 * flag, and it starts the game after the lead-in. From then on a finger lift starts a catch, and
 * each finished catch or song calls animationComplete, which reads m_nStage to choose the next
 * picture and sound. The paused, started and finished flags gate touches and reminder ticks alike,
 * so endActivity raises the pause flag and beginActivity clears it before play goes on.
 */
#include "activities/voice/Activity9.h"

#include "activity/AudioPlayer.h"
#include "activity/VidletVideoPlayer.h"
#include "anim/CCZAnimation.h"
#include "engine/action/CallFunc.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/Sprite.h"
#include "engine/event/Touch.h"
#include "engine/res/SpriteFrameCache.h"
#include "voice/VoiceAnimation.h"

#include <vector>

namespace {

// Pobbin, his singing face and his mouthless body share one spot on the
// background, in design points.
constexpr float POBBIN_X = 426.0f;
constexpr float POBBIN_Y = 239.5f;

// Indexes passed to run. They count within one CCZAnimation, so the values repeat: idle and catch
// belong to m_pPobbin, the two songs to m_pLipSync. 0 is the sequence given to the constructor and
// 1 the one added after it, so the order in init must match.
constexpr int IDLE_ANIMATION = 0;
constexpr int CATCH_ANIMATION = 1;
constexpr int COCONUT_ANIMATION = 0;
constexpr int TICKLE_ANIMATION = 1;
constexpr float FRAME_SECONDS = 0.05f;
// Digit code 2: three digits.
constexpr int THREE_DIGITS = 2;

// Takes the count as it stood before the tick. After startGame sets it to 0, the eighteenth tick
// passes 17, so the reminders come about 18, 38 and 52 seconds into an undisturbed wait and then
// stop.
bool isReminderTick(int ticksBefore) { return ticksBefore == 17 || ticksBefore == 37 || ticksBefore == 51; }

}  // namespace

Activity9::Activity9(const EpisodeStep& step) : VoicePromptActivity(step, AnswerRule::FIRST_OF_OPEN_PROMPT) {
    m_bActivityStarted = false;
    m_bActivityFinished = false;
    m_nTicks = -1;
    init();
}

Activity9::~Activity9() {
    unschedule(engine::schedule_selector(&Activity9::updateTimer));
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : {STAND_SHEET, PIXIEDUST_SHEET, COCONUTS_SHEET, TICKLE_SHEET}) {
        cache->removeSpriteFramesFromFile(sheet);
    }
}

bool Activity9::init() {
    m_fScaleFactor = engine::Director::getInstance()->getContentScaleFactor();
    const float s = m_fScaleFactor;

    createListener();

    engine::Sprite* background = engine::Sprite::create(BACKGROUND);
    if (background == nullptr) {
        // Pobbin and his parts hang on the background; an empty holder keeps
        // the game playable without the picture.
        engine::log("Activity9::init: '%s' not found; the game plays on an empty background", BACKGROUND);
        background = engine::Sprite::create();
    }
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    background->setPosition(visible.width * 0.5f, visible.height * 0.5f);
    // Stays hidden while the clip runs; updateActivity shows it just before the first startGame.
    background->setVisible(false);
    addChild(background);
    m_pCommonBackground = background;

    // Design points are divided by the content scale: at a factor of 2 the spot is (213, 119.75).
    const engine::Vec2 spot(POBBIN_X / s, POBBIN_Y / s);
    m_pMouthless = engine::Sprite::create(MOUTHLESS);
    if (m_pMouthless != nullptr) {
        m_pMouthless->setPosition(spot);
        m_pMouthless->setVisible(false);
        m_pCommonBackground->addChild(m_pMouthless);
    }

    m_pPobbin = new CCZAnimation(m_pCommonBackground, std::vector<std::string>{STAND_SHEET, PIXIEDUST_SHEET},
                                 spot, "int09_pobbin_stand", 40, THREE_DIGITS, 1, FRAME_SECONDS);
    m_pPobbin->addAnimation("int09_pobbin_pixiedust_", 22, THREE_DIGITS, FRAME_SECONDS, 1);

    m_pLipSync = new CCZAnimation(m_pCommonBackground, std::vector<std::string>{COCONUTS_SHEET, TICKLE_SHEET},
                                  spot, "int09_lipSyncCoconuts_", 36, THREE_DIGITS, 1, FRAME_SECONDS);
    m_pLipSync->addAnimation("int09_lipSync_", 27, THREE_DIGITS, FRAME_SECONDS, 1);

    m_pPixieDust = engine::ParticleSystem::create(PARTICLES);
    if (m_pPixieDust != nullptr) {
        m_pPixieDust->setVisible(false);
        // A child of the activity, not of the background, so a touch location serves as its
        // position without conversion into the background's space.
        addChild(m_pPixieDust);
    } else {
        engine::log("Activity9::init: '%s' not found; the touches sprinkle no visible dust", PARTICLES);
    }
    return true;
}

bool Activity9::updateActivity(float /*dt*/) {
    if (m_bActivityPaused) {
        return false;
    }
    if (m_bActivityFinished) {
        finishWithCompactPlayhead();
        return true;
    }
    if (m_pVideoPlayer == nullptr) {
        return false;
    }
    // Before 81000 ms, or at any position once the answer is taken, the only question is whether
    // the lead-in is over. The answer flag is needed here: without it a clip that has run past the
    // prompt would keep landing in showSpeakers and the game could not start.
    if (m_pVideoPlayer->getCurrentPositin() < PROMPT_MS || m_bVoiceAccepted) {
        if (!m_bActivityStarted && hasLeadInCompleted()) {
            startGameAfterLeadIn();
            m_pCommonBackground->setVisible(true);
            startGame();
        }
    } else {
        showSpeakers();
    }
    return false;
}

void Activity9::startGame() {
    m_nStage = STAGE_WAITING_FIRST;
    m_pPobbin->run(-1, IDLE_ANIMATION, nullptr);
    AudioPlayer::playSoundInLoop(MUSIC_LOOP);
    m_nVoiceSoundId = AudioPlayer::playSound(VOICE_LINE);
    m_nTicks = 0;
    schedule(engine::schedule_selector(&Activity9::updateTimer), TICK_SECONDS);
}

// The first call opens a turn. Later calls do nothing until the cue timer marks the cue as played;
// then one call opens the second turn, which makes isSecondTurnDue false again.
void Activity9::showSpeakers() {
    // Called on every frame at or past the prompt until the answer is taken,
    // whatever the clip's state: the turns do not wait for a playing or a
    // paused clip here.
    if (!m_bListenerShown) {
        openFirstTurn();
    } else if (isSecondTurnDue()) {
        openSecondTurn();
    }
}

// The pointer must lead to an int holding milliseconds, which is changed in place. Both ends of
// the window count: 81000 and 83000 go back to the start time, while 80999 and 83001 stay as they
// are.
void Activity9::whereToSeek(void* position) {
    if (position == nullptr) {
        engine::log("Activity9::whereToSeek: no position given; nothing to adjust");
        return;
    }
    int* milliseconds = static_cast<int*>(position);
    if (*milliseconds >= PROMPT_MS && *milliseconds <= PROMPT_MS + PROMPT_REWIND_WINDOW_MS) {
        *milliseconds = static_cast<int>(m_fStartTime * 1000.0f);
    }
}

// The common gate of the three touch handlers and the reminder timer.
bool Activity9::takesTouches() const {
    return m_bActivityStarted && !m_bActivityFinished && !m_bActivityPaused;
}

bool Activity9::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    if (touch == nullptr || !takesTouches()) {
        return false;
    }
    if (m_pPixieDust != nullptr) {
        m_pPixieDust->resetSystem();
        m_pPixieDust->setPosition(touch->getLocation());
        m_pPixieDust->setVisible(true);
    }
    // A second finger starts the loop again; the first loop must not be left
    // sounding with nobody holding its id.
    AudioPlayer::stopSound(m_nDustSoundId);
    // Looped on the effects channel so that the music loop keeps playing beneath it. Only the id
    // can end it, so it is kept for the lift.
    m_nDustSoundId = AudioPlayer::playSound(DUST_LOOP, true);
    return false;
}

void Activity9::onTouchMoved(engine::Touch* touch, engine::Event* /*event*/) {
    if (touch == nullptr || !takesTouches() || m_pPixieDust == nullptr) {
        return;
    }
    m_pPixieDust->setPosition(touch->getLocation());
}

void Activity9::onTouchEnded(engine::Touch* touch, engine::Event* /*event*/) {
    if (touch == nullptr || !takesTouches()) {
        return;
    }
    // Dust and its sound end before the stage is looked at, because a finger may also be lifted
    // during a catch or a song, when the lift starts nothing new.
    if (m_pPixieDust != nullptr) {
        m_pPixieDust->stopSystem();
    }
    AudioPlayer::stopSound(m_nDustSoundId);
    m_nDustSoundId = AudioPlayer::NO_SOUND_ID;
    if (m_nStage != STAGE_WAITING_FIRST && m_nStage != STAGE_WAITING_SECOND) {
        return;
    }
    // Starts the wait for reminders over. The timer keeps running, so the next tick passes -1 and
    // the value 17 is reached on the nineteenth tick from here.
    m_nTicks = -1;
    m_pPobbin->stop();
    // Set before the catch runs, since animationComplete decides by this value. It also makes a
    // further lift during the catch fall out at the check above.
    m_nStage = m_nStage == STAGE_WAITING_FIRST ? STAGE_CATCHING_FIRST : STAGE_CATCHING_SECOND;
    m_pPobbin->run(1, CATCH_ANIMATION,
                   engine::CallFunc::create(this, engine::callfunc_selector(&Activity9::animationComplete)));
    // Cuts off a voice line, reminder or song still held under this id, so the laugh does not play
    // over it.
    AudioPlayer::stopSound(m_nVoiceSoundId);
    m_nVoiceSoundId = AudioPlayer::playSound(LAUGH);
}

// One call-back serves both catches and both songs. A full game goes 0, 1 on the first lift, 2, 3,
// then 4 on the second lift, 5 and finished; the waiting stages are left by a lift, so a call
// during them changes nothing.
void Activity9::animationComplete() {
    switch (m_nStage) {
        case STAGE_CATCHING_FIRST:
            m_nVoiceSoundId = AudioPlayer::playSound(COCONUT_SONG);
            m_pPobbin->hide();
            if (m_pMouthless != nullptr) {
                m_pMouthless->setVisible(true);
            }
            // The end of this animation, not the end of the sound, moves the game on, so the song
            // and its lip movements need matching lengths.
            m_pLipSync->run(
                1, COCONUT_ANIMATION,
                engine::CallFunc::create(this, engine::callfunc_selector(&Activity9::animationComplete)));
            m_nStage = STAGE_COCONUT_SONG;
            break;
        case STAGE_COCONUT_SONG:
            m_pLipSync->hide();
            if (m_pMouthless != nullptr) {
                m_pMouthless->setVisible(false);
            }
            // He keeps the last frame of the catch until the next sprinkle.
            m_pPobbin->show();
            m_nStage = STAGE_WAITING_SECOND;
            break;
        case STAGE_CATCHING_SECOND:
            AudioPlayer::playSound(TICKLE_SONG);
            m_pPobbin->hide();
            if (m_pMouthless != nullptr) {
                m_pMouthless->setVisible(true);
            }
            m_pLipSync->run(
                1, TICKLE_ANIMATION,
                engine::CallFunc::create(this, engine::callfunc_selector(&Activity9::animationComplete)));
            m_nStage = STAGE_TICKLE_SONG;
            break;
        case STAGE_TICKLE_SONG:
            // The next unpaused updateActivity sees the flag and finishes the step; until then it
            // already shuts out touches and reminders.
            m_bActivityFinished = true;
            break;
        default:
            break;
    }
}

// Ticks that arrive while touches are refused are not counted.
void Activity9::updateTimer(float /*dt*/) {
    if (!takesTouches()) {
        return;
    }
    const int before = m_nTicks;
    ++m_nTicks;
    if (isReminderTick(before)) {
        m_nVoiceSoundId = AudioPlayer::playSound(REMINDER);
    }
}

bool Activity9::hasActivityStarted() { return m_bActivityStarted; }

// The started flag is left alone, so once it is set updateActivity does not start the game a
// second time beside this call.
void Activity9::beginActivity() {
    m_bActivityPaused = false;
    startGame();
}

// The stage is not reset here; startGame does that on the way back. Both sound ids are cleared
// because the engine that issued them has been ended.
void Activity9::endActivity() {
    m_bActivityPaused = true;
    AudioPlayer::releaseSounds();
    m_nVoiceSoundId = AudioPlayer::NO_SOUND_ID;
    m_nDustSoundId = AudioPlayer::NO_SOUND_ID;
    // A taken answer stays taken; an open prompt asks again when the restore
    // brings the clip back before it.
    forgetPrompt(false);
    // The pause flag is already up, so a report the listener might send from here on is dropped by
    // voiceCallBack.
    m_pListener->stopAllInternalActions();
    m_pPobbin->stop();
    m_pLipSync->stop();
    m_pLipSync->hide();
    if (m_pPixieDust != nullptr) {
        m_pPixieDust->stopSystem();
    }
    if (m_pMouthless != nullptr) {
        m_pMouthless->setVisible(false);
    }
    unschedule(engine::schedule_selector(&Activity9::updateTimer));
}
