#pragma once
// The "tilt the device forward and backward" hint: 24 frames at 0.05 s, anchored at its top-left corner,
// framed by the shared fade-in (0.5 s) and fade-out (1 s).

#include "anim/InfoGraph.h"

class FadeInOut;

class TiltForwardAndBackward : public InfoGraph {
public:
    static constexpr const char* SHEET = "InfoGraphTiltForwardAndBackward.plist";
    static constexpr const char* FRAME_FORMAT = "InfoGraphTiltForwardAndBackward_%d.png";
    static constexpr int FRAME_COUNT = 24;

    TiltForwardAndBackward(engine::Node* parent, const engine::Vec2& position);

    void createInfoGraph() override;
    // Fade in, the hint `loops` times, fade out, then hidden.
    void run(int loops) override;
    [[nodiscard]] engine::Animate* getFadeInAnim() const override;
    [[nodiscard]] engine::Animate* getFadeOutAnim() const override;
    // The first fade-in frame.
    [[nodiscard]] engine::SpriteFrame* getInitialFrame() const override;

protected:
    // Removes its sheet from the sprite-frame cache and lets its framing go.
    ~TiltForwardAndBackward() override;

private:
    FadeInOut* m_ptrFadeInOut = nullptr;
};
