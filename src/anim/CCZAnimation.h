#pragma once
// One sprite and any number of numbered flip-book animations that play on it:
// the way every character and prop of the activities is shown.
//
// The object loads its sprite sheets into the shared sprite-frame cache when
// it is built and removes them when it is destroyed. Its animations are
// numbered 0, 1, 2 ... in the order they were added; the sprite is made once,
// hidden, from the first frame of animation 0. It offers three ways to drive
// the sprite: play an animation (counted or for ever, with a completion
// call-back), step through its frames under program control, or run any
// other action on the sprite. It never moves its own node: every placement
// acts on the sprite.
//
// Ownership: the constructor adds the object to `parent` and hands the
// creator's reference to the autorelease pool, so the parent is its only
// owner. Keep a plain pointer to it.
//
// Missing art does not crash: a frame name that is not in the cache is left
// out (one log line names it). When animation 0 has no frame at all the
// sprite is made empty: it draws nothing and is never touched. An animation
// without frames shows nothing and cannot be stepped, but a counted play of
// it still ends: its completion and call-back come on the next frame, so an
// owner that waits for them goes on; a play for ever of it does nothing. The
// sprite helpers and run(action) act on the empty sprite as on any other.

#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/core/Node.h"

#include <string>
#include <vector>

namespace engine {
class Action;
class Animate;
class FiniteTimeAction;
class Sprite;
class SpriteFrame;
class Touch;
}  // namespace engine

class _Animation;

class CCZAnimation : public engine::Node {
public:
    // Note the argument order: the constructors take the first frame number
    // before the delay, addAnimation the delay before the first frame number.
    CCZAnimation(engine::Node* parent, const std::vector<std::string>& plistFiles,
                 const engine::Vec2& position);
    CCZAnimation(engine::Node* parent, const std::vector<std::string>& plistFiles,
                 const engine::Vec2& position, const std::string& prefix, int frameCount, int digitCode,
                 int firstFrame, float delay);
    CCZAnimation(engine::Node* parent, const std::string& plistFile, const engine::Vec2& position);
    CCZAnimation(engine::Node* parent, const std::string& plistFile, const engine::Vec2& position,
                 const std::string& prefix, int frameCount, int digitCode, int firstFrame, float delay);
    // Removes its sheets from the cache even when another object still uses
    // them (that object's frames are held and keep working).
    ~CCZAnimation() override;

    // --- building ---------------------------------------------------------
    // Frames named prefix + number (digit code 1 to 4: 2 to 5 digits, zero
    // padded; other codes: no padding) + ".png", for firstFrame up to
    // firstFrame + frameCount - 1, each shown `delay` seconds. Names are looked
    // up here, once: add every animation while setting up.
    void addAnimation(const std::string& prefix, int frameCount, int digitCode, float delay, int firstFrame);
    [[nodiscard]] int getAnimationCount() const { return static_cast<int>(m_vecAnimations.size()); }

    // --- playing ----------------------------------------------------------
    // An `index` that names no animation does nothing. None of these stops
    // what already runs on the sprite: call stop() first to switch.
    // `callback` may be null; it runs after the completion step.
    //
    // loops -1: for ever, no completion step, `callback` ignored.
    void run(int loops, int index, engine::FiniteTimeAction* callback);
    // The completion step, then a wait of `delay` seconds, then `callback`.
    void runWithDelay(int loops, int index, engine::FiniteTimeAction* callback, float delay);
    // The animation once, together with `action`; the first argument is unused.
    void runWithAction(int ignored, int index, engine::FiniteTimeAction* action,
                       engine::FiniteTimeAction* callback);
    // As run, backwards: starts on the animation's last frame.
    void reverse(int loops, int index, engine::FiniteTimeAction* callback);
    // Every animation once, in number order; neither shows the sprite nor
    // changes the current animation.
    void runAll(engine::FiniteTimeAction* callback);
    // Any other action on the sprite (moves, fades, scales, rotations).
    void run(engine::Action* action);

