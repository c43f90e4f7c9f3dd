/*
 * Builds the hint and its FadeInOut framing at construction, plays the two together through
 * runFramed, and drops the sheet and the framing at destruction.
 */
#include "anim/ShakeUpAndDown.h"

#include "anim/FadeInOut.h"
#include "engine/core/Sprite.h"
#include "engine/res/SpriteFrameCache.h"

namespace {

// Top-left corner.
constexpr engine::Vec2 kAnchor{0.0f, 1.0f};

}  // namespace

ShakeUpAndDown::ShakeUpAndDown(engine::Node* parent, const engine::Vec2& position)
    : InfoGraph(parent, position) {
    createInfoGraph();
}

ShakeUpAndDown::~ShakeUpAndDown() {
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(SHEET);
    if (m_ptrFadeInOut != nullptr) {
        m_ptrFadeInOut->release();
        m_ptrFadeInOut = nullptr;
    }
}

void ShakeUpAndDown::createInfoGraph() {
    buildFromSheet(SHEET, FRAME_FORMAT, FRAME_COUNT);
    // The reference from new belongs to this object; the destructor releases it.
    m_ptrFadeInOut = new FadeInOut();
}

void ShakeUpAndDown::run(int loops) {
    if (getInfoGraphSprite() != nullptr) {
        // Set before the framed run starts, because buildFromSheet was given no anchor here.
        getInfoGraphSprite()->setAnchorPoint(kAnchor);
    }
    runFramed(loops, m_ptrFadeInOut);
}

engine::SpriteFrame* ShakeUpAndDown::getInitialFrame() const { return m_ptrFadeInOut->getInitialFrame(); }
