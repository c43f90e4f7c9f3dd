#pragma once
// The buzz game: Pobbin buzzes around the captain and the child steers him
// by tilting the device. Each time he crosses the middle of the screen
// heading the other way he turns about (a turn animation stands in for him
// for a moment). The game is timed: 22 seconds with voice lines and buzz
// sounds on fixed seconds, then Pobbin flies out to the left and the step is
// over.
//
// A return from the background during the game starts it over with the full
// 22 seconds; during the lead-in the base's restore applies.

#include "activity/CActivity.h"

class CCZAnimation;
namespace engine {
class Event;
struct Acceleration;
}  // namespace engine

class Activity10 : public CActivity {
public:
    // The direction of the last tilt sample.
    enum TiltDirection : int {
        TILT_NONE = 0,
        TILT_LEFT = 1,
        TILT_RIGHT = 2,
    };
    // Whether Pobbin's sprite is flipped: his look on the right-hand side.
    enum Facing : int {
        FACING_UNFLIPPED = 0,
        FACING_FLIPPED = 1,
    };

    static constexpr const char* BACKGROUND = "int10_background.png";
    static constexpr const char* GRIMBLE_BODY_SHEET = "int10_grimble_body-loop.plist";
    static constexpr const char* GRIMBLE_HEAD_SHEET = "int10_grimble_head-stand.plist";
    static constexpr const char* INSTRUCTIONS_SHEET = "int10_instructions.plist";
    static constexpr const char* POBBIN_SHEET = "int10_pobbin.plist";
    static constexpr const char* POBBIN_TURN_SHEET = "int10_pobbin_transition.plist";

    static constexpr const char* GRIMBLE_BODY_PREFIX = "int10_grimble_body-loop_";
    static constexpr const char* GRIMBLE_HEAD_PREFIX = "int10_grimble_head-stand_";
    static constexpr const char* INSTRUCTIONS_PREFIX = "int10_instructions_";
    static constexpr const char* POBBIN_PREFIX = "int10_pobbin_";
    static constexpr const char* POBBIN_TURN_PREFIX = "int10_pobbin_transition_";
    static constexpr int GRIMBLE_BODY_FRAMES = 36;
    static constexpr int GRIMBLE_HEAD_FRAMES = 12;
    static constexpr int INSTRUCTIONS_FRAMES = 21;
    static constexpr int POBBIN_FRAMES = 14;
    static constexpr int POBBIN_TURN_FRAMES = 12;
    static constexpr float FRAME_SECONDS = 0.05f;
    static constexpr int INSTRUCTION_LOOPS = 5;

    static constexpr const char* MUSIC_LOOP = "10 - music 21s.wav";
    static constexpr const char* INTRO = "10 - intro.wav";
    static constexpr const char* VOICE_LINE = "KRV_CHNL_101.wav";
    static constexpr const char* BUZZ_2 = "10 - pobbin buzz 2.wav";
    static constexpr const char* BUZZ_3 = "10 - pobbin buzz 3.wav";
    static constexpr const char* BUZZ_4 = "10 - pobbin buzz 4.wav";

    // Seconds of play, counted down by the one-second timer.
    static constexpr int GAME_SECONDS = 22;
    // The countdown value at which Pobbin leaves.
    static constexpr int EXIT_AT = 2;
    // Tilt gains: design points per sample and g.
    static constexpr double GAIN_X = 7.0;
    static constexpr double GAIN_Y = 5.0;
    // A horizontal step beyond this many points sets a direction.
    static constexpr double DEAD_ZONE = 1.0;

