#pragma once
// One flip-book of a CCZAnimation: its frames in playing order, the
// frame-animation action built once from them, and the cursor that frame
// stepping moves. Owned by the CCZAnimation that made it and never shared;
// the frames stay held while the record lives, so the record keeps working
// after its sheet left the sprite-frame cache.

#include "engine/base/Ref.h"

#include <vector>

namespace engine {
class Animate;
class SpriteFrame;
}  // namespace engine

class _Animation : public engine::Ref {
public:
    // Holds every frame (null ones are the caller's to leave out) and builds
    // the action: `delay` seconds a frame, one loop, the last frame kept when
    // it ends. The caller owns the one reference it gets; not autoreleased.
    [[nodiscard]] static _Animation* create(const std::vector<engine::SpriteFrame*>& frames, float delay);

    [[nodiscard]] int getFrameCount() const { return static_cast<int>(m_vecFrames.size()); }
    // nullptr when `index` is out of range.
    [[nodiscard]] engine::SpriteFrame* getFrame(int index) const;
    [[nodiscard]] engine::SpriteFrame* getFirstFrame() const { return getFrame(0); }
    [[nodiscard]] engine::SpriteFrame* getLastFrame() const { return getFrame(getFrameCount() - 1); }
    [[nodiscard]] engine::Animate* getAnimate() const { return m_ptrAnimate; }

    [[nodiscard]] int getCurrentFrame() const { return m_nCurrentFrame; }
    void setCurrentFrame(int frame) { m_nCurrentFrame = frame; }

protected:
    _Animation() = default;
    // Releases the action, then every frame.
    ~_Animation() override;

private:
    std::vector<engine::SpriteFrame*> m_vecFrames;
    engine::Animate* m_ptrAnimate = nullptr;
    int m_nCurrentFrame = 0;
};
