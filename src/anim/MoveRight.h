#pragma once
// The "drag right" hint: 21 frames at 0.05 s, centred on its position.

#include "anim/InfoGraph.h"

class MoveRight : public InfoGraph {
public:
    static constexpr const char* SHEET = "InfoGraphMoveRight.plist";
    static constexpr const char* FRAME_FORMAT = "InfoGraphMoveRight_%d.png";
    static constexpr int FRAME_COUNT = 21;

    MoveRight(engine::Node* parent, const engine::Vec2& position);

    void createInfoGraph() override;

protected:
    // Removes its sheet from the sprite-frame cache.
    ~MoveRight() override;
};
