/*
 * Carries the current activity, or the splash or intro clip, across a background period with a
 * state machine driven by timers on the controller and by `update`. Going out pauses the
 * controller and the clip, notes the clip's position and covers the activity. Coming back waits
 * for RESUME_DELAY, then restarts a started game, or polls a lead-in's player, seeks it and opens
 * the playhead when the seek is done. A player that does not get there within PLAYER_WAIT_TIMEOUT
 * has its step reloaded and then paused. The activity and player pointers are only borrowed, so
 * deletions must be reported through onActivityDeleted or forgetPlayer.
 */
#include "controller/ExternalEventRestore.h"

#include "activity/AudioPlayer.h"
#include "activity/CActivity.h"
#include "activity/VidletVideoPlayer.h"
#include "app/Globals.h"
#include "app/StoredProgress.h"
#include "controller/ActivityController.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/core/Sprite.h"
#include "engine/sched/Scheduler.h"
#include "host/HostHelperBridge.h"
#include "playhead/PlayHead.h"

#include <array>

namespace {

using State = ExternalEventRestore::State;

// One bit per state, so a set of states fits in an int. With IDLE, BACKGROUND and RESUME_DELAY
// numbered 0, 1 and 2, ALWAYS is 1 | 2 | 4 = 7.
constexpr int bit(State state) { return 1 << static_cast<int>(state); }

// Every way out of the background or into it, from anywhere: the engine may
// report either direction at any time, and a return to a screen with nothing
// to restore ends at once.
constexpr int ALWAYS = bit(State::IDLE) | bit(State::BACKGROUND) | bit(State::RESUME_DELAY);

// The states each state may move to, by the state's number.
constexpr std::array<int, ExternalEventRestore::STATE_COUNT> EDGES = {
    // IDLE
    ALWAYS,
    // BACKGROUND
    ALWAYS,
    // RESUME_DELAY: the splash clip, no activity or no player end it; a
    // started game settles; a lead-in waits for its player.
    ALWAYS | bit(State::WAITING_FOR_PLAYER) | bit(State::SETTLING),
    // WAITING_FOR_PLAYER: the player answers, or the wait times out; IDLE
    // when the activity under restore is deleted.
    ALWAYS | bit(State::SEEK_ISSUED) | bit(State::RELOADED),
    // SEEK_ISSUED: the seek completes, or the wait times out.
    ALWAYS | bit(State::SETTLING) | bit(State::RELOADED),
    // RELOADED: failSafePause ends it.
    ALWAYS,
    // SETTLING: the hold runs out, or a screen switch ends it.
    ALWAYS,
};

// Same order as EDGES, since both are indexed by the state's number. A new state needs an entry in
// each: std::array fills a missing one with null or 0 and the compiler accepts it.
constexpr std::array<const char*, ExternalEventRestore::STATE_COUNT> NAMES = {
    "IDLE", "BACKGROUND", "RESUME_DELAY", "WAITING_FOR_PLAYER", "SEEK_ISSUED", "RELOADED", "SETTLING",
};

// Guards the lookups in EDGES and NAMES, which do no range check of their own.
bool isKnown(State state) {
    const int index = static_cast<int>(state);
    return index >= 0 && index < ExternalEventRestore::STATE_COUNT;
}

// The states in which the host's video view answers again after a return.
bool isPlayerAlive(VideoEventType state) {
    return state == VIDEO_PAUSED || state == VIDEO_HOST_EVENT_5 || state == VIDEO_SEEK_COMPLETED ||
           state == VIDEO_PLAYING;
}

bool isScreenWithNothingToDo(int screen) {
    return screen == SCREEN_NONE || screen == SCREEN_UNUSED_4 || screen == SCREEN_UNUSED_5;
}

}  // namespace

ExternalEventRestore::ExternalEventRestore(ActivityController& controller) : m_controller(controller) {}

// --- the machine -------------------------------------------------------------------

const char* ExternalEventRestore::stateName(State state) {
    return isKnown(state) ? NAMES[static_cast<std::size_t>(state)] : "UNKNOWN";
}

