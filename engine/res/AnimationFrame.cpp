/*
 * Makes and changes single steps, each holding one reference to its sprite frame and a checked
 * multiplier for the delay. create() and setSpriteFrame() turn null away, which is why the
 * constructor, destructor and clone() use the pointer without testing it.
 */
#include "engine/res/AnimationFrame.h"

#include "engine/base/Log.h"
#include "engine/res/SpriteFrame.h"

#include <cmath>

namespace engine {

AnimationFrame* AnimationFrame::create(SpriteFrame* frame, float delayUnits) {
    if (frame == nullptr) {
        log("AnimationFrame::create: sprite frame is null; no animation frame");
        return nullptr;
    }
    auto* step = new AnimationFrame(frame, checkedUnits(delayUnits, "AnimationFrame::create"));
    step->autorelease();
    return step;
}

AnimationFrame::AnimationFrame(SpriteFrame* frame, float delayUnits)
    : spriteFrame_(frame), delayUnits_(delayUnits) {
    spriteFrame_->retain();
}

AnimationFrame::~AnimationFrame() { spriteFrame_->release(); }

void AnimationFrame::setSpriteFrame(SpriteFrame* frame) {
    if (frame == nullptr) {
        log("AnimationFrame::setSpriteFrame: frame is null; the step keeps its frame");
        return;
    }
    // Retain before release: the new frame may be the old one.
    frame->retain();
    spriteFrame_->release();
    spriteFrame_ = frame;
}

void AnimationFrame::setDelayUnits(float delayUnits) {
    delayUnits_ = checkedUnits(delayUnits, "AnimationFrame::setDelayUnits");
}

// Going through create() gives the copy its own reference to the sprite frame and autoreleases it.
AnimationFrame* AnimationFrame::clone() const { return create(spriteFrame_, delayUnits_); }

float AnimationFrame::checkedUnits(float delayUnits, const char* caller) {
    // Units of -2, NaN or infinity become 0; a plain 0 is kept without a log line.
    if (!std::isfinite(delayUnits) || delayUnits < 0.0f) {
        log("%s: delay units %g are below zero or not finite; they count as 0 (the frame takes no time)",
            caller, static_cast<double>(delayUnits));
        return 0.0f;
    }
    return delayUnits;
}

}  // namespace engine
