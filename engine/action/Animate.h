#pragma once
// Plays an Animation on a sprite: for the animation's duration times its
// loops, shows in each step the frame whose time slot holds the moment. With
// a delay d per unit, a frame whose slot starts after u units shows from u*d
// to the start of the next one; each loop starts again at the first frame.
// The first frame shows as soon as the action starts, and the last one stays
// when it ends, unless the animation asks for the sprite's earlier frame back.
//
// The animation is copied when the Animate is made: changing it afterwards
// does not change a running or later Animate. A target that is no sprite gets
// one log line and is left alone; an animation without frames waits its
// duration (0) and touches nothing. Dropping the action early (stopAction,
// clean-up) leaves the frame shown as it is, like every action the manager
// drops.

#include "engine/action/ActionInterval.h"

#include <cstddef>
#include <vector>

namespace engine {

class Animation;
class Sprite;
class SpriteFrame;

class Animate : public ActionInterval {
public:
    // Null (logged) without an animation.
    [[nodiscard]] static Animate* create(Animation* animation);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    // Puts back the sprite's earlier frame when the animation asks for it.
    void stop() override;
    void detachTarget() override;

    [[nodiscard]] Animate* clone() const override;
    // The frames in the opposite order, each with its own delay units.
    [[nodiscard]] Animate* reverse() const override;

    // The Animate's own copy of the animation.
    [[nodiscard]] const Animation* getAnimation() const { return animation_; }
    // Index of the frame last shown (0 before the first and without frames).
    [[nodiscard]] std::size_t getCurrentFrameIndex() const { return currentFrame_; }

protected:
    // Takes over the one reference to `animation`, a private copy.
    explicit Animate(Animation* animation);
    ~Animate() override;

private:
    [[nodiscard]] std::size_t frameAt(float t) const;
    void showFrame(std::size_t index);
    void releaseOriginalFrame();

    Animation* animation_;
    // Where each frame's slot starts, in delay units from the start of a loop.
    std::vector<double> starts_;
    double unitsPerLoop_ = 0.0;
    Sprite* sprite_ = nullptr;
    // The frame the sprite showed at the start, held for restoring it.
    SpriteFrame* originalFrame_ = nullptr;
    std::size_t currentFrame_ = 0;
    bool warnedNotSprite_ = false;
};

}  // namespace engine