bool ExternalEventRestore::isEdge(State from, State to) {
    if (!isKnown(from) || !isKnown(to)) {
        return false;
    }
    // Staying in a state is allowed for every known state, which lets enterForeground ask for
    // RESUME_DELAY twice. From IDLE to SEEK_ISSUED, 7 & 16 is 0, so that move is refused.
    return from == to || (EDGES[static_cast<std::size_t>(from)] & bit(to)) != 0;
}

// A refused move is logged and leaves the state as it was. The callers here ignore the result and
// carry on with their other steps, so a new transition has to be added to EDGES before it is used.
bool ExternalEventRestore::moveTo(State to, const char* why) {
    if (!isEdge(m_state, to)) {
        engine::log("ExternalEventRestore::moveTo: no way from %s to %s (%s); the restore stays %s",
                    stateName(m_state), stateName(to), why, stateName(m_state));
        return false;
    }
    m_state = to;
    return true;
}

ExternalEventRestore::View ExternalEventRestore::view() const {
    View view;
    view.state = m_state;
    view.paused = isPaused();
    view.resumeInProgress = m_bResumeInProgress;
    // The flags from here to settleWait are derived from the state, so they cannot disagree with
    // it. A seek under way still counts as waiting, because the time-out is still running then.
    view.waitingForPlayer = m_state == State::WAITING_FOR_PLAYER || m_state == State::SEEK_ISSUED;
    view.seekIssued = m_state == State::SEEK_ISSUED;
    view.settleWait = m_state == State::SETTLING;
    view.settleFrames = m_settleFrames;
    view.shouldUpdateSeekPosition = m_bShouldUpdateSeekPosition;
    view.externalEventSeekPosition = externalEventSeekPosition;
    view.externalEventVideoActivity = externalEventVideoActivity;
    view.externalEventVideo = m_externalEventVideo;
    view.cueSoundId = m_cueSoundId;
    view.pauseCover = m_pauseCover;
    return view;
}

// --- background and foreground -------------------------------------------------

void ExternalEventRestore::unscheduleTimers() {
    // The timers live on the controller node, so they are removed there. All four go together: one
    // left over from an earlier return would act on pointers and a state that have since changed.
    m_controller.unschedule(engine::schedule_selector(&ActivityController::failSafePause));
    m_controller.unschedule(engine::schedule_selector(&ActivityController::checkForMediaPlayerState));
    m_controller.unschedule(engine::schedule_selector(&ActivityController::stopWaitingForMediaPlayerState));
    m_controller.unschedule(engine::schedule_selector(&ActivityController::externalEventOnResume));
}

VidletVideoPlayer* ExternalEventRestore::restoredPlayer() const {
    // The activity may have replaced or dropped its player since the restore
    // took it; only the one it still holds may be touched.
    if (m_externalEventVideo == nullptr || externalEventVideoActivity == nullptr ||
        externalEventVideoActivity->getVideoHandle() != m_externalEventVideo) {
        return nullptr;
    }
    return m_externalEventVideo;
}

void ExternalEventRestore::onExternalEvent(bool foreground) {
    // Done first in both directions, so a second return during the delay starts a new full delay
    // instead of leaving the old timer to fire early.
    unscheduleTimers();
    // A lead-in that had not started by the background is the restore's
    // business now: its time-out reloads the step, which watches again. The
    // intro has no restore; its watch waits with the paused controller.
    if (m_controller.mScreen == SCREEN_ACTIVITY) {
        m_controller.stopWatchingClipStart();
    }
    // A seek asked for or a hold under way does not survive either
    // direction: both paths below leave SEEK_ISSUED and SETTLING.
    if (API_LEVEL < S2_BUILD) {
        m_controller.removeBackgroundPatch();
    }
    if (foreground) {
        enterForeground();
    } else {
        enterBackground();
    }
}

