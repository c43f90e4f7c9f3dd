#include "activities/touch/Activity17.h"

#include "activity/AudioPlayer.h"
#include "anim/CCZAnimation.h"
#include "engine/base/Log.h"
#include "engine/core/Sprite.h"
#include "engine/res/SpriteFrameCache.h"
#include "playhead/PlayHead.h"
#include "voice/VoiceAnimation.h"

namespace {

// This game's octopus numbers its frames from 0.
constexpr int FIRST_OCTOPUS_FRAME = 0;
constexpr float BACKGROUND_X = 426.0f;
constexpr float BACKGROUND_Y = 240.0f;
constexpr int PROMPT_REWIND_FIRST_MS = Activity17::PROMPT_MS + 1;
constexpr int PROMPT_REWIND_LAST_MS = Activity17::PROMPT_MS + 999;
// The octopus's own sheet; the ones before it only fill the cache.
constexpr int OWN_SHEET = 6;

}  // namespace

Activity17::Activity17(const EpisodeStep& step)
    : VoicePromptActivity(step, AnswerRule::FIRST_OF_OPEN_PROMPT, RETRY_LISTEN_SECONDS) {
    if (step.argument != ENTRY_FLOW && step.argument != ENTRY_SECOND_THUMBNAIL) {
        engine::log("Activity17: unknown entry %d; the clip starts at %.0f s", step.argument, step.startTime);
    }
    init();
}

Activity17::~Activity17() {
    unschedule(engine::schedule_selector(&Activity17::loadResourcesSequentially));
    unschedule(engine::schedule_selector(&Activity17::audioTimer));
    unschedule(engine::schedule_selector(&Activity17::restartGame));
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : OCTOPUS_SHEETS) {
        cache->removeSpriteFramesFromFile(sheet);
    }
    for (const char* sheet :
         {TappingGame::WENNA_IDLE_SHEET, TappingGame::WENNA_JUMP_SHEET, TappingGame::WENNA_CATCH_SHEET}) {
        cache->removeSpriteFramesFromFile(sheet);
    }
}

bool Activity17::init() {
    createListener();
    initActivity18Resources();
    return true;
}

void Activity17::initActivity18Resources() {
    const float s = m_fScaleFactor;
    if (m_pCommonBackground == nullptr) {
        // Everything of the game hangs on the common background; an empty
        // holder keeps it playable without the picture.
        m_pCommonBackground = TappingGame::createHolder(this);
    }

    m_pBackground = engine::Sprite::create(BACKGROUND);
    if (m_pBackground != nullptr) {
        m_pBackground->setPosition(BACKGROUND_X / s, BACKGROUND_Y / s);
        m_pBackground->setVisible(false);
        m_pCommonBackground->addChild(m_pBackground);
    } else {
        engine::log("Activity17: '%s' not found; the game plays on the common background", BACKGROUND);
    }

    loadSheets(0, 2);
    m_nLoadStep = 0;
    schedule(engine::schedule_selector(&Activity17::loadResourcesSequentially), LOAD_STEP_SECONDS);

    m_pWenna = TappingGame::createWenna(m_pCommonBackground, s);
}

void Activity17::loadSheets(int first, int count) {
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (int i = first; i < first + count; ++i) {
        cache->addSpriteFramesWithFile(OCTOPUS_SHEETS[i]);
    }
}

void Activity17::loadResourcesSequentially(float /*dt*/) {
    ++m_nLoadStep;
    switch (m_nLoadStep) {
        case 1:
            loadSheets(2, 2);
            break;
        case 2:
            loadSheets(4, 2);
            break;
        case LOAD_STEPS: {
            // The controller purges unused frames right after it made this
            // activity, which takes the first sheets' frames again; without
            // them the octopus would lack its first frames and every frame
            // number (and so both catch windows) would shift.
            // The cache skips the sheets it still holds.
            loadSheets(0, OWN_SHEET);
            m_pOctopus = TappingGame::createOctopus(m_pCommonBackground, OCTOPUS_SHEETS[OWN_SHEET], OCTOPUS_X,
                                                    OCTOPUS_Y, m_fScaleFactor, FIRST_OCTOPUS_FRAME);
            m_pOctopus->setLocalZOrder(OCTOPUS_Z);
            m_pWenna->setLocalZOrder(WENNA_Z);
            unschedule(engine::schedule_selector(&Activity17::loadResourcesSequentially));
            // A clip that ended within the first three seconds started the
            // game without an octopus; without this it would never wave and
            // no tap could catch.
            if (isPlaying()) {
                m_pOctopus->show();
                runAnim();
            }
            break;
        }
        default:
            break;
    }
}

bool Activity17::isPlaying() const {
    return m_bActivityStarted && !m_bActivityFinished && !m_bActivityPaused;
}

