#pragma once
// The water-cannon game after the seventh lead-in. The captain (Grimble) and
// his mate (Flom) walk back and forth across the deck a step at a time; the
// child drags the water cannon left and right under them. When a step ends
// while the stream is under the captain and the cannon moved within the last
// second, he is hit. Three hits end the game: both drop out of the picture,
// a closing line plays, and three seconds after the third hit the step is
// over.
//
// A return from the background during the game starts it over from zero hits
// with everyone at their start places; a return during the lead-in finds the
// clip where it stood, up to 60 s into it.

#include "activity/CActivity.h"

class CCZAnimation;
namespace engine {
class Event;
class ParticleSystem;
class Sprite;
class Touch;
}  // namespace engine

class Activity7 : public CActivity {
public:
    // Which way the two walk, and the number of their walking animation.
    enum Direction : int {
        DIRECTION_RIGHT = 0,
        DIRECTION_LEFT = 1,
    };
    // The characters' animations; the hit is their third.
    static constexpr int HIT_ANIMATION = 2;
    // The water's animations: the stream (never played) and the splash.
    static constexpr int STREAM_ANIMATION = 0;
    static constexpr int SPLASH_ANIMATION = 1;

    // Raised on the way to the background: a restore of the lead-in may go
    // back to anywhere before this.
    static constexpr float BACKGROUND_START_TIME = 60.0f;

    static constexpr const char* BACKGROUND = "int07_background.png";
    static constexpr const char* POBBIN_SHEET = "int07_pobbin-stand.plist";
    static constexpr const char* CANNON_SHEET = "int07_cannon.plist";
    static constexpr const char* GRIMBLE_RIGHT_SHEET = "int07_grimble_right.plist";
    static constexpr const char* GRIMBLE_LEFT_SHEET = "int07_grimble_left.plist";
    static constexpr const char* GRIMBLE_HIT_SHEET = "int07_grimble_hit.plist";
    static constexpr const char* FLOM_RIGHT_SHEET = "int07_flom_right.plist";
    static constexpr const char* FLOM_LEFT_SHEET = "int07_flom_left.plist";
    static constexpr const char* FLOM_HIT_SHEET = "int07_flom_hit.plist";
    static constexpr const char* WATER_DOWN_SHEET = "int07_water_down.plist";
    static constexpr const char* WATER_HIT_SHEET = "int07_water_hit.plist";
    static constexpr const char* PARTICLES = "waterCannon_particle.plist";

    static constexpr const char* POBBIN_PREFIX = "int07_pobbin-stand";
    static constexpr const char* CANNON_PREFIX = "int07_cannon";
    static constexpr const char* GRIMBLE_RIGHT_PREFIX = "int07_grimble_right";
    static constexpr const char* GRIMBLE_LEFT_PREFIX = "int07_grimble_left";
    static constexpr const char* GRIMBLE_HIT_PREFIX = "int07_grimble_hit";
    static constexpr const char* FLOM_RIGHT_PREFIX = "int07_flom_right";
    static constexpr const char* FLOM_LEFT_PREFIX = "int07_flom_left";
    static constexpr const char* FLOM_HIT_PREFIX = "int07_flom_hit";
    static constexpr const char* WATER_DOWN_PREFIX = "int07_water_down";
    static constexpr const char* WATER_HIT_PREFIX = "int07_water_hit";
    static constexpr int POBBIN_FRAMES = 45;
    static constexpr int CANNON_FRAMES = 29;
    static constexpr int WALK_FRAMES = 15;
    static constexpr int HIT_FRAMES = 48;
    static constexpr int WATER_DOWN_FRAMES = 32;
    static constexpr int WATER_HIT_FRAMES = 18;
    static constexpr float FRAME_SECONDS = 0.05f;

    static constexpr const char* WATER_LOOP = "07 - water loop.wav";
    static constexpr const char* CANNON_MOVE = "07 - cannon move short.wav";
    // "07 - grimble sputter N.wav", N drawn from 1 to 3.
    static constexpr const char* SPUTTER_FORMAT = "07 - grimble sputter %d.wav";
    static constexpr int SPUTTER_COUNT = 3;
    static constexpr const char* VOICE_LINE = "KRV_CHNL_071.wav";
    // "KRV_CHNL_07N.wav" with N = hits + 4: lines 5, 6 and 7.
    static constexpr const char* HIT_LINE_FORMAT = "KRV_CHNL_07%d.wav";
    static constexpr const char* FINAL_LINE = "KRV_CHNL_078.wav";