void ExternalEventRestore::enterBackground() {
    moveTo(State::BACKGROUND, "the app went to the background");
    // Holds back the controller's scheduled call-backs until enterForeground resumes the same
    // target.
    m_controller.getScheduler()->pauseTarget(&m_controller);
    removePauseCover();
    stopCueSound();
    switch (m_controller.mScreen) {
        case SCREEN_INTRO_VIDEO:
            if (m_controller.m_introPlayer != nullptr) {
                m_controller.m_introPlayer->pause();
            }
            break;
        case SCREEN_SPLASH:
            // No activity runs under the splash clip; with this null the activity block below is
            // skipped.
            externalEventVideoActivity = nullptr;
            m_pauseCover = nullptr;
            if (m_controller.m_splashPlayer != nullptr) {
                m_controller.m_splashPlayer->pause();
            }
            break;
        case SCREEN_ACTIVITY:
            if (m_controller.m_ptrCurrentActivity != nullptr) {
                externalEventVideoActivity = m_controller.m_ptrCurrentActivity;
            }
            break;
        default:
            break;
    }
    if (externalEventVideoActivity != nullptr) {
        m_externalEventVideo = externalEventVideoActivity->getVideoHandle();
        if (m_externalEventVideo != nullptr) {
            // The position is read once and then kept until a restore ends or a new lead-in
            // starts. If the app leaves at 42000 ms, returns, and leaves again before the restore
            // is done, 42000 stands; by then externalEventOnResume may have set the player's own
            // position to 0, and reading it again would lose the place.
            if (m_bShouldUpdateSeekPosition) {
                externalEventSeekPosition = m_externalEventVideo->getCurrentPositin();
                m_bShouldUpdateSeekPosition = false;
            }
            m_externalEventVideo->pause();
        }
        if (m_controller.m_playHead != nullptr) {
            m_controller.m_playHead->HiddenMode();
        }
        addPauseCover();
        externalEventVideoActivity->endActivity();
    }
    // Saves the thumbnail number, the screen and the playhead index for the launch-time restore,
    // in case the process does not survive the background. The thumbnail number is used because
    // m_currentActivityId may hold either numbering.
    if (getAPI_LevelJni() > RESTORE_API_LEVEL) {
        PlayHead* playHead = m_controller.m_playHead;
        const int playHeadIndex = playHead != nullptr ? playHead->getCurrentIndex() : 0;
        StoredProgress::save(m_controller.m_nCurrentPlayheadNumber, static_cast<int>(m_controller.mScreen),
                             playHeadIndex);
    }
}

void ExternalEventRestore::enterForeground() {
    // Must undo the pause before the delay is scheduled below, as the restore timers run on this
    // same target.
    m_controller.getScheduler()->resumeTarget(&m_controller);
    m_bResumeInProgress = true;
    moveTo(State::RESUME_DELAY, "the app came back");
    // What the last switch replaced goes before the activity to restore is chosen, so the choice
    // below is made from the current one only.
    if (m_controller.m_bPreviousScreenPending) {
        m_controller.removePreviousScreen();
    }
    switch (m_controller.mScreen) {
        case SCREEN_INTRO_VIDEO:
            m_controller.m_ads.hideBannerIfShown();
            if (m_controller.m_introPlayer != nullptr) {
                m_controller.m_introPlayer->resume();
            }
            m_bResumeInProgress = false;
            moveTo(State::IDLE, "the intro clip resumes at once");
            break;
        case SCREEN_SPLASH:
            m_controller.scheduleOnce(engine::schedule_selector(&ActivityController::externalEventOnResume),
                                      ActivityController::RESUME_DELAY);
            moveTo(State::RESUME_DELAY, "the splash clip waits for the delay");
            break;
        case SCREEN_ACTIVITY:
            if (m_controller.m_ptrCurrentActivity != nullptr) {
                externalEventVideoActivity = m_controller.m_ptrCurrentActivity;
                // Passes the address of the saved position, so the activity can put another value
                // in its place before the seek uses it.
                externalEventVideoActivity->whereToSeek(&externalEventSeekPosition);
            }
            // Also without an activity: the timer's first check ends the
            // resume, so the back key does not stay dead.
            m_controller.scheduleOnce(engine::schedule_selector(&ActivityController::externalEventOnResume),
                                      ActivityController::RESUME_DELAY);
            // Not redundant: if the removal above reported the remembered activity through
            // onActivityDeleted, the state dropped to IDLE, and WAITING_FOR_PLAYER or SETTLING
            // could not be reached from there.
            moveTo(State::RESUME_DELAY, "the activity waits for the delay");
            break;
        default:
            m_bResumeInProgress = false;
            moveTo(State::IDLE, "nothing to restore on this screen");
            break;
    }
    // The process survived, so the stored screen is dropped; otherwise a later launch could
    // restore a step the child has already left.
    if (getAPI_LevelJni() > RESTORE_API_LEVEL) {
        StoredProgress::resetAll();
    }
}

