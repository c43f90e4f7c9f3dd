/*
 * Turns progress into a frame index and puts that frame on the sprite. The constructor lays out
 * where the slots of one loop start; `startWithTarget` finds the sprite, holds its earlier frame
 * if asked to and shows the first one. After that each `update` goes through `frameAt` to
 * `showFrame`. `stop` puts the held frame back, while `detachTarget` only lets go of it.
 */
#include "engine/action/Animate.h"

#include "engine/base/Log.h"
#include "engine/core/Sprite.h"
#include "engine/res/Animation.h"
#include "engine/res/AnimationFrame.h"
#include "engine/res/SpriteFrame.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace engine {

namespace {

// Seconds for every loop of `animation`, kept finite so that a huge loop count
// cannot make the duration infinite.
float totalDuration(const Animation& animation) {
    const double seconds = static_cast<double>(animation.getTotalDelayUnits()) * animation.getDelayPerUnit() *
                           animation.getLoops();
    return static_cast<float>(std::min(seconds, static_cast<double>(FLT_MAX)));
}

}  // namespace

Animate* Animate::create(Animation* animation) {
    if (animation == nullptr) {
        log("Animate::create: animation is null; returning null");
        return nullptr;
    }
    Animation* copy = animation->clone();
    // This is the reference that the constructor takes over and the destructor releases.
    copy->retain();
    auto* action = new Animate(copy);
    action->autorelease();
    return action;
}

Animate::Animate(Animation* animation) : ActionInterval(totalDuration(*animation)), animation_(animation) {
    const std::vector<AnimationFrame*>& frames = animation_->getFrames();
    starts_.reserve(frames.size());
    // Running sum of the delay units: frames of 1, 2 and 1 units get the starts 0, 1 and 3, and a
    // loop of 4 units.
    double units = 0.0;
    for (const AnimationFrame* frame : frames) {
        starts_.push_back(units);
        units += frame->getDelayUnits();
    }
    unitsPerLoop_ = units;
}

Animate::~Animate() {
    releaseOriginalFrame();
    animation_->release();
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // A restart without a `stop` may still hold the frame of the run before.
    releaseOriginalFrame();
    currentFrame_ = 0;
    sprite_ = dynamic_cast<Sprite*>(target);
    if (target != nullptr && sprite_ == nullptr) {
        if (!warnedNotSprite_) {
            warnedNotSprite_ = true;
            log("Animate: the target is no sprite; the animation shows nothing on it (run it on a Sprite)");
        }
        return;
    }
    if (sprite_ == nullptr || starts_.empty() || animation_->getLoops() == 0) {
        return;
    }
    if (animation_->getRestoreOriginalFrame()) {
        originalFrame_ = sprite_->getSpriteFrame();
        // Held by a reference of its own, since the sprite is about to switch to another frame.
        if (originalFrame_ != nullptr) {
            originalFrame_->retain();
        }
    }
    showFrame(0);
}

void Animate::update(float t) {
    if (target_ == nullptr || sprite_ == nullptr || starts_.empty() || animation_->getLoops() == 0) {
        return;
    }
    showFrame(frameAt(t));
}

// Needs at least one frame, which `update` checks. With the starts 0, 1 and 3, 4 units per loop
// and 2 loops, t = 0.625 is position 5 of 8: loop 1, 1 unit into it, so index 1.
std::size_t Animate::frameAt(float t) const {
    const std::size_t last = starts_.size() - 1;
    const unsigned int loops = animation_->getLoops();
    // Full progress must not wrap round to the first frame, and a loop of zero units cannot be
    // divided by.
    if (t >= 1.0f || unitsPerLoop_ <= 0.0) {
        return last;
    }
    const double total = unitsPerLoop_ * loops;
    const double position = std::max(0.0, static_cast<double>(t) * total);
    // A float progress can land a hair short of a slot's start; `reached`
    // allows for that, so a frame never shows one step late.
    double loop = std::floor(position / unitsPerLoop_);
    if (reached(position, (loop + 1.0) * unitsPerLoop_, total)) {
        loop += 1.0;
    }
    if (loop >= static_cast<double>(loops)) {
        return last;
    }
    // When the allowance has moved on to the next loop, the position is still a hair before its
    // start, and the difference would be negative.
    const double within = std::max(0.0, position - loop * unitsPerLoop_);
    // The slot starts ascend; frames of zero units share a start with the
    // next frame and are passed over.
    const auto after = std::partition_point(starts_.begin(), starts_.end(),
                                            [&](double start) { return reached(within, start, total); });
    // `after` is the first slot not yet started, so the one before it is showing.
    return after == starts_.begin() ? 0 : static_cast<std::size_t>(after - starts_.begin()) - 1;
}

void Animate::showFrame(std::size_t index) {
    currentFrame_ = index;
    SpriteFrame* frame = animation_->getFrames()[index]->getSpriteFrame();
    // Shown again whenever something else changed the sprite's frame
    // meanwhile: a running animation owns the sprite's picture.
    if (sprite_->getSpriteFrame() != frame) {
        sprite_->setSpriteFrame(frame);
    }
}

void Animate::stop() {
    // Has to come before the base `stop`, which clears `target_`.
    if (target_ != nullptr && sprite_ != nullptr && originalFrame_ != nullptr) {
        sprite_->setSpriteFrame(originalFrame_);
    }
    releaseOriginalFrame();
    sprite_ = nullptr;
    ActionInterval::stop();
}

void Animate::detachTarget() {
    releaseOriginalFrame();
    sprite_ = nullptr;
    ActionInterval::detachTarget();
}

void Animate::releaseOriginalFrame() {
    if (originalFrame_ != nullptr) {
        originalFrame_->release();
        originalFrame_ = nullptr;
    }
}

Animate* Animate::clone() const {
    Animation* copy = animation_->clone();
    copy->retain();
    auto* action = new Animate(copy);
    action->autorelease();
    return action;
}

Animate* Animate::reverse() const {
    const std::vector<AnimationFrame*>& frames = animation_->getFrames();
    std::vector<AnimationFrame*> backwards;
    backwards.reserve(frames.size());
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        backwards.push_back((*it)->clone());
    }
    // The constructor works out the starts anew: units 1 and 3 with starts 0 and 1 become units 3
    // and 1 with starts 0 and 3.
    Animation* reversed = Animation::create(backwards, animation_->getDelayPerUnit(), animation_->getLoops());
    reversed->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    reversed->retain();
    auto* action = new Animate(reversed);
    action->autorelease();
    return action;
}

}  // namespace engine
