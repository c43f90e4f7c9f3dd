/*
 * Builds and edits a list of animation steps and works out how long one pass over them takes.
 * Whichever way a frame comes in, it ends in append(), which drops nulls and takes one reference
 * per entry; the destructor gives those references back. Sprite frames and picture files are first
 * wrapped in an AnimationFrame of one unit. Delays given by callers pass through checkedDelay()
 * before they are stored, so the duration sums work on finite values of zero or more.
 */
#include "engine/res/Animation.h"

#include "engine/base/Log.h"
#include "engine/base/Rect.h"
#include "engine/res/AnimationFrame.h"
#include "engine/res/SpriteFrame.h"
#include "engine/res/Texture2D.h"
#include "engine/res/TextureCache.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>

namespace engine {

Animation* Animation::create() {
    auto* animation = new Animation(0.0f, 1);
    animation->autorelease();
    return animation;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned int loops) {
    auto* animation = new Animation(checkedDelay(delayPerUnit, "Animation::createWithSpriteFrames"), loops);
    animation->autorelease();
    animation->frames_.reserve(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Tested here rather than left to append() so that the log can name the index, and so that
        // AnimationFrame::create is not handed a null, which it would log as well.
        if (frames[i] == nullptr) {
            log("Animation::createWithSpriteFrames: frame %zu is null; it is skipped", i);
            continue;
        }
        animation->append(AnimationFrame::create(frames[i]), "Animation::createWithSpriteFrames");
    }
    return animation;
}

Animation* Animation::create(const std::vector<AnimationFrame*>& frames, float delayPerUnit,
                             unsigned int loops) {
    auto* animation = new Animation(checkedDelay(delayPerUnit, "Animation::create"), loops);
    animation->autorelease();
    animation->frames_.reserve(frames.size());
    for (AnimationFrame* frame : frames) {
        animation->append(frame, "Animation::create");
    }
    return animation;
}

Animation::Animation(float delayPerUnit, unsigned int loops) : delayPerUnit_(delayPerUnit), loops_(loops) {}

Animation::~Animation() {
    // One release per entry matches one retain per append(), so a step that is listed twice is
    // also released twice.
    for (AnimationFrame* frame : frames_) {
        frame->release();
    }
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame == nullptr) {
        log("Animation::addSpriteFrame: frame is null; it is skipped");
        return;
    }
    append(AnimationFrame::create(frame), "Animation::addSpriteFrame");
}

void Animation::addSpriteFrameWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (texture == nullptr) {
        log("Animation::addSpriteFrameWithFile: no picture '%s'; the frame is skipped", file.c_str());
        return;
    }
    const Rect whole(0.0f, 0.0f, static_cast<float>(texture->getPixelsWide()),
                     static_cast<float>(texture->getPixelsHigh()));
    // If no sprite frame came back, AnimationFrame::create would answer null and append() would
    // skip the entry, so the list still gets no null.
    append(AnimationFrame::create(SpriteFrame::create(texture, whole)), "Animation::addSpriteFrameWithFile");
}

void Animation::addFrame(AnimationFrame* frame) { append(frame, "Animation::addFrame"); }

void Animation::append(AnimationFrame* frame, const char* caller) {
    if (frame == nullptr) {
        log("%s: animation frame is null; it is skipped", caller);
        return;
    }
    // Steps arrive autoreleased from the factories, so the list needs its own reference to keep
    // its pointers valid after the caller's scope.
    frame->retain();
    frames_.push_back(frame);
}

float Animation::getTotalDelayUnits() const {
    // Added up in double and capped, because a few huge units could pass the float range, and
    // converting such a double to float is undefined.
    double units = 0.0;
    for (const AnimationFrame* frame : frames_) {
        units += frame->getDelayUnits();
    }
    return static_cast<float>(std::min(units, static_cast<double>(FLT_MAX)));
}

void Animation::setDelayPerUnit(float delayPerUnit) {
    delayPerUnit_ = checkedDelay(delayPerUnit, "Animation::setDelayPerUnit");
}

float Animation::getDuration() const {
    // Units of 1, 2 and 1 at 0.1 seconds per unit give about 0.4 seconds. The product of two
    // floats always fits in a double, so the cap on the next line sees the true size.
    const double seconds = static_cast<double>(getTotalDelayUnits()) * delayPerUnit_;
    return static_cast<float>(std::min(seconds, static_cast<double>(FLT_MAX)));
}

Animation* Animation::clone() const {
    auto* copy = new Animation(delayPerUnit_, loops_);
    copy->autorelease();
    copy->restoreOriginalFrame_ = restoreOriginalFrame_;
    copy->frames_.reserve(frames_.size());
    for (const AnimationFrame* frame : frames_) {
        // The step is cloned, not shared, so changing the units of a step in the copy does not
        // reach this animation.
        copy->append(frame->clone(), "Animation::clone");
    }
    return copy;
}

float Animation::checkedDelay(float delayPerUnit, const char* caller) {
    // NaN compares false with everything, so the sign test alone would let it through; isfinite()
    // catches it together with the infinities.
    if (!std::isfinite(delayPerUnit) || delayPerUnit < 0.0f) {
        log("%s: delay %g is below zero or not finite; it counts as 0", caller,
            static_cast<double>(delayPerUnit));
        return 0.0f;
    }
    return delayPerUnit;
}

}  // namespace engine
