#pragma once
// The "drag left and right" hint: 36 frames at 0.05 s, centred on its position.

#include "anim/InfoGraph.h"

class MoveLeftAndRight : public InfoGraph {
public:
    static constexpr const char* SHEET = "InfoGraphMoveLeftAndRight.plist";
    static constexpr const char* FRAME_FORMAT = "InfoGraphMoveLeftAndRight_%d.png";
    static constexpr int FRAME_COUNT = 36;

    MoveLeftAndRight(engine::Node* parent, const engine::Vec2& position);

    void createInfoGraph() override;

protected:
    // Removes its sheet from the sprite-frame cache.
    ~MoveLeftAndRight() override;
};
