#pragma once
// A flip-book: sprite frames in playing order, each shown for its delay units
// times the delay per unit, the whole list played `loops` times. The frames
// are held while in the list. Plays nothing itself: Animate shows it on a
// sprite, reading it once when the Animate is made. No named cache: callers
// keep their own animations.

#include "engine/base/Ref.h"

#include <string>
#include <vector>

namespace engine {

class AnimationFrame;
class SpriteFrame;

class Animation : public Ref {
public:
    // No frames, no delay, one loop; autoreleased.
    [[nodiscard]] static Animation* create();
    // One unit per frame. Null frames are skipped (logged). A delay below zero
    // counts as 0 (logged). 0 loops gives an animation that shows nothing.
    [[nodiscard]] static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                                           float delayPerUnit, unsigned int loops = 1);
    // Steps with their own delay units; the steps are held, not copied. Null
    // steps are skipped (logged).
    [[nodiscard]] static Animation* create(const std::vector<AnimationFrame*>& frames, float delayPerUnit,
                                           unsigned int loops = 1);

    // Appends a step of one unit; a null frame is skipped (logged).
    void addSpriteFrame(SpriteFrame* frame);
    // Appends the whole picture `file` (through the texture cache) as a step
    // of one unit; a missing file or one that is no picture is skipped
    // (logged).
    void addSpriteFrameWithFile(const std::string& file);
    // Appends a step, held; a null one is skipped (logged).
    void addFrame(AnimationFrame* frame);

    [[nodiscard]] const std::vector<AnimationFrame*>& getFrames() const { return frames_; }
    [[nodiscard]] float getTotalDelayUnits() const;

    [[nodiscard]] float getDelayPerUnit() const { return delayPerUnit_; }
    void setDelayPerUnit(float delayPerUnit);
    // Seconds for one pass over the frames: total delay units x delay per
    // unit. The loops are not counted in.
    [[nodiscard]] float getDuration() const;

    [[nodiscard]] unsigned int getLoops() const { return loops_; }
    void setLoops(unsigned int loops) { loops_ = loops; }

    // Whether the sprite gets back the frame it showed before the animation
    // when the animation ends. Off by default: the last frame stays.
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    [[nodiscard]] bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }

    // New steps (sharing the sprite frames), the same delay, loops and
    // restore flag; autoreleased. Changing one leaves the other as it is.
    [[nodiscard]] Animation* clone() const;

protected:
    Animation(float delayPerUnit, unsigned int loops);
    ~Animation() override;

private:
    [[nodiscard]] static float checkedDelay(float delayPerUnit, const char* caller);
    void append(AnimationFrame* frame, const char* caller);

    std::vector<AnimationFrame*> frames_;
    float delayPerUnit_;
    unsigned int loops_;
    bool restoreOriginalFrame_ = false;
};

}  // namespace engine
