/*
 * Loads the hint's frames from its sheet while constructing, and drops that sheet from the shared
 * cache when destroyed.
 */
#include "anim/MoveDown.h"

#include "engine/res/SpriteFrameCache.h"

MoveDown::MoveDown(engine::Node* parent, const engine::Vec2& position) : InfoGraph(parent, position) {
    createInfoGraph();
}

MoveDown::~MoveDown() { engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(SHEET); }

void MoveDown::createInfoGraph() { buildFromSheet(SHEET, FRAME_FORMAT, FRAME_COUNT); }
