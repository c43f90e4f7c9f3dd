#pragma once
// The "drag up" hint: 21 frames at 0.05 s, centred on its position.

#include "anim/InfoGraph.h"

class MoveUp : public InfoGraph {
public:
    static constexpr const char* SHEET = "InfoGraphMoveUp.plist";
    static constexpr const char* FRAME_FORMAT = "InfoGraphMoveUp_%d.png";
    static constexpr int FRAME_COUNT = 21;

    MoveUp(engine::Node* parent, const engine::Vec2& position);

    void createInfoGraph() override;

protected:
    // Removes its sheet from the sprite-frame cache.
    ~MoveUp() override;
};