    // --- the game, in design points (divided by the scale factor when placed)
    static constexpr float POBBIN_X = 426.0f;
    static constexpr float POBBIN_Y = 240.0f;
    static constexpr float CANNON_X = 477.0f;
    static constexpr float CANNON_Y = 324.0f;
    static constexpr float GRIMBLE_X = 420.0f;
    static constexpr float GRIMBLE_Y = 181.0f;
    static constexpr float FLOM_X = 408.0f;
    static constexpr float FLOM_Y = 90.0f;
    static constexpr float WATER_X = 500.0f;
    static constexpr float WATER_Y = 324.0f;
    // The cannon's travel, and the design width of one aim frame within it.
    static constexpr float CANNON_MIN_X = 328.0f;
    static constexpr float CANNON_MAX_X = 478.0f;
    static constexpr float AIM_FRAME_WIDTH = 5.0f;
    // The nozzle swings this far sideways per aim frame from the middle one.
    static constexpr int MIDDLE_AIM_FRAME = 14;
    static constexpr float NOZZLE_SWING = 1.5f;
    // The height of the band over the cannon in which a touch grabs it.
    static constexpr float GRAB_BAND_HEIGHT = 479.0f;
    // The captain this close to the spray, either side, is hit.
    static constexpr float HIT_TOLERANCE = 50.0f;
    static constexpr float STEP_SHIFT = 35.0f;
    static constexpr float STEP_SHIFT_AFTER_HIT = 10.0f;
    static constexpr float GRIMBLE_DROP = 270.0f;
    static constexpr float FLOM_DROP = 180.0f;

    // --- timing and counts
    static constexpr int INITIAL_STEP_COUNT = 3;
    // Past this many steps in one direction they turn about.
    static constexpr int STEPS_PER_DIRECTION = 5;
    static constexpr int HITS_TO_WIN = 3;
    static constexpr float PAUSE_BETWEEN_STEPS = 1.0f;
    // How long after the cannon last moved a hit may still be scored.
    static constexpr float HIT_WINDOW_SECONDS = 1.0f;
    static constexpr float DROP_SECONDS = 1.0f;
    static constexpr float FINAL_LINE_DELAY = 1.5f;
    static constexpr float FINISH_DELAY = 3.0f;

    explicit Activity7(const EpisodeStep& step);

    bool init() override;
    bool updateActivity(float dt) override;
    [[nodiscard]] bool hasActivityStarted() override;
    // The game starts over from zero hits.
    void beginActivity() override;
    // Stops the game and resets it; the started and finished flags stay.
    void endActivity() override;

    // Fed by the controller. A touch in the band over the cannon grabs it;
    // moving drags it along the deck and turns its aim. Every touch is
    // claimed.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // The walking cycle: one step of both, then moveComplete.
    void moveGrimbleAndFlom();
    // The end of a step or of a hit: scores a hit, turns them about, or
    // shifts them and waits before the next step.
    void moveComplete();

    [[nodiscard]] engine::Sprite* getBackground() const { return m_pBackground; }
    [[nodiscard]] CCZAnimation* getPobbinStand() const { return m_pPobbinStand; }
    [[nodiscard]] CCZAnimation* getCannon() const { return m_pCannon; }
    [[nodiscard]] CCZAnimation* getGrimble() const { return m_pGrimble; }
    [[nodiscard]] CCZAnimation* getFlom() const { return m_pFlom; }
    [[nodiscard]] CCZAnimation* getWater() const { return m_pWater; }
    // Null when "waterCannon_particle.plist" is missing.
    [[nodiscard]] engine::ParticleSystem* getWaterParticle() const { return m_pWaterParticle; }
    [[nodiscard]] bool isDragging() const { return m_bDragging; }
    [[nodiscard]] bool isJustHit() const { return m_bJustHit; }
    [[nodiscard]] bool isWaterHitAllowed() const { return m_bWaterHitAllowed; }
    [[nodiscard]] int getStepCount() const { return m_nStepCount; }
    [[nodiscard]] int getDirection() const { return m_nDirection; }
    [[nodiscard]] int getHitCount() const { return m_nHitCount; }
    // Where the spray leaves the cannon, in design points.
    [[nodiscard]] float getNozzleDesignX() const;
    // The captain's place on the deck, in design points.
    [[nodiscard]] float getGrimbleDesignX() const;

protected:
    // Removes the frames of the sheets loaded beside the animations' own.
    ~Activity7() override;

private:
    // One-shot: the cannon has stood still for a second, no more hits.
    void alloWaterHitTimer(float dt);
    // One-shot, 1.5 s after the third hit.
    void playFinalAudio(float dt);
    void scoreHit();
    // Flom's animation once, then moveComplete: the beat of the cycle.
    void runFlomThenMoveComplete(int animation);
    // The start of play, shared by the first start and the restart: music,
    // scene, first line, first step.
    void startGame();
    [[nodiscard]] bool takesTouches() const;
    // A design distance or coordinate in the background's node space.
    [[nodiscard]] float toNode(float design) const { return design / m_fScaleFactor; }
    void placeParticleAtStart();

    engine::Sprite* m_pBackground = nullptr;
    CCZAnimation* m_pPobbinStand = nullptr;
    CCZAnimation* m_pCannon = nullptr;
    CCZAnimation* m_pGrimble = nullptr;
    CCZAnimation* m_pFlom = nullptr;
    CCZAnimation* m_pWater = nullptr;
    engine::ParticleSystem* m_pWaterParticle = nullptr;
    bool m_bDragging = false;
    bool m_bJustHit = false;
    bool m_bWaterHitAllowed = false;
    int m_nStepCount = INITIAL_STEP_COUNT;
    int m_nDirection = DIRECTION_RIGHT;
    int m_nHitCount = 0;
    int m_nCannonSoundId = -1;
};
