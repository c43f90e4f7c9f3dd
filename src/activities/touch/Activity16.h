#pragma once
// The rope over two pulleys, after the seventeenth lead-in. First the child
// pulls the rope down, then sideways to the right until the knot comes free;
// an animated arrow introduces each phase. The two pulleys are frame
// animations of nine frames stepped by the drag: frames 0-3 belong to the
// pull down, 3-8 to the pull sideways. A rope let go too early slides back.
// When both pulleys stand on their last frame at the end of a touch the knot
// comes free and the game is over.
//
// A return from the background restarts the pull down with its hint.

#include "activity/CActivity.h"
#include "app/Utils.h"
#include "engine/base/Rect.h"
#include "engine/base/Size.h"

class CCZAnimation;
namespace engine {
class Event;
class Sprite;
class Touch;
}  // namespace engine

class Activity16 : public CActivity {
public:
    static constexpr const char* BACKGROUND_FILE = "int17_background.png";
    static constexpr const char* PULLEY_FILE = "int17_pullie.png";
    static constexpr const char* LEFT_PULLEY_SHEET = "int17_leftPullie.plist";
    static constexpr const char* RIGHT_PULLEY_SHEET = "int17_rightPullie.plist";
    static constexpr const char* ROPE_GLOW_SHEET = "int17_glow.plist";
    static constexpr const char* REMOVE_ROPE_GLOW_SHEET = "int17_removerope_glow.plist";
    static constexpr const char* ARROW_SHEET = "int17_arrow.plist";

    static constexpr const char* START_LINE = "KRV_CHNL_173.wav";
    static constexpr const char* REMINDER_LINE = "KRV_CHNL_172.wav";
    static constexpr const char* SIDEWAYS_LINE = "KRV_CHNL_174.wav";
    static constexpr const char* MUSIC_LOOP = "18 - music loop.wav";
    static constexpr const char* KNOT_FREE_SOUND = "17_knot_free.wav";

    static constexpr int PULLEY_FRAMES = 9;
    // The last frame of the pull down, the first of the pull sideways.
    static constexpr int PHASE_FRAME = 3;
    static constexpr int ARROW_FRAMES = 31;
    static constexpr int ARROW_LOOPS = 2;
    static constexpr float ARROW_SCALE = 0.4f;
    // The spring-back steps one frame every this many display frames.
    static constexpr int SPRING_FRAME_INTERVAL = 3;
    static constexpr float REMINDER_SECONDS = 3.4f;
    // Design units of drag per step.
    static constexpr float DOWN_STEP = 50.0f;
    static constexpr float SIDE_STEP = 30.0f;
    // The grid of design points the background's picture spans.
    static constexpr engine::Size DESIGN_GRID{Utils::DESIGN_WIDTH, Utils::DESIGN_HEIGHT};
    // Design points of the background (origin, size): where a touch grips
    // the rope, for the pull down and for the pull sideways.
    static constexpr engine::Rect DOWN_AREA{310.0f, 30.0f, 110.0f, 270.0f};
    static constexpr engine::Rect SIDE_AREA{420.0f, 220.0f, 330.0f, 110.0f};
    // Where the arrow's node stands for the second hint, and for the first
    // hint after a restart.
    static constexpr float SIDE_HINT_X = 120.0f;
    static constexpr float SIDE_HINT_Y = 80.0f;
    static constexpr float RESTART_HINT_X = -16.0f;
    static constexpr float RESTART_HINT_Y = -22.0f;

    explicit Activity16(const EpisodeStep& step);

    bool init() override;
    bool updateActivity(float dt) override;

    [[nodiscard]] bool hasActivityStarted() override;
    void beginActivity() override;
    void endActivity() override;

    // Always claims the touch.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // The end of the pull-down hint: pulling down works from now on.
    void XArrowComplete();
    // The end of the sideways hint.
    void YArrowComplete();
    [[nodiscard]] bool isTouchInsideX(const engine::Touch* touch) const;
    [[nodiscard]] bool isTouchInsideY(const engine::Touch* touch) const;
    // Once, 3.4 s after the start: the reminder while the pull down is on.
    void updateAudioTimer(float dt);

    // --- what the scene shows, for tests and the scripted child ---------------
    [[nodiscard]] CCZAnimation* getArrow() const { return m_pArrow; }
    [[nodiscard]] CCZAnimation* getLeftPulley() const { return m_pLeftPulley; }
    [[nodiscard]] CCZAnimation* getRightPulley() const { return m_pRightPulley; }
    [[nodiscard]] CCZAnimation* getRopeGlow() const { return m_pRopeGlow; }
    [[nodiscard]] CCZAnimation* getRemoveRopeGlow() const { return m_pRemoveRopeGlow; }
    [[nodiscard]] engine::Sprite* getPulley() const { return m_pPulley; }
    [[nodiscard]] bool isPullDownPhase() const { return m_bPullDownPhase; }
    [[nodiscard]] bool isDownHintDone() const { return m_bDownHintDone; }
    [[nodiscard]] bool isSideHintDone() const { return m_bSideHintDone; }
    [[nodiscard]] bool isSpringingBack() const { return m_bSpringBack; }
    [[nodiscard]] float getDownStep() const { return m_fDownStep; }
    [[nodiscard]] float getSideStep() const { return m_fSideStep; }

protected:
    // Removes the five sheets from the sprite-frame cache.
    ~Activity16() override;

private:
    // Shows the arrow with its node at `at` (design points), its sprite turned
    // to `rotation`, and plays it twice before `complete`.
    void runHint(float x, float y, float rotation, void (Activity16::*complete)());
    // The arrow twice, then `complete`.
    void playArrow(void (Activity16::*complete)());
    // `area` in design points of the background.
    [[nodiscard]] bool isTouchInside(const engine::Touch* touch, const engine::Rect& area) const;
    void anchorAt(const engine::Touch* touch);
    void playLine(const char* line);
    void pullDown(const engine::Touch* touch);
    void pullSideways(const engine::Touch* touch);

    // Children of the background (each owns itself through its parent).
    CCZAnimation* m_pArrow = nullptr;
    CCZAnimation* m_pLeftPulley = nullptr;
    CCZAnimation* m_pRightPulley = nullptr;
    CCZAnimation* m_pRopeGlow = nullptr;
    CCZAnimation* m_pRemoveRopeGlow = nullptr;
    bool m_bAnchored = false;
    bool m_bPullDownPhase = true;
    bool m_bSecondLinePlayed = false;
    bool m_bDownHintDone = false;
    bool m_bSideHintDone = false;
    bool m_bSpringBack = false;
    // Screen points.
    float m_fDownStep = 0.0f;
    float m_fSideStep = 0.0f;
    float m_fLastY = 0.0f;
    float m_fLastX = 0.0f;
    int m_nSpringFrames = 0;
    // A child of the background; an empty stand-in when its picture is missing.
    engine::Sprite* m_pPulley = nullptr;
    // Sound ids start at 1: 0 names no sound.
    int m_nVoiceSoundId = 0;
};