// --- the timers ------------------------------------------------------------------

void ExternalEventRestore::externalEventOnResume() {
    // The splash clip is checked first because it has no activity; the null check below would end
    // the resume without restarting the clip.
    if (m_controller.mScreen == SCREEN_SPLASH) {
        removePauseCover();
        if (m_controller.m_splashPlayer != nullptr) {
            m_controller.m_splashPlayer->resume();
        }
        m_bResumeInProgress = false;
        moveTo(State::IDLE, "the splash clip resumed");
        return;
    }
    if (externalEventVideoActivity == nullptr) {
        m_bResumeInProgress = false;
        moveTo(State::IDLE, "no activity to restore");
        return;
    }
    // A started activity is past its lead-in, so there is no clip to seek: the saved position is
    // dropped and the game begins again under the settle hold.
    if (externalEventVideoActivity->hasActivityStarted()) {
        removePauseCover();
        externalEventSeekPosition = 0;
        externalEventVideoActivity->beginActivity();
        m_settleFrames = 0;
        moveTo(State::SETTLING, "the game restarted");
        externalEventVideoActivity->resumeActivity();
        // The restore lets go of the activity here, so deleting it later no longer counts as
        // ending a restore.
        externalEventVideoActivity = nullptr;
        m_bResumeInProgress = false;
        return;
    }
    m_externalEventVideo = externalEventVideoActivity->getVideoHandle();
    if (m_externalEventVideo == nullptr) {
        endRestoreWithoutPlayer();
        return;
    }
    m_externalEventVideo->setCurrentPositionToValue(0);
    (void)m_externalEventVideo->getCurrentPositin();
    // Polls every 0.2 s against a time-out of 10 s, which gives the player about 50 chances to
    // answer.
    m_controller.schedule(engine::schedule_selector(&ActivityController::checkForMediaPlayerState),
                          ActivityController::PLAYER_POLL_INTERVAL);
    moveTo(State::WAITING_FOR_PLAYER, "the lead-in waits for its player");
    // This is a repeating timer, so stopWaitingForMediaPlayerState has to unschedule itself when
    // it fires.
    m_controller.schedule(engine::schedule_selector(&ActivityController::stopWaitingForMediaPlayerState),
                          ActivityController::PLAYER_WAIT_TIMEOUT);
}

// The caller has checked that externalEventVideoActivity is not null. The activity is resumed
// before the pointer is cleared, and the position flag is set so that the next background reads a
// fresh position.
void ExternalEventRestore::endRestoreWithoutPlayer() {
    engine::log(
        "ActivityController::externalEventOnResume: the activity has no player to restore; "
        "the restore ends with the playhead open");
    removePauseCover();
    openPlayheadWithCue();
    externalEventVideoActivity->resumeActivity();
    externalEventVideoActivity = nullptr;
    m_externalEventVideo = nullptr;
    moveTo(State::IDLE, "the activity has no player");
    m_bShouldUpdateSeekPosition = true;
    m_bResumeInProgress = false;
}

void ExternalEventRestore::checkForMediaPlayerState() {
    VidletVideoPlayer* player = restoredPlayer();
    // Returning here leaves the poll scheduled, so the next tick tries again until the time-out
    // steps in.
    if (player == nullptr || !isPlayerAlive(player->getPlayerState())) {
        return;
    }
    // Only the poll stops. The time-out keeps running and so also covers a seek that never
    // completes.
    m_controller.unschedule(engine::schedule_selector(&ActivityController::checkForMediaPlayerState));
    // Cleared before seekTo, so that a completion left from an earlier seek is not taken for this
    // one. The position is kept in milliseconds and passed in seconds: 42500 becomes 42.5.
    player->setSeekCompleted(false);
    player->seekTo(static_cast<float>(externalEventSeekPosition) / 1000.0f);
    player->setCurrentPositionToValue(0);
    (void)player->getCurrentPositin();
    moveTo(State::SEEK_ISSUED, "the player answers");
}