// --- the frame -----------------------------------------------------------------

bool Activity17::updateActivity(float /*dt*/) {
    if (m_bActivityPaused) {
        return false;
    }
    if (m_bActivityFinished) {
        finishWithCompactPlayhead();
        return true;
    }
    if (!m_bActivityStarted && hasLeadInCompleted()) {
        startGame();
    }
    updateVoicePrompt();
    return false;
}

void Activity17::startGame() {
    startGameAfterLeadIn();
    if (m_pBackground != nullptr) {
        m_pBackground->setVisible(true);
    }
    m_nVoiceSoundId = TappingGame::playOpeningSounds();
    if (m_pOctopus != nullptr) {
        m_pOctopus->show();
        runAnim();
    }
    m_pWenna->run(-1, TappingGame::WENNA_IDLE, nullptr);
    schedule(engine::schedule_selector(&Activity17::audioTimer), TappingGame::TICK_SECONDS);
}

// --- the voice prompt -------------------------------------------------------------

void Activity17::updateVoicePrompt() {
    // Opened from a thumbnail the clip starts past the prompt.
    if (!m_bLoadDirect) {
        updatePromptAt(PROMPT_MS);
    }
}

void Activity17::whereToSeek(void* position) {
    if (position == nullptr) {
        engine::log("Activity17::whereToSeek: no position given; nothing to adjust");
        return;
    }
    int* milliseconds = static_cast<int*>(position);
    if (*milliseconds >= PROMPT_REWIND_FIRST_MS && *milliseconds <= PROMPT_REWIND_LAST_MS) {
        *milliseconds = PROMPT_REWIND_MS;
    }
}

// --- the game ------------------------------------------------------------------

void Activity17::runAnim() {
    if (!isPlaying() || m_pOctopus == nullptr) {
        return;
    }
    TappingGame::stepOctopus(m_pOctopus, this, engine::callfunc_selector(&Activity17::runAnim));
}

bool Activity17::onTouchBegan(engine::Touch* /*touch*/, engine::Event* /*event*/) {
    if (!isPlaying() || m_bTapBusy || m_pOctopus == nullptr) {
        return true;
    }
    unschedule(engine::schedule_selector(&Activity17::audioTimer));
    AudioPlayer::stopSound(m_nReminderSoundId);
    m_bTapBusy = true;
    TappingGame::reactToTap(m_pWenna, m_pOctopus, m_catchWindows, m_nVoiceSoundId, this,
                            engine::callfunc_selector(&Activity17::setActivityComplete),
                            engine::callfunc_selector(&Activity17::runIdleAnimation));
    return true;
}

void Activity17::runIdleAnimation() {
    m_pWenna->run(-1, TappingGame::WENNA_IDLE, nullptr);
    m_bTapBusy = false;
}

void Activity17::setActivityComplete() { m_bActivityFinished = true; }

void Activity17::audioTimer(float /*dt*/) {
    if (!isPlaying()) {
        return;
    }
    if (TappingGame::tickReminder(m_nReminderTicks, m_nReminderSoundId)) {
        unschedule(engine::schedule_selector(&Activity17::audioTimer));
    }
}

bool Activity17::hasActivityStarted() { return m_bActivityStarted; }

// --- background and return -----------------------------------------------------------

void Activity17::beginActivity() {
    m_bActivityPaused = false;
    m_pPlayHead->HiddenMode();
    m_bActivityStarted = true;
    if (m_pOctopus != nullptr) {
        m_pOctopus->show();
    }
    m_pWenna->run(-1, TappingGame::WENNA_IDLE, nullptr);
    scheduleOnce(engine::schedule_selector(&Activity17::restartGame), TappingGame::RESTART_DELAY);
}

void Activity17::restartGame(float /*dt*/) {
    runAnim();
    m_nVoiceSoundId = TappingGame::playOpeningSounds();
    schedule(engine::schedule_selector(&Activity17::audioTimer), TappingGame::TICK_SECONDS);
}

void Activity17::endActivity() {
    m_bActivityPaused = true;
    AudioPlayer::releaseSounds();
    m_nVoiceSoundId = AudioPlayer::NO_SOUND_ID;
    // The restore may bring the clip back before the prompt: it asks again.
    forgetPrompt(true);
    m_pListener->stopAllInternalActions();
    m_fStartTime = BACKGROUND_START_TIME;
    unschedule(engine::schedule_selector(&Activity17::audioTimer));
    // A second background within the restart's wait must not start the game
    // behind the cover.
    unschedule(engine::schedule_selector(&Activity17::restartGame));
    m_bTapBusy = false;
    m_nReminderTicks = 0;
    m_nReminderSoundId = AudioPlayer::NO_SOUND_ID;
    TappingGame::putAway(m_pWenna, m_pOctopus);
}
