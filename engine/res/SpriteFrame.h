#pragma once
// One picture inside an atlas: its rectangle in the texture (in pixels, with
// the unrotated size; a rotated frame lies turned 90 degrees clockwise in the
// atlas), the offset of its trimmed centre from the untrimmed centre, and the
// untrimmed size. Point values are pixel values over the content scale factor
// at the moment they are asked for. Holds its texture; draws nothing.

#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace engine {

class Texture2D;

class SpriteFrame : public Ref {
public:
    // Autoreleased; nullptr (logged) without a texture.
    [[nodiscard]] static SpriteFrame* create(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                             const Vec2& offsetInPixels, const Size& originalSizeInPixels);
    // The whole rectangle, untrimmed and unrotated.
    [[nodiscard]] static SpriteFrame* create(Texture2D* texture, const Rect& rectInPixels);

    [[nodiscard]] Texture2D* getTexture() const { return texture_; }
    [[nodiscard]] const Rect& getRectInPixels() const { return rectInPixels_; }
    [[nodiscard]] Rect getRect() const;
    [[nodiscard]] bool isRotated() const { return rotated_; }
    [[nodiscard]] const Vec2& getOffsetInPixels() const { return offsetInPixels_; }
    [[nodiscard]] Vec2 getOffset() const;
    [[nodiscard]] const Size& getOriginalSizeInPixels() const { return originalSizeInPixels_; }
    [[nodiscard]] Size getOriginalSize() const;

protected:
    SpriteFrame(Texture2D* texture, const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
                const Size& originalSizeInPixels);
    ~SpriteFrame() override;

private:
    friend class SpriteFrameCache;

    Texture2D* texture_;
    Rect rectInPixels_;
    bool rotated_;
    Vec2 offsetInPixels_;
    Size originalSizeInPixels_;
};

}  // namespace engine
