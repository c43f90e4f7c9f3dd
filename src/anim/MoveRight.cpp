/*
 * Has the base class build the hint from one sheet at construction, and uncaches that sheet at
 * destruction.
 */
#include "anim/MoveRight.h"

#include "engine/res/SpriteFrameCache.h"

MoveRight::MoveRight(engine::Node* parent, const engine::Vec2& position) : InfoGraph(parent, position) {
    createInfoGraph();
}

MoveRight::~MoveRight() { engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(SHEET); }

void MoveRight::createInfoGraph() { buildFromSheet(SHEET, FRAME_FORMAT, FRAME_COUNT); }
