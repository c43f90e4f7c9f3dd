/*
 * Draws one rectangle of a texture as a single quad and looks after the references and sizes
 * behind it. The factories build a sprite, run its set-up and return it autoreleased, or return
 * null when an input is missing. Changes of texture, frame or rectangle all end in `show`, which
 * swaps the held objects, stores the pixel values and derives the point values from them. `draw`
 * later reads that state, takes the place of the quad from `getDrawRect` and queues the quad.
 */
#include "engine/core/Sprite.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/core/SpriteBatchNode.h"
#include "engine/render/RenderQueue.h"
#include "engine/res/FileUtils.h"
#include "engine/res/MissingResources.h"
#include "engine/res/SpriteFrame.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/Texture2D.h"
#include "engine/res/TextureCache.h"

#include <utility>

namespace engine {

namespace {

// A factor of zero or less reads as 1, because callers divide by the result as well as multiply.
float contentScale() {
    float factor = Director::getInstance()->getContentScaleFactor();
    return factor > 0.0f ? factor : 1.0f;
}

// In pixels already, so it goes to `initWithTexture` without the scaling that a caller's rectangle
// in points needs.
Rect wholeTexture(const Texture2D& texture) {
    return Rect(0.0f, 0.0f, static_cast<float>(texture.getPixelsWide()),
                static_cast<float>(texture.getPixelsHigh()));
}

// The reference from `new` is settled here: a failed set-up releases it and gives null, a
// successful one leaves it to the autorelease pool. A caller that keeps the sprite must therefore
// retain it or give it an owner.
template <class Init>
Sprite* make(Sprite* sprite, Init init) {
    if (!init(sprite)) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

}  // namespace

Sprite::Sprite() = default;

// Gives back the two references taken in `show`; both pointers are null in a sprite that never had
// a texture.
Sprite::~Sprite() {
    if (spriteFrame_ != nullptr) {
        spriteFrame_->release();
    }
    if (texture_ != nullptr) {
        texture_->release();
    }
}

Sprite* Sprite::create() {
    return make(new Sprite(), [](Sprite* sprite) { return sprite->init(); });
}

Sprite* Sprite::create(const std::string& filename) {
    // An empty path means the file was not found. Stopping before the texture cache is asked keeps
    // this to one log line and one report.
    if (FileUtils::getInstance()->fullPathForFilename(filename).empty()) {
        log("Sprite: '%s' not found; nothing drawn", filename.c_str());
        MissingResources::report(MissingResources::Kind::File, filename);
        return nullptr;
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (texture == nullptr) {
        return nullptr;  // the texture said why
    }
    return createWithTexture(texture);
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (texture == nullptr) {
        log("Sprite::createWithTexture: texture is null; no sprite");
        return nullptr;
    }
    return make(new Sprite(), [texture](Sprite* sprite) {
        return sprite->initWithTexture(texture, wholeTexture(*texture), false);
    });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (texture == nullptr) {
        log("Sprite::createWithTexture: texture is null; no sprite");
        return nullptr;
    }
    // Points become pixels here: at factor 2, a rectangle at (10, 5) of size 20 x 30 becomes (20,
    // 10) and 40 x 60.
    const float factor = contentScale();
    const Rect rectInPixels(rect.origin * factor, rect.size * factor);
    return make(new Sprite(),
                [&](Sprite* sprite) { return sprite->initWithTexture(texture, rectInPixels, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (frame == nullptr) {
        log("Sprite::createWithSpriteFrame: frame is null; no sprite");
        return nullptr;
    }
    // A new sprite has no parent and the frame is not null, so `setSpriteFrame` cannot refuse here
    // and true is the right answer.
    return make(new Sprite(), [frame](Sprite* sprite) {
        if (!sprite->init()) {
            return false;
        }
        sprite->setSpriteFrame(frame);
        return true;
    });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (frame == nullptr) {
        return nullptr;  // the cache said which name
    }
    return createWithSpriteFrame(frame);
}

bool Sprite::init() {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated) {
    if (!init()) {
        return false;
    }
    show(texture, nullptr, rectInPixels, rotated, Vec2::ZERO, rectInPixels.size);
    return true;
}

// With a texture but no frame, a frame is made from the same values, so `getSpriteFrame` has
// something to return whichever way the sprite was set up. With neither, both members end up null
// while the rectangle and sizes are still stored.
void Sprite::show(Texture2D* texture, SpriteFrame* frame, const Rect& rectInPixels, bool rotated,
                  const Vec2& offsetInPixels, const Size& untrimmedSizeInPixels) {
    if (frame == nullptr && texture != nullptr) {
        frame = SpriteFrame::create(texture, rectInPixels, rotated, offsetInPixels, untrimmedSizeInPixels);
    }
    // Retain before release: the new frame or texture may be the old one.
    if (frame != nullptr) {
        frame->retain();
    }
    if (spriteFrame_ != nullptr) {
        spriteFrame_->release();
    }
    spriteFrame_ = frame;
    if (texture != nullptr) {
        texture->retain();
    }
    if (texture_ != nullptr) {
        texture_->release();
    }
    texture_ = texture;

    // Points are worked out once, with the factor of this moment: an untrimmed size of 200 x 100
    // pixels at factor 2 gives a content size of 100 x 50. A later change of factor does not
    // resize the sprite.
    const float factor = contentScale();
    rectInPixels_ = rectInPixels;
    rectRotated_ = rotated;
    offsetInPixels_ = offsetInPixels;
    rectSizeInPoints_ = rectInPixels.size / factor;
    offsetInPoints_ = offsetInPixels / factor;
    setContentSize(untrimmedSizeInPixels / factor);
}

// The cast gives null for no parent and for a parent of another kind, and then every texture
// passes. Under a batch node the pointers must be equal, so a null texture is refused too unless
// the batch has none.
bool Sprite::acceptsTexture(const Texture2D* texture, const char* caller) const {
    auto* batch = dynamic_cast<const SpriteBatchNode*>(getParent());
    if (batch != nullptr && texture != batch->getTexture()) {
        log("Sprite::%s: the sprite is in a batch node on another texture; remove it from the batch first. "
            "Unchanged",
            caller);
        return false;
    }
    return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (frame == nullptr) {
        log("Sprite::setSpriteFrame: frame is null; the sprite keeps its frame");
        return;
    }
    // Asked before `show`, so that a refusal leaves every member as it was.
    if (!acceptsTexture(frame->getTexture(), "setSpriteFrame")) {
        return;
    }
    show(frame->getTexture(), frame, frame->getRectInPixels(), frame->isRotated(), frame->getOffsetInPixels(),
         frame->getOriginalSizeInPixels());
}

void Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    // An unknown name stops here, so the null-frame message of the other overload is not logged as
    // well.
    if (frame != nullptr) {
        setSpriteFrame(frame);
    }
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    if (frame == nullptr || texture_ == nullptr) {
        return false;
    }
    // A different frame object counts as displayed when texture, rectangle, rotation and offset
    // all match; the untrimmed size is not compared.
    return frame == spriteFrame_ ||
           (frame->getTexture() == texture_ && frame->getRectInPixels() == rectInPixels_ &&
            frame->isRotated() == rectRotated_ && frame->getOffsetInPixels() == offsetInPixels_);
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture == texture_) {
        return;
    }
    if (!acceptsTexture(texture, "setTexture")) {
        return;
    }
    if (texture_ == nullptr && texture != nullptr) {
        show(texture, nullptr, wholeTexture(*texture), false, Vec2::ZERO, texture->getContentSizeInPixels());
        return;
    }
    // Same rectangle and sizes on the new texture (or on none).
    const float factor = contentScale();
    // Copies, because `show` overwrites these members using the current factor. A rectangle 100
    // pixels wide, set at factor 2, is 50 points; if the factor is now 1, `show` makes it 100 and
    // the lines after it put 50 back.
    const Size contentSize = getContentSize();
    const Size rectSize = rectSizeInPoints_;
    const Vec2 offset = offsetInPoints_;
    show(texture, nullptr, rectInPixels_, rectRotated_, offsetInPixels_, contentSize * factor);
    rectSizeInPoints_ = rectSize;
    offsetInPoints_ = offset;
    setContentSize(contentSize);
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    const float factor = contentScale();
    // The texture stays the same, so no batch check is needed. The offset is zero, which centres
    // the rectangle in the untrimmed size.
    show(texture_, nullptr, Rect(rect.origin * factor, rect.size * factor), rotated, Vec2::ZERO,
         untrimmedSize * factor);
}

Rect Sprite::getTextureRect() const {
    const float factor = contentScale();
    return Rect(rectInPixels_.origin / factor, rectInPixels_.size / factor);
}

// The rectangle is centred in the content and then moved by the offset. With content 100 x 80,
// rectangle 60 x 40 and offset (5, -10), the origin is (20 + 5, 20 - 10) = (25, 10); flipped in x
// it is (15, 10).
Rect Sprite::getDrawRect() const {
    const Size& content = getContentSize();
    const float offsetX = flippedX_ ? -offsetInPoints_.x : offsetInPoints_.x;
    const float offsetY = flippedY_ ? -offsetInPoints_.y : offsetInPoints_.y;
    return Rect((content.width - rectSizeInPoints_.width) / 2.0f + offsetX,
                (content.height - rectSizeInPoints_.height) / 2.0f + offsetY, rectSizeInPoints_.width,
                rectSizeInPoints_.height);
}

void Sprite::draw(RenderQueue& queue) {
    // The size test also protects the divisions by width and height further down.
    if (texture_ == nullptr || texture_->getPixelsWide() <= 0 || texture_->getPixelsHigh() <= 0) {
        return;
    }
    const Color4B color = RenderQueue::premultiply(getDisplayedColor(), getDisplayedOpacity());
    if (color.a == 0) {
        return;  // premultiplied: a transparent quad changes no pixel
    }
    const Rect r = getDrawRect();
    const AffineTransform world = getNodeToWorldTransform();
    // Corners: bottom-left, bottom-right, top-left, top-right.
    RenderVertex quad[4];
    // Each corner is transformed by itself, so a turned or skewed node comes out right.
    const Vec2 corners[4] = {
        world.apply(Vec2(r.getMinX(), r.getMinY())), world.apply(Vec2(r.getMaxX(), r.getMinY())),
        world.apply(Vec2(r.getMinX(), r.getMaxY())), world.apply(Vec2(r.getMaxX(), r.getMaxY()))};

    // Texture coordinates run down from the top row, as the pixels do.
    const float width = static_cast<float>(texture_->getPixelsWide());
    const float height = static_cast<float>(texture_->getPixelsHigh());
    const Rect& px = rectInPixels_;
    Vec2 uv[4];
    if (!rectRotated_) {
        // For a texture of 256 x 128 and a rectangle at (64, 32) of size 64 x 32, left and right
        // are 0.25 and 0.5, and so are top and bottom.
        const float left = px.getMinX() / width;
        const float right = px.getMaxX() / width;
        const float top = px.getMinY() / height;
        const float bottom = px.getMaxY() / height;
        uv[0] = {left, bottom};
        uv[1] = {right, bottom};
        uv[2] = {left, top};
        uv[3] = {right, top};
    } else {
        // Turned 90 degrees clockwise in the atlas: the frame's top edge is the
        // atlas rectangle's right edge, its left edge the top.
        const float left = px.getMinX() / width;
        // The stored size is the upright one, so height runs across the atlas and width down it: a
        // 40 x 20 frame at (10, 30) covers x 10 to 30 and y 30 to 70.
        const float right = (px.getMinX() + px.size.height) / width;
        const float top = px.getMinY() / height;
        const float bottom = (px.getMinY() + px.size.width) / height;
        uv[0] = {left, top};
        uv[1] = {left, bottom};
        uv[2] = {right, top};
        uv[3] = {right, bottom};
    }
    // The `uv` entries follow the upright corners in both cases above, so the same swaps serve
    // rotated frames. Only texture coordinates move; the corners keep their order, and
    // `getDrawRect` has already mirrored the offset.
    if (flippedX_) {
        std::swap(uv[0], uv[1]);
        std::swap(uv[2], uv[3]);
    }
    if (flippedY_) {
        std::swap(uv[0], uv[2]);
        std::swap(uv[1], uv[3]);
    }
    for (int i = 0; i < 4; ++i) {
        quad[i] = RenderVertex{corners[i].x, corners[i].y, uv[i].x, uv[i].y, color};
    }
    // The blend mode has to agree with the premultiplied colour computed above; change them
    // together.
    queue.addQuad(texture_, RenderQueue::BLEND_PREMULTIPLIED, ShaderKind::Color, quad);
}

}  // namespace engine
