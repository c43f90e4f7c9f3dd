#pragma once
// The "drag left" hint: 21 frames at 0.05 s, centred on its position.

#include "anim/InfoGraph.h"

class MoveLeft : public InfoGraph {
public:
    static constexpr const char* SHEET = "InfoGraphMoveLeft.plist";
    static constexpr const char* FRAME_FORMAT = "InfoGraphMoveLeft_%d.png";
    static constexpr int FRAME_COUNT = 21;

    MoveLeft(engine::Node* parent, const engine::Vec2& position);

    void createInfoGraph() override;

protected:
    // Removes its sheet from the sprite-frame cache.
    ~MoveLeft() override;
};
