#pragma once
// The listening widget of the voice games: a rounded panel slides down from
// the top edge, five level bars pulse on it, and the owner hears back through
// one call-back whether the child's voice was heard. The host makes the
// decision (its voice native raises "onVoiceDetected_event"); the widget adds
// only the timing, the animation and the reports.
//
// A voice run (red panel) asks the host to listen and reports "voiceDetected"
// or "voiceNotDetected"; a passive run (green panel) only pulses for its
// seconds and leaves without a report. "slideInDone" comes every time the
// panel has arrived, "hidden" when `stopAllInternalActions` hid it.
//
// It does not decide anything from sound levels, nor does it show the
// begin/end-of-speech events beyond a log line.

#include "engine/core/Layer.h"

#include <array>
#include <functional>
#include <string>

namespace engine {
class EventListenerCustom;
class FiniteTimeAction;
class Sprite;
}  // namespace engine

class VoiceAnimation : public engine::Layer {
public:
    using CallBack = std::function<void(const std::string& report)>;

    static constexpr const char* SLIDE_IN_DONE = "slideInDone";
    static constexpr const char* VOICE_DETECTED = "voiceDetected";
    static constexpr const char* VOICE_NOT_DETECTED = "voiceNotDetected";
    static constexpr const char* HIDDEN = "hidden";

    // An autoreleased widget, built and listening: the owner adds it as a
    // child and keeps it hidden until a turn needs it.
    static VoiceAnimation* create();

    // Registers the three host-event listeners and builds the panel (runs
    // `init`). The creator owns the first reference, as with any engine object.
    VoiceAnimation();

    bool init() override;

    // Only the first call-back counts; a later one is ignored (logged).
    void registerCallBack(CallBack callBack);

    // Slides the panel in on the left or the right and runs for `seconds`
    // after it has arrived. Without a microphone a voice run counts the
    // seconds one by one, so they must be whole.
    void runAnim(bool voiceMode, bool rightSide, float seconds);
    void runAnim(bool voiceMode, bool rightSide);

    // A detection ends the pulse with the burst; later ones are ignored until
    // the next run (or `stopAllInternalActions`) forgets it.
    void onVoiceDetected();

    // Ends the current run at once: the host stops listening, every countdown
    // and move of the widget stops, the panel hides and "hidden" is reported.
    // Nothing of the stopped run reports afterwards.
    void stopAllInternalActions();

    // Ends the pulse: true lets the panel leave on the next frame, false
    // hides it at once and reports "hidden".
    void removeSpeakers(bool slideOut);

    void update(float dt) override;

protected:
    ~VoiceAnimation() override;

private:
    // Action call-backs.
    void setSlideInCompleted();
    void setSlideOutCompleted();

    void startTimer();
    void startMicTimer();
    void updateSpeakerVisibilityTimer(float dt);
    void updateMicTimer(float dt);
    void updateSpeakerTimer(float dt);

    void updateForPassive(float dt);
    void setHeightOfListnerBars();
    void setAnchorPoints();
    void drawSprites();

    // Runs `first` then `second` on the panel; without a panel picture a wait
    // of the same length runs on the widget, so owners still hear on time.
    void runPanelSequence(engine::FiniteTimeAction* first, engine::FiniteTimeAction* second);
    [[nodiscard]] engine::FiniteTimeAction* panelMove(float duration, float y);
    [[nodiscard]] float panelTopY() const;
    void setColumnScales(const std::array<float, 5>& scales);
    void setBarOpacity(int opacity);
    void report(const char* text);

    engine::EventListenerCustom* m_ptrBeginOfSpeechListener = nullptr;
    engine::EventListenerCustom* m_ptrEndOfSpeechListener = nullptr;
    engine::EventListenerCustom* m_ptrVoiceDetectedListener = nullptr;

    engine::Sprite* m_ptrListenerBack = nullptr;
    std::array<engine::Sprite*, 5> m_ptrLevelBars{};
    std::array<engine::Sprite*, 5> m_ptrColumns{};
    engine::Sprite* m_ptrInnerShadow = nullptr;
    engine::Sprite* m_ptrGlow = nullptr;

    float m_fBarX = 0.0f;
    float m_fBarY = 0.0f;
    float m_fMinScale = 1.0f;
    float m_fPeakScale = 1.6f;
    float m_fColumnOffset = 0.2f;
    float m_fScaleStep = 0.1f;
    bool m_bGrowing = true;
    bool m_bPeakRising = true;
    int m_nMinOpacity = 30;
    int m_nMaxOpacity = 80;
    int m_nOpacityStep = 10;
    bool m_bSlidIn = false;
    float m_fMicCountdown = 4.0f;
    bool m_bVoiceMode = false;
    float m_fPanelX = 30.0f;
    bool m_bSlideOutPending = false;
    float m_fSeconds = 4.0f;
    bool m_bVoiceHeard = false;
    float m_fBurstCountdown = 6.0f;
    CallBack m_fnCallBack;
};
