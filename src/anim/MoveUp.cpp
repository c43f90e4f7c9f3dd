/*
 * Ties one sheet to the hint's lifetime: read when it is constructed, uncached when it is
 * destroyed.
 */
#include "anim/MoveUp.h"

#include "engine/res/SpriteFrameCache.h"

MoveUp::MoveUp(engine::Node* parent, const engine::Vec2& position) : InfoGraph(parent, position) {
    createInfoGraph();
}

MoveUp::~MoveUp() { engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(SHEET); }

void MoveUp::createInfoGraph() { buildFromSheet(SHEET, FRAME_FORMAT, FRAME_COUNT); }
