#pragma once
// The "tap and hold" hint: 26 frames at 0.05 s, centred on its position.

#include "anim/InfoGraph.h"

class TapAndHold : public InfoGraph {
public:
    static constexpr const char* SHEET = "InfoGraphTapAndHold.plist";
    static constexpr const char* FRAME_FORMAT = "InfoGraphTapAndHold_%d.png";
    static constexpr int FRAME_COUNT = 26;

    TapAndHold(engine::Node* parent, const engine::Vec2& position);

    void createInfoGraph() override;
    // The plain run, unchanged.
    void run(int loops) override;

protected:
    // Removes its sheet from the sprite-frame cache.
    ~TapAndHold() override;
};