    // In design points (divided by the scale factor when placed).
    static constexpr float MIDDLE_X = 426.0f;
    static constexpr float SCENE_Y = 239.5f;
    static constexpr float POBBIN_START_X = 700.0f;
    static constexpr float POBBIN_START_Y = 240.0f;
    static constexpr float ENTRY_X = 560.0f;
    static constexpr float ENTRY_Y = 340.0f;
    static constexpr float INSTRUCTIONS_X = 220.0f;
    static constexpr float INSTRUCTIONS_Y = 360.0f;
    static constexpr float OUTSIDE_X = -150.0f;
    static constexpr float DESIGN_WIDTH = 852.0f;
    static constexpr float DESIGN_HEIGHT = 479.0f;
    // The movement rectangle's height: 480, one point above the design grid.
    static constexpr float MOVE_HEIGHT = 480.0f;
    static constexpr float ENTRY_STEP_SECONDS = 0.5f;
    static constexpr float TO_MIDDLE_SECONDS = 0.5f;
    static constexpr float FLY_OUT_SECONDS = 0.5f;
    static constexpr float GLIDE_OUT_SECONDS = 1.5f;

    explicit Activity10(const EpisodeStep& step);

    bool init() override;
    bool updateActivity(float dt) override;
    [[nodiscard]] bool hasActivityStarted() override;
    // The game starts over with the full 22 seconds and the entry flight.
    void beginActivity() override;
    // Stops the game and the accelerometer and puts Pobbin back where the
    // lead-in left him; the finished flag stays.
    void endActivity() override;
    // The accelerometer samples again, unless the game is over.
    void resumeActivity() override;

    // The accelerometer's samples, in g.
    void onAcceleration(engine::Acceleration* acceleration, engine::Event* event) override;
    // Every second from set-up; counts down only while the game runs.
    void updateTimer(float dt);
    // The end of the entry flight: the tilt steers him from now on.
    void startAcceleration();
    void hideInfoGraphs();
    // At the exit, facing the right-hand way: he turns about in the middle.
    void startReverseTransiton();
    void movePobbinOutside();
    // The end of a turn: Pobbin is shown again, flipped as he now faces.
    void resumePobbinAnimation();

    [[nodiscard]] CCZAnimation* getPobbinTurn() const { return m_pPobbinTurn; }
    [[nodiscard]] CCZAnimation* getPobbin() const { return m_pPobbin; }
    [[nodiscard]] CCZAnimation* getGrimbleBody() const { return m_pGrimbleBody; }
    [[nodiscard]] CCZAnimation* getGrimbleHead() const { return m_pGrimbleHead; }
    [[nodiscard]] CCZAnimation* getInstructions() const { return m_pInstructions; }
    [[nodiscard]] int getCountdown() const { return m_nCountdown; }
    [[nodiscard]] bool isTiltEnabled() const { return m_bTiltEnabled; }
    [[nodiscard]] float getMinX() const { return m_fMinX; }
    [[nodiscard]] float getMaxX() const { return m_fMaxX; }
    [[nodiscard]] float getMinY() const { return m_fMinY; }
    [[nodiscard]] float getMaxY() const { return m_fMaxY; }
    [[nodiscard]] int getTiltDirection() const { return m_nTiltDirection; }
    [[nodiscard]] int getFacing() const { return m_nFacing; }
    [[nodiscard]] bool isTurning() const { return m_bTurning; }
    // The middle of the screen in the background's space, where he turns.
    [[nodiscard]] float middleX() const { return MIDDLE_X / m_fScaleFactor; }

protected:
    // Removes the five sheets' frames from the shared cache.
    ~Activity10() override;

private:
    // Shared by the start and the restart.
    void startGame();
    // Pobbin is hidden and the turn animation plays in his place, at his y.
    void startTurn(bool forward, const char* logLine);

    CCZAnimation* m_pPobbinTurn = nullptr;
    CCZAnimation* m_pPobbin = nullptr;
    CCZAnimation* m_pGrimbleBody = nullptr;
    CCZAnimation* m_pGrimbleHead = nullptr;
    CCZAnimation* m_pInstructions = nullptr;
    int m_nCountdown = -1;
    bool m_bTiltEnabled = false;
    float m_fMinY = 0.0f;
    float m_fMaxY = 0.0f;
    float m_fMinX = 0.0f;
    float m_fMaxX = 0.0f;
    int m_nTiltDirection = TILT_NONE;
    int m_nFacing = FACING_FLIPPED;
    bool m_bTurning = false;
};
