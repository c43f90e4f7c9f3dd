#pragma once
// The "tilt the device left and right" hint: 20 frames at 0.05 s, anchored at its top-left corner, framed by
// the shared fade-in (0.5 s) and fade-out (1 s).

#include "anim/InfoGraph.h"

class FadeInOut;

class TiltLeftAndRight : public InfoGraph {
public:
    static constexpr const char* SHEET = "InfoGraphTiltLeftAndRight.plist";
    static constexpr const char* FRAME_FORMAT = "InfoGraphTiltLeftAndRight_%d.png";
    static constexpr int FRAME_COUNT = 20;

    TiltLeftAndRight(engine::Node* parent, const engine::Vec2& position);

    void createInfoGraph() override;
    // Fade in, the hint `loops` times, fade out, then hidden.
    void run(int loops) override;
    [[nodiscard]] engine::Animate* getFadeInAnim() const override;
    [[nodiscard]] engine::Animate* getFadeOutAnim() const override;
    // The first fade-in frame.
    [[nodiscard]] engine::SpriteFrame* getInitialFrame() const override;

protected:
    // Removes its sheet from the sprite-frame cache and lets its framing go.
    ~TiltLeftAndRight() override;

private:
    FadeInOut* m_ptrFadeInOut = nullptr;
};
