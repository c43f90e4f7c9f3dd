#pragma once
// The tiki: the lead-in stops once, 57.5 s in, for a spoken answer (unless
// the step was opened from the playhead), and resumes when the child has
// spoken or after a second listening turn in any case. When the clip has
// ended Torvo holds the tiki's tongue under a glowing outline and the child
// pulls it down: each step of drag shows the next frame, the last frame or one
// fast flick down completes the pull, and letting go early springs the tongue
// back frame by frame. The activity finishes at the next one-second
// tick after a completed pull; its row gives the playhead marker and the step
// that follows.

#include "activities/voice/VoicePromptActivity.h"

class CCZAnimation;
namespace engine {
class ActionInterval;
class Event;
class Sprite;
class Touch;
}  // namespace engine

class Activity3 : public VoicePromptActivity {
public:
    static constexpr const char* BACKGROUND_FILE = "int02_background.png";
    static constexpr const char* TONGUE_SHEET = "int02_torvo.plist";
    static constexpr const char* TONGUE_PREFIX = "int02_torvo";
    static constexpr const char* TONGUE_GLOW_FILE = "int02_tikitongue_glow.png";
    static constexpr const char* START_LINE = "KRV_CHNL_020.wav";
    static constexpr const char* REMINDER_LINE = "KRV_CHNL_021.wav";
    static constexpr const char* PULLED_LINE = "KRV_CHNL_022.wav";
    // Looped after a restore, and after each spring-back.
    static constexpr const char* GLOW_LOOP = "Glow Pulse_D7.wav";
    static constexpr const char* GLOW_LOOP_SHORT = "Glow Pulse_D7_1sec.wav";
    static constexpr const char* TONGUE_SOUND = "02 - tiki tongue.wav";

    // Animation 0 is the pull, animation 1 the completed pull.
    static constexpr int PULL_ANIMATION = 0;
    static constexpr int PULLED_ANIMATION = 1;
    static constexpr int PULL_FRAMES = 13;
    static constexpr int PULLED_FRAMES = 10;
    static constexpr float FRAME_SECONDS = 0.05f;
    // Above this frame a further step down completes the pull.
    static constexpr int LAST_STEP_FRAME = 11;
    // A single move down by more than this many points is a flick.
    static constexpr float FLICK_DELTA = 25.0f;
    // The tongue's height over this is the drag of one step.
    static constexpr float STEPS_PER_HEIGHT = 300.0f;
    // The spring-back steps one frame every this many updates.
    static constexpr int RELEASE_FRAME_INTERVAL = 5;

    // Clip position (ms) of the prompt: strictly above this.
    static constexpr int PROMPT_POSITION = 57499;
    // Where a restored game shows the clip.
    static constexpr float RESTORE_CLIP_SECONDS = 118.0f;
    // Design points.
    static constexpr float GLOW_X = 424.0f;
    static constexpr float GLOW_Y = 241.0f;
    static constexpr float AREA_LEFT = 250.0f;
    static constexpr float AREA_RIGHT = 510.0f;
    static constexpr float AREA_BOTTOM = 80.0f;
    static constexpr float AREA_TOP = 360.0f;
    // Ticks (counted before the tick's own) on which the reminder plays.
    static constexpr int FIRST_REMINDER_TICK = 11;
    static constexpr int SECOND_REMINDER_TICK = 31;

    explicit Activity3(const EpisodeStep& step);

    bool init() override;
    bool updateActivity(float dt) override;

    [[nodiscard]] bool hasActivityStarted() override;
    void beginActivity() override;
    void endActivity() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    void updateTimer(float dt);
    // The touch inside the tongue's area, in the background's space.
    [[nodiscard]] bool isTouchInside(const engine::Touch* touch) const;

    // --- what the scene shows, for tests and the scripted child ---------------
    [[nodiscard]] bool isPulled() const { return m_bPulled; }
    [[nodiscard]] bool isTouching() const { return m_bTouching; }
    [[nodiscard]] bool isReleased() const { return m_bReleased; }
    [[nodiscard]] int getTicks() const { return m_nTicks; }
    [[nodiscard]] float getStepDistance() const { return m_fStepDistance; }
    [[nodiscard]] CCZAnimation* getTongue() const { return m_pTongue; }
    [[nodiscard]] engine::Sprite* getTongueGlow() const { return m_pTongueGlow; }

protected:
    // Removes the tongue's sheet from the sprite-frame cache.
    ~Activity3() override;

private:
    void completePull();
    // One frame of the pull, forward or back, by a drag step.
    void stepTongue(bool forward);
    void hideGlow();
    void stopGlowSound();

    // A child of the activity (it owns itself through its parent).
    CCZAnimation* m_pTongue = nullptr;
    float m_fStepDistance = 0.0f;
    float m_fAnchorY = 0.0f;
    float m_fTouchY = 0.0f;
    bool m_bTouching = false;
    bool m_bReleased = false;
    bool m_bPulled = false;
    int m_nReleaseFrames = 0;
    int m_nTicks = 0;
    int m_nGlowSoundId = -1;
    int m_nVoiceSoundId = -1;
    // A child of the background; null when its picture is missing.
    engine::Sprite* m_pTongueGlow = nullptr;
    // Retained here, released by the destructor.
    engine::ActionInterval* m_pGlowFadeIn = nullptr;
    engine::ActionInterval* m_pGlowFadeOut = nullptr;
    engine::ActionInterval* m_pGlowPulse = nullptr;
};
