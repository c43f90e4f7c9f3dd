/*
 * Builds the hint from its sheet at construction, uncaches the sheet at destruction, and leaves
 * playing to the base class.
 */
#include "anim/TapAndHold.h"

#include "engine/res/SpriteFrameCache.h"

TapAndHold::TapAndHold(engine::Node* parent, const engine::Vec2& position) : InfoGraph(parent, position) {
    createInfoGraph();
}

TapAndHold::~TapAndHold() { engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(SHEET); }

void TapAndHold::createInfoGraph() { buildFromSheet(SHEET, FRAME_FORMAT, FRAME_COUNT); }

void TapAndHold::run(int loops) { InfoGraph::run(loops); }
