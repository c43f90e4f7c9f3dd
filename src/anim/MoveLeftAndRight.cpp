/*
 * Construction builds the hint from its own sheet through the base class; destruction removes that
 * sheet's frames from the shared cache.
 */
#include "anim/MoveLeftAndRight.h"

#include "engine/res/SpriteFrameCache.h"

MoveLeftAndRight::MoveLeftAndRight(engine::Node* parent, const engine::Vec2& position)
    : InfoGraph(parent, position) {
    createInfoGraph();
}

MoveLeftAndRight::~MoveLeftAndRight() {
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(SHEET);
}

void MoveLeftAndRight::createInfoGraph() { buildFromSheet(SHEET, FRAME_FORMAT, FRAME_COUNT); }
