#pragma once
// What the two flying activities share: a character hangs under a spinning
// propeller in the sky; the child grabs it and drags it around. Let go, the
// pair sinks toward the bottom edge and the game is over when the sink ends;
// a grab during the sink stops it where it is. The longer the game runs, the
// faster the sink: a speed step rises every two seconds, up to a sink three
// and a third times as fast. Laughs play on a timer and on every third
// release; a reminder line plays on its own timer until the first grab.
//
// The members differ in their episode row (clip, start time, marker,
// successor), in data (sheets, places, sounds; their Layout) and in four
// points of behaviour, which they
// override: the reminder's timer and when a grab cancels it, the laugh, the
// picture the characters take on a release, and what else a trip to the
// background resets.
//
// Node tree: activity -> background picture -> propeller, glow, characters
// (each a frame animation whose sprite moves; the animation nodes stay at the
// background's origin, so their touch test holds).

#include "activity/CActivity.h"
#include "engine/base/Vec2.h"

class CCZAnimation;

namespace engine {
class Event;
class FiniteTimeAction;
class Sprite;
class Touch;
}  // namespace engine

class FlyingActivity : public CActivity {
public:
    struct Layout {
        // Design points; divided by the scale factor when placed.
        engine::Vec2 helixPosition;
        const char* helixSheet;
        const char* helixPrefix;
        engine::Vec2 glowPosition;
        engine::Vec2 flyerPosition;
        const char* flyerSheet;
        const char* flyerPrefix;
        // Frames of the full idle loop (animation 0).
        int flyerFrames;
        // The frame that faces the other way; animation 1 is the idle loop's
        // second half, from this frame on.
        int turnFrame;
        const char* musicLoop;
        const char* propellerLoop;
        const char* openingLine;
    };

    static constexpr const char* BACKGROUND = "int19_background.png";
    static constexpr const char* GLOW_SHEET = "flyingPirates_helix_glow.plist";
    static constexpr const char* GLOW_PREFIX = "flyingPirates_helix_glow_";
    static constexpr int HELIX_FRAMES = 4;
    static constexpr float HELIX_DELAY = 0.05f;
    static constexpr int GLOW_FRAMES = 4;
    static constexpr float GLOW_DELAY = 0.25f;
    static constexpr float FLYER_DELAY = 0.05f;
    static constexpr int TURN_ANIMATION_FRAMES = 15;
    // Digit code 1: two digits.
    static constexpr int TWO_DIGITS = 1;
    static constexpr int IDLE_ANIMATION = 0;
    static constexpr int TURN_ANIMATION = 1;

    // A drag of more than this (design points, either way) in one report
    // turns the characters toward it.
    static constexpr float TURN_THRESHOLD = 3.0f;
    // After the last turn the characters wait this long before they idle.
    static constexpr float TURN_SETTLE_SECONDS = 0.5f;
    // Seconds the sink takes for one screen height at speed step 0; every
    // step takes a tenth of a second off.
    static constexpr float SINK_SECONDS_PER_HEIGHT = 10.0f;
    static constexpr float STEPS_PER_SECOND = 10.0f;
    static constexpr int MAX_SPEED_STEP = 70;
    static constexpr float SPEED_STEP_SECONDS = 2.0f;
    static constexpr float LAUGH_SECONDS = 10.0f;
    // Every this many releases (the first included) the characters laugh.
    static constexpr int LAUGH_EVERY_RELEASES = 3;
    // Set in the background: a restored lead-in goes back no further than
    // where it stood.
    static constexpr float BACKGROUND_START_TIME = 100.0f;

    bool init() override;
    bool updateActivity(float dt) override;
    [[nodiscard]] bool hasActivityStarted() override;
    // Back from the background with the game started: it starts over at the
    // start positions.
    void beginActivity() override;
    // Stops the game and its sounds and resets it to a restartable state.
    void endActivity() override;

    // Fed by the controller; always claims the touch. Only the finger that
    // grabbed the characters drags and releases them.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    void setActivityComplete();
    void runIdleAnimation();
    void increaseSpeedFactor(float dt);
    // The reminder's timer.
    virtual void audioTimer(float dt) = 0;
    // The laugh of the member's characters, on its timer and on releases.
    virtual void playLaugh(float dt) = 0;

    [[nodiscard]] const Layout& getLayout() const { return m_layout; }
    // An empty holder when "int19_background.png" is missing.
    [[nodiscard]] engine::Sprite* getBackground() const { return m_pBackground; }
    [[nodiscard]] CCZAnimation* getHelix() const { return m_pHelix; }
    [[nodiscard]] CCZAnimation* getHelixGlow() const { return m_pHelixGlow; }
    [[nodiscard]] CCZAnimation* getFlyer() const { return m_pFlyer; }
    [[nodiscard]] bool isDragging() const { return m_bDragging; }
    // Let go and not caught again; stays true once the sink has ended.
    [[nodiscard]] bool isSinking() const { return m_pFlyerFall != nullptr; }
    [[nodiscard]] int getSpeedStep() const { return m_nSpeedStep; }
    [[nodiscard]] int getReminderSoundId() const { return m_nReminderSoundId; }
    [[nodiscard]] int getReleaseCount() const { return m_nReleaseCount; }
    // Seconds a sink from design height `y` of characters `h` design points
    // high takes at speed step `step`.
    [[nodiscard]] static float sinkSeconds(float y, float h, int step);
    // Seconds a sink over one screen height takes at speed step `step`.
    [[nodiscard]] static float sinkFactor(int step);

protected:
    FlyingActivity(const EpisodeStep& step, const Layout& layout);
    // Removes the three sheets' frames from the shared cache.
    ~FlyingActivity() override;

    // Schedules the reminder's timer, at the start and at a restart.
    virtual void scheduleReminder() = 0;
    // Whether a grab now stops the reminder's timer and its line.
    [[nodiscard]] virtual bool grabCancelsReminder() const = 0;
    // The characters' picture once they are let go.
    virtual void settleAfterRelease() = 0;

    // The turn rule: on the turn frame the second half plays once and the
    // idle loop follows; otherwise the idle loop plays.
    void settleFlyer();
    void unscheduleTimers();

    engine::Sprite* m_pBackground = nullptr;
    CCZAnimation* m_pHelix = nullptr;
    CCZAnimation* m_pHelixGlow = nullptr;
    CCZAnimation* m_pFlyer = nullptr;
    // Retained while held: the engine drops an action once it ends, and a
    // grab stops a sink that may have ended meanwhile.
    engine::FiniteTimeAction* m_pHelixFall = nullptr;
    engine::FiniteTimeAction* m_pFlyerFall = nullptr;
    bool m_bDragging = false;
    int m_nSpeedStep = 0;
    int m_nReminderSoundId = -1;
    int m_nReleaseCount = 0;

private:
    // The music, the three animations, the propeller, the opening line and
    // the timers: shared by the start and the restart.
    void startGame();
    void placeAtStart();
    // Stops the sinks where they stand and lets go of them.
    void stopFalls();
    [[nodiscard]] bool takesTouches() const;

    Layout m_layout;
    // The finger that holds the characters.
    int m_nDragTouchId = -1;
};
