/*
 * Stores a frame's geometry in pixels and converts to points on request, so a changed content
 * scale shows up in the next call without rebuilding frames. At factor 2, a 64x32 pixel rectangle
 * at (20, 40) reads as 32x16 at (10, 20).
 */
#include "engine/res/SpriteFrame.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/res/Texture2D.h"

namespace engine {

namespace {
// Falls back to 1 for a zero or negative factor, so the getters never divide by zero.
float contentScale() {
    float factor = Director::getInstance()->getContentScaleFactor();
    return factor > 0.0f ? factor : 1.0f;
}
}  // namespace

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                 const Vec2& offsetInPixels, const Size& originalSizeInPixels) {
    if (texture == nullptr) {
        log("SpriteFrame::create: no texture; no frame");
        return nullptr;
    }
    auto* frame = new SpriteFrame(texture, rectInPixels, rotated, offsetInPixels, originalSizeInPixels);
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rectInPixels) {
    return create(texture, rectInPixels, false, Vec2::ZERO, rectInPixels.size);
}

SpriteFrame::SpriteFrame(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                         const Vec2& offsetInPixels, const Size& originalSizeInPixels)
    : texture_(texture),
      rectInPixels_(rectInPixels),
      rotated_(rotated),
      offsetInPixels_(offsetInPixels),
      originalSizeInPixels_(originalSizeInPixels) {
    // Paired with the release in the destructor. The pointer is not tested here, so whoever calls
    // the constructor must pass a texture.
    texture_->retain();
}

SpriteFrame::~SpriteFrame() { texture_->release(); }

Rect SpriteFrame::getRect() const {
    const float factor = contentScale();
    return Rect(rectInPixels_.origin / factor, rectInPixels_.size / factor);
}

Vec2 SpriteFrame::getOffset() const { return offsetInPixels_ / contentScale(); }

Size SpriteFrame::getOriginalSize() const { return originalSizeInPixels_ / contentScale(); }

}  // namespace engine
