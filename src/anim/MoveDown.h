#pragma once
// The "drag down" hint: 21 frames at 0.05 s, centred on its position.

#include "anim/InfoGraph.h"

class MoveDown : public InfoGraph {
public:
    static constexpr const char* SHEET = "InfoGraphMoveDown.plist";
    static constexpr const char* FRAME_FORMAT = "InfoGraphMoveDown_%d.png";
    static constexpr int FRAME_COUNT = 21;

    MoveDown(engine::Node* parent, const engine::Vec2& position);

    void createInfoGraph() override;

protected:
    // Removes its sheet from the sprite-frame cache.
    ~MoveDown() override;
};
