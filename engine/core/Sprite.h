#pragma once
// A node that draws one rectangle of a texture: a whole picture file, or a
// sprite-sheet frame. The content size is fixed when the sprite is made (the
// frame's untrimmed size, or the rectangle's, under the content scale factor
// in force then) and changes only with setSpriteFrame or setTextureRect; for a
// rotated frame it is the upright size. Tint and fade use the node's colour
// and opacity.
// Its draw hook gives one quad: the texture rectangle (turned back upright for
// a rotated atlas frame) over the draw rectangle, mirrored by the flips. A
// file or frame that is not there gives no sprite, never an empty stand-in.

#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/core/Node.h"

#include <string>

namespace engine {

class SpriteFrame;
class Texture2D;

class Sprite : public Node {
public:
    // No texture yet: draws nothing and has no size until given one.
    static Sprite* create();
    // Through the texture cache; nullptr with one log line when missing.
    static Sprite* create(const std::string& filename);
    // The whole texture.
    static Sprite* createWithTexture(Texture2D* texture);
    // A rectangle of it, in points.
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // From the shared sprite-frame cache; nullptr when the name is unknown.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;

    // Shows another frame; its untrimmed size becomes the content size. A null
    // or unknown frame leaves the sprite as it is (logged).
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& name);
    // The frame shown (held by the sprite); for a sprite made from a texture, a
    // frame of that texture and rectangle. nullptr without a texture.
    [[nodiscard]] SpriteFrame* getSpriteFrame() const { return spriteFrame_; }
    [[nodiscard]] bool isFrameDisplayed(const SpriteFrame* frame) const;

    // Keeps the rectangle and size; a sprite without a texture takes the whole
    // of the new one, as if made from it.
    void setTexture(Texture2D* texture);
    [[nodiscard]] Texture2D* getTexture() const { return texture_; }

    // In points; the content size becomes the rectangle's size (or the given
    // untrimmed size).
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    [[nodiscard]] const Rect& getTextureRectInPixels() const { return rectInPixels_; }
    // Pixels over the content scale factor as it is now.
    [[nodiscard]] Rect getTextureRect() const;
    [[nodiscard]] bool isTextureRectRotated() const { return rectRotated_; }
    // From the untrimmed centre to the trimmed rectangle's centre, unflipped.
    [[nodiscard]] const Vec2& getOffsetInPixels() const { return offsetInPixels_; }
    [[nodiscard]] const Vec2& getOffsetPosition() const { return offsetInPoints_; }

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    [[nodiscard]] bool isFlippedX() const { return flippedX_; }
    [[nodiscard]] bool isFlippedY() const { return flippedY_; }

    // Where the texture rectangle is drawn, in this node's space (points):
    // the trimmed rectangle placed in the untrimmed content by the offset,
    // mirrored by the flips. Its size is the upright size even when rotated.
    [[nodiscard]] Rect getDrawRect() const;

    void draw(RenderQueue& queue) override;

protected:
    Sprite();
    ~Sprite() override;

private:
    bool initWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated);
    // Everything that changes what is shown comes through here.
    void show(Texture2D* texture, SpriteFrame* frame, const Rect& rectInPixels, bool rotated,
              const Vec2& offsetInPixels, const Size& untrimmedSizeInPixels);
    [[nodiscard]] bool acceptsTexture(const Texture2D* texture, const char* caller) const;

    Texture2D* texture_ = nullptr;
    SpriteFrame* spriteFrame_ = nullptr;
    Rect rectInPixels_;
    bool rectRotated_ = false;
    Vec2 offsetInPixels_;
    // Fixed in points when set, like the content size.
    Size rectSizeInPoints_;
    Vec2 offsetInPoints_;
    bool flippedX_ = false;
    bool flippedY_ = false;
};

}  // namespace engine
