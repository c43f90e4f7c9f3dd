#pragma once
// The octopus arm on the shelf, after the sixteenth lead-in. Twelve props
// stand on a shelf; in seven steps one after the other glows (a pulsing
// highlight, a looping glow sound, and a voice line from the second step
// on). A tap on the glowing prop sends the arm in from the edge of the
// screen to sweep it out of the picture. The seventh take ends the game. A
// child who waits hears a reminder 21 s and 36 s after the start or after
// the last take.
//
// A return from the background restarts the game from the first prop with
// every prop back on the shelf.

#include "activity/CActivity.h"

#include <array>

class CCZAnimation;
namespace engine {
class ActionInterval;
class Event;
class Sprite;
class Touch;
}  // namespace engine

class Activity15 : public CActivity {
public:
    static constexpr const char* SHELF_FILE = "shelf.png";
    static constexpr const char* TENTACLE_SHEET = "int16_tentacle.plist";
    static constexpr const char* TENTACLE_PREFIX = "int16_tentacle";
    static constexpr int TENTACLE_FRAMES = 15;
    // Digit code 3: four digits, from frame number 1.
    static constexpr int TENTACLE_DIGIT_CODE = 3;
    static constexpr int TENTACLE_FIRST_FRAME = 1;
    static constexpr float TENTACLE_FRAME_SECONDS = 0.05f;
    // Above this frame the take is over.
    static constexpr int TENTACLE_LAST_STEP_FRAME = 13;
    // While the arm shows this frame the prop is swept away.
    static constexpr int SWEEP_FRAME = 9;
    static constexpr float SWEEP_SECONDS = 0.4f;
    static constexpr float FADE_SECONDS = 0.5f;
    // Design points: where the arm waits, flipped, after a start or restart.
    static constexpr float TENTACLE_X = 650.0f;
    static constexpr float TENTACLE_Y = 0.0f;

    static constexpr const char* MUSIC_LOOP = "16 - music loop.wav";
    static constexpr const char* START_LINE = "KRV_CHNL_161.wav";
    static constexpr const char* REMINDER_LINE = "KRV_CHNL_165.wav";
    static constexpr const char* GLOW_LOOP = "Glow Pulse_D7.wav";
    static constexpr const char* GRAB_SOUND = "16 - grab grimble.wav";
    // Counted calls of the one-second reminder timer (from -1) on which the
    // reminder plays.
    static constexpr int FIRST_REMINDER_TICK = 20;
    static constexpr int SECOND_REMINDER_TICK = 35;

    static constexpr int STEP_COUNT = 7;
    static constexpr int DECORATION_COUNT = 5;

    // One step of the game: the prop to take, its highlight, the line that
    // opens the step, where the arm comes from and where the prop goes.
    struct Step {
        const char* item;
        float itemX;
        float itemY;
        const char* glow;
        float glowX;
        float glowY;
        // Null: the step opens without a line.
        const char* voiceLine;
        bool tentacleFlipped;
        // The first step keeps the arm where it stands.
        bool movesTentacle;
        float tentacleX;
        float tentacleY;
        float sweepX;
        float sweepY;
    };
    struct Decoration {
        const char* file;
        float x;
        float y;
    };
    static const std::array<Step, STEP_COUNT> STEPS;
    static const std::array<Decoration, DECORATION_COUNT> DECORATIONS;

    explicit Activity15(const EpisodeStep& step);

    bool init() override;
    bool updateActivity(float dt) override;

    [[nodiscard]] bool hasActivityStarted() override;
    void beginActivity() override;
    void endActivity() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // Starts the current step's glow, its sound and (from the second step
    // on) its line; nothing once every prop is taken.
    void showGlow();
    void createFadeInFadeOutAnimation();
    void playGlowLoopSound();
    void stopGlowLoopSound();
    // The arm's timer: one frame a call, then the end of the take.
    void animateTentacle(float dt);
    // The one-second reminder tick.
    void updateAudioTimer(float dt);
    // Every prop, highlight and the arm back where the game starts.
    void initPositionsOfSprites();

    // --- what the scene shows, for tests and the scripted child ---------------
    [[nodiscard]] int getStep() const { return m_nStep; }
    [[nodiscard]] bool isTentacleBusy() const { return m_bTentacleBusy; }
    [[nodiscard]] int getReminderTicks() const { return m_nReminderTicks; }
    [[nodiscard]] CCZAnimation* getTentacle() const { return m_pTentacle; }
    // Null outside 0-6.
    [[nodiscard]] engine::Sprite* getItem(int step) const;
    [[nodiscard]] engine::Sprite* getGlow(int step) const;
    [[nodiscard]] engine::Sprite* getDecoration(int index) const;

protected:
    // Removes the arm's sheet from the sprite-frame cache.
    ~Activity15() override;

private:
    // The current step's prop out of the picture.
    void sweepItem();
    void endTake();
    void releaseFades();

    // The arm; a child of the shelf (it owns itself through its parent).
    CCZAnimation* m_pTentacle = nullptr;
    // Children of the shelf; a missing picture is an empty stand-in, so none
    // is null after init.
    std::array<engine::Sprite*, STEP_COUNT> m_pItems{};
    std::array<engine::Sprite*, DECORATION_COUNT> m_pDecorations{};
    std::array<engine::Sprite*, STEP_COUNT> m_pGlows{};
    int m_nStep = 0;
    bool m_bTentacleBusy = false;
    // Retained here while they are the current glow's; the pulse holds them
    // too.
    engine::ActionInterval* m_pFadeIn = nullptr;
    engine::ActionInterval* m_pFadeOut = nullptr;
    int m_nVoiceSoundId = -1;
    int m_nGrabSoundId = -1;
    int m_nGlowSoundId = -1;
    int m_nReminderTicks = -1;
};