    // The completion step of the counted plays: not playing any more, and the
    // current animation's cursor on its last frame, whichever way it played.
    void animationCompleted();

    // --- stopping and selecting --------------------------------------------
    // Stops every action on the sprite without a call-back; the frame shown
    // and the visibility stay.
    void stop();
    [[nodiscard]] bool playingAnimation() const { return m_bPlaying; }
    // Unchecked: the caller names an animation that exists.
    void setCurrentAnimation(int index) { m_nCurrentAnimation = index; }
    // Selects `index` (unchecked) and answers its frame-animation action;
    // nullptr, logged, when there is no such animation.
    [[nodiscard]] engine::Animate* getAnimation(int index);
    [[nodiscard]] int getCurrentAnimNo() const { return m_nCurrentAnimation; }

    // --- frame stepping (on the current animation, at once) ----------------
    // Stepping neither shows the sprite nor changes playingAnimation(); a
    // running frame animation overwrites the frame on its next tick.
    void moveToNextFrame();
    void moveToPreviousFrame();
    void moveToFrame(int frame);
    [[nodiscard]] int getCurrentFrameNo() const;
    [[nodiscard]] bool isFirstFrame() const;
    [[nodiscard]] bool isLastFrame() const;

    // --- sprite helpers ---------------------------------------------------
    void show();
    void hide();
    [[nodiscard]] bool isSpriteVisible() const;
    // The touch's scene location, in the owner's space, inside the sprite's
    // bounding box (edges included). Ignores visibility and opacity: a
    // transparent margin and a hidden sprite both count. Holds while this node
    // stays unmoved and unscaled at its parent's origin.
    [[nodiscard]] bool isSpriteTouched(const engine::Touch* touch) const;
    // Without a sprite: the construction position.
    [[nodiscard]] engine::Vec2 getSpritePosition() const;
    // Back to the construction position.
    void setSpritePosition();
    // Leaves the construction position as it is.
    void setSpritePosition(const engine::Vec2& point);
    void setSpritePositionX(float x);
    void setSpritePositionY(float y);
    void moveSpriteVerticallyBy(float dy);
    void moveSpriteHorizontallyBy(float dx);
    void setSpriteRotation(float degrees);
    // The size of the frame shown; zero without a sprite.
    [[nodiscard]] engine::Size getSpriteSize() const;
    // nullptr only before the first addAnimation.
    [[nodiscard]] engine::Sprite* getSprite() { return m_ptrSprite; }

private:
    void setUp(engine::Node* parent);
    // The record `index` names, or nullptr.
    [[nodiscard]] _Animation* animationAt(int index) const;
    [[nodiscard]] _Animation* current() const { return animationAt(m_nCurrentAnimation); }
    // The animation `index` names exists but lost all its frames.
    [[nodiscard]] bool isFrameless(int index) const;
    // A counted play of such an animation: nothing is shown, the completion
    // step and then `after` run on the sprite as a sequence, so they come on
    // the next frame and never inside the call that asked for the play.
    void playFrameless(const char* caller, int index, const std::vector<engine::FiniteTimeAction*>& after);
    // The common start of the single-animation plays: the record to play, or
    // nullptr when there is nothing to play (then nothing changed).
    _Animation* beginPlay(const char* caller, int index, bool fromLastFrame);
    // The parts in a row on the sprite, null ones left out.
    void runSequence(const std::vector<engine::FiniteTimeAction*>& parts);
    // `animate` (a copy: two plays of one animation may run at once) for ever.
    void runForever(engine::Animate* animate);
    [[nodiscard]] engine::FiniteTimeAction* completionStep();
    void showFrame(int frame);

    std::vector<std::string> m_vecPlistFiles;
    engine::Sprite* m_ptrSprite = nullptr;
    engine::Vec2 m_ptSpritePosition;
    int m_nCurrentAnimation = 0;
    std::vector<_Animation*> m_vecAnimations;
    engine::Node* m_ptrOwnerNode = nullptr;
    bool m_bPlaying = false;
};
