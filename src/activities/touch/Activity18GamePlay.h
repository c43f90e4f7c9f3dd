#pragma once
// The octopus tapping game a second time, in front of its own clip: the clip
// stops on its first frames and stays as the backdrop while the octopus waves
// and Wenna waits for the tap (see Activity17 for the game). It has no voice
// prompt and no picture of its own; all eleven octopus sheets load at once.
// It counts as started from the outset, so a return from the background
// always restarts the game. A clip that never shows a frame is given up on by
// the controller; the game then begins without its backdrop.

#include "activities/touch/TappingGame.h"
#include "activity/CActivity.h"

class CCZAnimation;

class Activity18GamePlay : public CActivity {
public:
    // The clip stops once it shows frames past this position.
    static constexpr int BACKDROP_MS = 9;
    static constexpr const char* OCTOPUS_SHEETS[] = {"act18Oct1.plist",  "act18Oct2.plist", "act18Oct3.plist",
                                                     "act18Oct4.plist",  "act18Oct5.plist", "act18Oct6.plist",
                                                     "act18Oct7.plist",  "act18Oct8.plist", "act18Oct9.plist",
                                                     "act18Oct10.plist", "act18Oct11.plist"};
    static constexpr float OCTOPUS_X = 426.0f;
    static constexpr float OCTOPUS_Y = 240.0f;
    static constexpr TappingGame::CatchWindows CATCH_WINDOWS = {13, 18, 64, 71};

    explicit Activity18GamePlay(const EpisodeStep& step);

    bool init() override;
    bool updateActivity(float dt) override;
    // Always true.
    [[nodiscard]] bool hasActivityStarted() override;
    // The game starts over a second later, the reminders counted afresh.
    void beginActivity() override;
    void endActivity() override;

    // Fed by the controller; always claims the touch.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    [[nodiscard]] CCZAnimation* getWenna() const { return m_pWenna; }
    [[nodiscard]] CCZAnimation* getOctopus() const { return m_pOctopus; }
    [[nodiscard]] const TappingGame::CatchWindows& getCatchWindows() const { return m_catchWindows; }
    [[nodiscard]] bool isTapBusy() const { return m_bTapBusy; }
    [[nodiscard]] int getReminderTicks() const { return m_nReminderTicks; }

protected:
    // Removes the frames of every octopus sheet it loaded.
    ~Activity18GamePlay() override;

private:
    // Every second of play: the reminders.
    void audioTimer(float dt);
    // One frame of the octopus's wave, then the next one after a short wait.
    void runAnim();
    void runIdleAnimation();
    void setActivityComplete();
    // The part of a return from the background that waits a second.
    void restartGame(float dt);
    // The music, the opening line, Wenna waiting and the reminders' clock.
    void startGame();

    CCZAnimation* m_pWenna = nullptr;
    CCZAnimation* m_pOctopus = nullptr;
    TappingGame::CatchWindows m_catchWindows = CATCH_WINDOWS;
    bool m_bTapBusy = false;
    int m_nReminderTicks = 0;
    int m_nReminderSoundId = -1;
    int m_nVoiceSoundId = -1;
    // The clip has shown a frame: only such a clip is replayed at its end.
    bool m_bClipShown = false;
};
