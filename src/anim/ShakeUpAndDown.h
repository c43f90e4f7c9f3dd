#pragma once
// The "shake the device up and down" hint: 14 frames at 0.05 s, anchored at its top-left corner, set at each
// run, framed by the shared fade-in (0.5 s) and fade-out (1 s).

#include "anim/InfoGraph.h"

class FadeInOut;

class ShakeUpAndDown : public InfoGraph {
public:
    static constexpr const char* SHEET = "InfoGraphShakeUpAndDown.plist";
    static constexpr const char* FRAME_FORMAT = "InfoGraphShakeUpAndDown_%d.png";
    static constexpr int FRAME_COUNT = 14;

    ShakeUpAndDown(engine::Node* parent, const engine::Vec2& position);

    void createInfoGraph() override;
    // Fade in, the hint `loops` times, fade out, then hidden.
    void run(int loops) override;
    // The first fade-in frame.
    [[nodiscard]] engine::SpriteFrame* getInitialFrame() const override;

protected:
    // Removes its sheet from the sprite-frame cache and lets its framing go.
    ~ShakeUpAndDown() override;

private:
    FadeInOut* m_ptrFadeInOut = nullptr;
};
