#pragma once
// The controller's pause and restore across background periods. Going out,
// the screen's clip pauses; an activity keeps its lead-in position, goes under
// the pause cover and stops its game. Coming back, the splash clip resumes
// after RESUME_DELAY; an activity either restarts its game (then a settle
// hold keeps it from updating for a few frames) or has its lead-in sought
// back and left paused under the opened playhead. A host video view that
// never answers ends the wait after PLAYER_WAIT_TIMEOUT with the step
// reloaded from its thumbnail and paused a moment later.
//
// The restore is one state machine: `State` names every phase, `isEdge` is
// the table of the ways between them, and every change goes through
// `moveTo`, which refuses (and logs) a change that is no edge. The timers are
// the controller's own member call-backs, scheduled on the controller's node
// as before, so their order against the controller's other timers holds; the
// controller forwards each of them here.
//
// Owned by the controller (a member), which it reaches back into for the
// screen, the current activity, the playhead and the screen switch.

class ActivityController;
class CActivity;
class IExternalEventHandler;
class VidletVideoPlayer;

namespace engine {
class Sprite;
}  // namespace engine

class ExternalEventRestore {
public:
    enum class State : int {
        // Nothing under way.
        IDLE,
        // The app is in the background; was m_bPaused.
        BACKGROUND,
        // Back in front; externalEventOnResume is armed.
        RESUME_DELAY,
        // Polling for a live player, the time-out armed; was m_bWaitingForPlayer.
        WAITING_FOR_PLAYER,
        // The seek is asked for, its completion awaited by the frame; was
        // m_bSeekIssued (always with m_bWaitingForPlayer).
        SEEK_ISSUED,
        // The wait timed out and the step was reloaded; failSafePause is armed.
        RELOADED,
        // The activity is held for a few frames after a restore; was m_bSettleWait.
        SETTLING,
    };
    static constexpr int STATE_COUNT = 7;

    // What the restore holds, for tests.
    struct View {
        State state = State::IDLE;
        bool paused = false;
        bool resumeInProgress = false;
        bool waitingForPlayer = false;
        bool seekIssued = false;
        bool settleWait = false;
        int settleFrames = 0;
        bool shouldUpdateSeekPosition = true;
        int externalEventSeekPosition = 0;
        IExternalEventHandler* externalEventVideoActivity = nullptr;
        VidletVideoPlayer* externalEventVideo = nullptr;
        int cueSoundId = -1;
        engine::Sprite* pauseCover = nullptr;
    };

    // `controller` owns this restore and outlives it.
    explicit ExternalEventRestore(ActivityController& controller);
    ExternalEventRestore(const ExternalEventRestore&) = delete;
    ExternalEventRestore& operator=(const ExternalEventRestore&) = delete;

    [[nodiscard]] static const char* stateName(State state);
    // True when the machine has a way from `from` to `to`; staying is one.
    [[nodiscard]] static bool isEdge(State from, State to);
    // Every change of state: answers false, logs and keeps the state when
    // the change is no edge. `why` goes into that line.
    bool moveTo(State to, const char* why);
    [[nodiscard]] State state() const { return m_state; }

    // --- from the controller ---------------------------------------------------
    // doActionExtarnalEvent: false going to the background, true coming back.
    void onExternalEvent(bool foreground);
    // The controller's timers.
    void externalEventOnResume();
    void checkForMediaPlayerState();
    void stopWaitingForMediaPlayerState();
    void failSafePause();
    // A frame: the restore completes once the seek has.
    void update();
    // A frame of the activity screen with the current lead-in `player`: true
    // while the settle hold keeps the activity from updating.
    [[nodiscard]] bool holdsActivity(const VidletVideoPlayer* player);
    // A pulled headset: a compact playhead opens over the paused lead-in.
    void headsetPulled();
    // Every screen switch: no hold and no resume survive it.
    void onScreenSwitch();
    // A new lead-in: its first background takes its position, even after a
    // restore of a started game left the flag cleared.
    void onNewLeadIn();
    // An activity the controller deletes: a restore of it ends with it.
    void onActivityDeleted(const CActivity* activity);
    // A player the controller releases is forgotten if the restore took it.
    void forgetPlayer(const VidletVideoPlayer* player);
    // The controller goes: nothing of the restore is touched any more.
    void forgetAll();

    void addPauseCover();
    void removePauseCover();
    void stopCueSound();

    [[nodiscard]] bool isPaused() const { return m_state == State::BACKGROUND; }
    [[nodiscard]] bool isResumeInProgress() const { return m_bResumeInProgress; }
    [[nodiscard]] engine::Sprite* pauseCover() const { return m_pauseCover; }
    [[nodiscard]] View view() const;

private:
    void enterBackground();
    void enterForeground();
    void unscheduleTimers();
    // The player under restore, while the activity being restored still
    // holds it; null otherwise.
    [[nodiscard]] VidletVideoPlayer* restoredPlayer() const;
    void completeRestore(VidletVideoPlayer* player);
    // The lead-in restore that cannot go on (no player): cover gone, the
    // restore over, playhead opened as after a completed restore.
    void endRestoreWithoutPlayer();
    // The playhead opens with its arrow glowing and the cue sounds.
    void openPlayheadWithCue();

    ActivityController& m_controller;
    State m_state = State::IDLE;
    // Data, not a state: the back key waits while it is set, and a screen
    // switch clears it whatever phase the restore is in.
    bool m_bResumeInProgress = false;
    bool m_bShouldUpdateSeekPosition = true;
    // Milliseconds into the lead-in.
    int externalEventSeekPosition = 0;
    VidletVideoPlayer* m_externalEventVideo = nullptr;
    IExternalEventHandler* externalEventVideoActivity = nullptr;
    int m_cueSoundId = -1;
    engine::Sprite* m_pauseCover = nullptr;
    int m_settleFrames = 0;
};
