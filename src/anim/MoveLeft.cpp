/*
 * Prepares the hint's frames as part of construction and takes their sheet out of the shared cache
 * at destruction.
 */
#include "anim/MoveLeft.h"

#include "engine/res/SpriteFrameCache.h"

MoveLeft::MoveLeft(engine::Node* parent, const engine::Vec2& position) : InfoGraph(parent, position) {
    createInfoGraph();
}

MoveLeft::~MoveLeft() { engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(SHEET); }

void MoveLeft::createInfoGraph() { buildFromSheet(SHEET, FRAME_FORMAT, FRAME_COUNT); }
