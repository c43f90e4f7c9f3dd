/*
 * Builds the hint and a FadeInOut at construction, hands both to runFramed for playing, and
 * answers the fade getters from that same FadeInOut. Destruction drops the sheet and the framing.
 */
#include "anim/TiltForwardAndBackward.h"

#include "anim/FadeInOut.h"
#include "engine/core/Sprite.h"
#include "engine/res/SpriteFrameCache.h"

namespace {

// Top-left corner.
constexpr engine::Vec2 kAnchor{0.0f, 1.0f};

}  // namespace

TiltForwardAndBackward::TiltForwardAndBackward(engine::Node* parent, const engine::Vec2& position)
    : InfoGraph(parent, position) {
    // Inside a constructor the call resolves to this class's own version, so a subclass override
    // would not run here.
    createInfoGraph();
}

TiltForwardAndBackward::~TiltForwardAndBackward() {
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(SHEET);
    if (m_ptrFadeInOut != nullptr) {
        m_ptrFadeInOut->release();
        m_ptrFadeInOut = nullptr;
    }
}

void TiltForwardAndBackward::createInfoGraph() {
    buildFromSheet(SHEET, FRAME_FORMAT, FRAME_COUNT, kAnchor);
    // Owned through the reference from new, which the destructor releases.
    m_ptrFadeInOut = new FadeInOut();
}

void TiltForwardAndBackward::run(int loops) { runFramed(loops, m_ptrFadeInOut); }

engine::Animate* TiltForwardAndBackward::getFadeInAnim() const { return m_ptrFadeInOut->getFadeInAnim(); }

engine::Animate* TiltForwardAndBackward::getFadeOutAnim() const { return m_ptrFadeInOut->getFadeOutAnim(); }

engine::SpriteFrame* TiltForwardAndBackward::getInitialFrame() const {
    return m_ptrFadeInOut->getInitialFrame();
}
