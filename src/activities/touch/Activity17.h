#pragma once
// The octopus tapping game after the eighteenth lead-in. Near the end of the
// clip it stops for a spoken answer (two listening turns; the clip resumes
// after the second in any case). Then a big octopus waves its arms in a
// four-second loop in front of Wenna: a tap while the octopus is inside one of
// its two catch windows makes her catch what it holds and ends the game; any
// other tap makes her jump and miss.
//
// The octopus's sheets are many and large: two load with the scene, the rest
// over the next three seconds, one step a second, while the clip plays.
//
// The row's argument names the entry (the flow step and the first thumbnail,
// or the second thumbnail); the row gives where the clip starts for it.

#include "activities/touch/TappingGame.h"
#include "activities/voice/VoicePromptActivity.h"

class CCZAnimation;
namespace engine {
class Sprite;
}

class Activity17 : public VoicePromptActivity {
public:
    enum Entry : int {
        ENTRY_FLOW = 0,
        ENTRY_SECOND_THUMBNAIL = 1,
    };

    // Where the clip stops for the spoken answer.
    static constexpr int PROMPT_MS = 95000;
    // A restore inside the second after the prompt goes back here, so the
    // question is heard again.
    static constexpr int PROMPT_REWIND_MS = 84000;
    // The second turn listens for a shorter time than the first.
    static constexpr float RETRY_LISTEN_SECONDS = 2.0f;
    // Set in the background: the controller's own rewind rule no longer
    // applies once the game has been under way.
    static constexpr float BACKGROUND_START_TIME = 500.0f;

    static constexpr const char* BACKGROUND = "int18_BG.png";
    static constexpr const char* LISTENER_CUE = CUE_SOUND;
    // Loaded with the scene, then two a step; the last is the octopus's own.
    static constexpr const char* OCTOPUS_SHEETS[] = {"act18Oct1.plist", "act18Oct2.plist", "act18Oct3.plist",
                                                     "act18Oct4.plist", "act18Oct5.plist", "act18Oct6.plist",
                                                     "act18Oct7.plist"};
    static constexpr int LOAD_STEPS = 3;
    static constexpr float LOAD_STEP_SECONDS = 1.0f;
    static constexpr int OCTOPUS_Z = 90;
    static constexpr int WENNA_Z = 100;
    static constexpr float OCTOPUS_X = 426.0f;
    static constexpr float OCTOPUS_Y = 385.0f;
    static constexpr TappingGame::CatchWindows CATCH_WINDOWS = {14, 19, 64, 70};

    explicit Activity17(const EpisodeStep& step);

    bool init() override;
    bool updateActivity(float dt) override;
    [[nodiscard]] bool hasActivityStarted() override;
    // Only a restore inside the second after the prompt moves, back to 84 s;
    // no cap at the start time.
    void whereToSeek(void* position) override;
    // Back from the background with the game started: it starts over a second
    // later, the reminders counted afresh.
    void beginActivity() override;
    // Stops the game, the sounds and the listener; the prompt may come again.
    void endActivity() override;

    // Fed by the controller; always claims the touch.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    [[nodiscard]] CCZAnimation* getWenna() const { return m_pWenna; }
    // Null until the third loading step.
    [[nodiscard]] CCZAnimation* getOctopus() const { return m_pOctopus; }
    // Null when "int18_BG.png" is missing.
    [[nodiscard]] engine::Sprite* getBackground() const { return m_pBackground; }
    [[nodiscard]] const TappingGame::CatchWindows& getCatchWindows() const { return m_catchWindows; }
    [[nodiscard]] bool isTapBusy() const { return m_bTapBusy; }
    [[nodiscard]] int getReminderTicks() const { return m_nReminderTicks; }
    [[nodiscard]] int getLoadStep() const { return m_nLoadStep; }

protected:
    // Removes the octopus's and Wenna's frames from the shared cache.
    ~Activity17() override;

private:
    void initActivity18Resources();
    void loadResourcesSequentially(float dt);
    // Every second of play: the reminders.
    void audioTimer(float dt);
    // One frame of the octopus's wave, then the next one after a short wait.
    void runAnim();
    void runIdleAnimation();
    void setActivityComplete();

    void startGame();
    // The part of a return from the background that waits a second.
    void restartGame(float dt);
    void updateVoicePrompt();
    [[nodiscard]] bool isPlaying() const;
    void loadSheets(int first, int count);

    CCZAnimation* m_pWenna = nullptr;
    CCZAnimation* m_pOctopus = nullptr;
    engine::Sprite* m_pBackground = nullptr;
    TappingGame::CatchWindows m_catchWindows = CATCH_WINDOWS;
    bool m_bTapBusy = false;
    int m_nReminderTicks = 0;
    int m_nReminderSoundId = -1;
    int m_nVoiceSoundId = -1;
    int m_nLoadStep = 0;
};