void ExternalEventRestore::update() {
    // Costs nothing outside a seek, so it can be called on every frame. The player is looked up
    // again each time because the activity may have changed it since the seek was issued.
    if (m_state != State::SEEK_ISSUED) {
        return;
    }
    VidletVideoPlayer* player = restoredPlayer();
    if (player != nullptr && player->isSeekCompleted() && isPlayerAlive(player->getPlayerState())) {
        completeRestore(player);
    }
}

void ExternalEventRestore::completeRestore(VidletVideoPlayer* player) {
    // Without this the time-out would still fire and reload a step that has just been restored.
    m_controller.unschedule(engine::schedule_selector(&ActivityController::stopWaitingForMediaPlayerState));
    externalEventSeekPosition = 0;
    // The lead-in is not resumed here: the child resumes it from the playhead.
    player->pause();
    removePauseCover();
    openPlayheadWithCue();
    m_settleFrames = 0;
    moveTo(State::SETTLING, "the seek completed");
    // The hold is in place before the activity resumes, and the activity is used for the last time
    // before its pointer is cleared below.
    externalEventVideoActivity->resumeActivity();
    m_externalEventVideo = nullptr;
    externalEventVideoActivity = nullptr;
    m_pauseCover = nullptr;
    m_bResumeInProgress = false;
    m_bShouldUpdateSeekPosition = true;
}

// Reached when the player never answered or its seek never completed. RELOADED is set before the
// screen switch, so that failSafePause can tell it has a reload to finish.
void ExternalEventRestore::stopWaitingForMediaPlayerState() {
    m_controller.unschedule(engine::schedule_selector(&ActivityController::checkForMediaPlayerState));
    m_controller.unschedule(engine::schedule_selector(&ActivityController::stopWaitingForMediaPlayerState));
    moveTo(State::RELOADED, "the player never answered");
    removePauseCover();
    m_bResumeInProgress = false;
    // Cleared before setScreen: if the old activity is deleted during the switch,
    // onActivityDeleted finds no match and leaves the state alone.
    externalEventVideoActivity = nullptr;
    m_externalEventVideo = nullptr;
    // By its thumbnail: the number the factory's playhead entry knows, which
    // differs from the flow number from the sixth step on.
    m_controller.setScreen(m_controller.m_nCurrentPlayheadNumber, true, true);
    // Scheduled after the switch, giving the new lead-in 0.6 s before it is paused.
    m_controller.scheduleOnce(engine::schedule_selector(&ActivityController::failSafePause),
                              ActivityController::FAIL_SAFE_PAUSE_DELAY);
}

void ExternalEventRestore::failSafePause() {
    // The state is checked because another event may have moved it on since the reload; the
    // playhead is paused in either case.
    if (m_state == State::RELOADED) {
        moveTo(State::IDLE, "the reloaded lead-in is paused");
    }
    PlayHead* playHead = m_controller.m_playHead;
    if (playHead == nullptr) {
        return;
    }
    // The playhead counts from 0 and thumbnails from 1. Flow step 10 belongs to thumbnail 8, so
    // the index passed is 7.
    playHead->setCurrentActivity(m_controller.m_nCurrentPlayheadNumber - 1);
    playHead->ActionPause();
}

// --- what the controller tells the restore ------------------------------------------

bool ExternalEventRestore::holdsActivity(const VidletVideoPlayer* player) {
    // Frames on which the player neither plays nor pauses are not held and not counted, so the
    // hold can outlast SETTLE_FRAMES in real frames.
    if (m_state != State::SETTLING || player == nullptr ||
        (player->getPlayerState() != VIDEO_PLAYING && player->getPlayerState() != VIDEO_PAUSED)) {
        return false;
    }
    // With SETTLE_FRAMES at 25, counts 1 to 25 hold; the 26th ends the state but still returns
    // true, so the activity is first let go on the call after it.
    if (++m_settleFrames > ActivityController::SETTLE_FRAMES) {
        m_settleFrames = 0;
        moveTo(State::IDLE, "the hold ran out");
    }
    return true;
}

