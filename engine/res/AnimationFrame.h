#pragma once
// One step of a frame animation: a sprite frame, held while the step exists,
// and how long it shows, as a multiple of the animation's delay per unit.
// Knows nothing of time or sprites: Animation adds the steps up and Animate
// shows them.

#include "engine/base/Ref.h"

namespace engine {

class SpriteFrame;

class AnimationFrame : public Ref {
public:
    // Autoreleased; nullptr (logged) without a frame. Delay units below zero
    // or not finite count as 0 (logged): such a step takes no time.
    [[nodiscard]] static AnimationFrame* create(SpriteFrame* frame, float delayUnits = 1.0f);

    [[nodiscard]] SpriteFrame* getSpriteFrame() const { return spriteFrame_; }
    // A null frame is refused (logged); the step keeps its frame.
    void setSpriteFrame(SpriteFrame* frame);

    [[nodiscard]] float getDelayUnits() const { return delayUnits_; }
    void setDelayUnits(float delayUnits);

    // The same frame (shared, not copied) and units; autoreleased.
    [[nodiscard]] AnimationFrame* clone() const;

protected:
    AnimationFrame(SpriteFrame* frame, float delayUnits);
    ~AnimationFrame() override;

private:
    [[nodiscard]] static float checkedUnits(float delayUnits, const char* caller);

    SpriteFrame* spriteFrame_;
    float delayUnits_;
};

}  // namespace engine