// Pauses the clip and opens the playhead, but only from its compact mode and with no pause cover
// up: under the cover the restore is already in charge of both. An activity without a player just
// gets the playhead.
void ExternalEventRestore::headsetPulled() {
    const SCREEN_IDS screen = m_controller.mScreen;
    if (isScreenWithNothingToDo(screen) || screen == SCREEN_SPLASH || screen == SCREEN_HOME) {
        return;
    }
    CActivity* activity = m_controller.m_ptrCurrentActivity;
    PlayHead* playHead = m_controller.m_playHead;
    if (activity == nullptr || playHead == nullptr ||
        playHead->getDisplayMode() != PlayHead::PLAYHEAD_MODE_COMPACT || m_pauseCover != nullptr) {
        return;
    }
    if (VidletVideoPlayer* player = activity->getVideoHandle()) {
        player->pause();
    }
    playHead->Show();
}

void ExternalEventRestore::onScreenSwitch() {
    // Only the hold ends here. RELOADED has to outlast the switch made by
    // stopWaitingForMediaPlayerState, since failSafePause is what ends it.
    if (m_state == State::SETTLING) {
        moveTo(State::IDLE, "the screen switched");
    }
    m_bResumeInProgress = false;
}

// The saved position belongs to the clip before; setting the flag makes the next background read
// the new clip's own position.
void ExternalEventRestore::onNewLeadIn() { m_bShouldUpdateSeekPosition = true; }

void ExternalEventRestore::onActivityDeleted(const CActivity* activity) {
    if (activity == nullptr || activity != externalEventVideoActivity) {
        return;
    }
    // A restore of this activity cannot go on once it is gone; its timers
    // would reach a player that no longer exists.
    unscheduleTimers();
    // BACKGROUND is left as it is, because the app is still away even though the activity is gone.
    if (m_state == State::RESUME_DELAY || m_state == State::WAITING_FOR_PLAYER ||
        m_state == State::SEEK_ISSUED) {
        moveTo(State::IDLE, "the activity under restore is gone");
    }
    externalEventVideoActivity = nullptr;
    m_externalEventVideo = nullptr;
    removePauseCover();
}

// Forgets the player but keeps the activity. A restore in progress then gets null from
// restoredPlayer and runs into the time-out, which reloads the step.
void ExternalEventRestore::forgetPlayer(const VidletVideoPlayer* player) {
    if (m_externalEventVideo == player) {
        m_externalEventVideo = nullptr;
    }
}

// Drops the pointers without touching what they point to, the timers or the state, so the cover is
// not taken off its parent here.
void ExternalEventRestore::forgetAll() {
    m_externalEventVideo = nullptr;
    externalEventVideoActivity = nullptr;
    m_pauseCover = nullptr;
}

// --- the cover and the cue -------------------------------------------------------------

void ExternalEventRestore::removePauseCover() {
    if (m_pauseCover == nullptr) {
        return;
    }
    engine::Sprite* cover = m_pauseCover;
    // The member is cleared before the sprite is detached, since detaching may free it and a null
    // member is how the rest of the code knows there is no cover.
    m_pauseCover = nullptr;
    cover->setVisible(false);
    cover->removeFromParentAndCleanup(true);
}

void ExternalEventRestore::addPauseCover() {
    removePauseCover();
    m_pauseCover = engine::Sprite::create(ActivityController::PAUSE_COVER_FILE);
    // A missing picture is not fatal: the member stays null and the restore runs without a cover.
    if (m_pauseCover == nullptr) {
        engine::log("ActivityController: '%s' not found; nothing covers the paused activity",
                    ActivityController::PAUSE_COVER_FILE);
        return;
    }
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    m_pauseCover->setPosition({visible.width * 0.5f, visible.height * 0.5f});
    // Z 2000 puts the cover above the activity (0), the home screen (1) and the playhead (100).
    m_controller.addChild(m_pauseCover, ActivityController::Z_PAUSE_COVER);
}

void ExternalEventRestore::openPlayheadWithCue() {
    if (m_controller.m_playHead != nullptr) {
        m_controller.m_playHead->ShowWtihUpArrowGlowing();
        // The id is kept so that the next trip to the background can silence the cue if it is
        // still playing.
        m_cueSoundId = AudioPlayer::playSound(ActivityController::CUE_SOUND);
    }
}

void ExternalEventRestore::stopCueSound() {
    AudioPlayer::stopSound(m_cueSoundId);
    // Forgetting the id keeps a later call from stopping the same sound id again.
    m_cueSoundId = AudioPlayer::NO_SOUND_ID;
}
