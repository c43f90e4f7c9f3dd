/*
 * Plays numbered sprite frames from plist sheets on one shared sprite. Construction loads the
 * sheets, addAnimation turns a run of frame names into an indexed _Animation, and the first one
 * added creates the sprite. Most plays go through beginPlay, which selects the animation and shows
 * its starting frame, and then runSequence, which chains the frames, animationCompleted and the
 * caller's call-back. An animation without frames still reaches its end, so an owner waiting for
 * the call-back is not left hanging. The stepping methods move the current animation by hand,
 * using the frame number stored in it.
 */
#include "anim/CCZAnimation.h"

#include "anim/_Animation.h"
#include "engine/action/Animate.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/Repeat.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/Sequence.h"
#include "engine/action/Spawn.h"
#include "engine/base/Log.h"
#include "engine/base/Rect.h"
#include "engine/core/Sprite.h"
#include "engine/event/Touch.h"
#include "engine/res/MissingResources.h"
#include "engine/res/SpriteFrame.h"
#include "engine/res/SpriteFrameCache.h"

#include <cstdio>

namespace {

// The frame name for number `n`: the digit code picks the zero padding.
std::string frameName(const std::string& prefix, int digitCode, int n) {
    // A name longer than 255 characters is cut by snprintf and would then not be found in the
    // cache.
    char name[256];
    // With prefix "walk_" and number 7, code 1 gives "walk_07.png", code 2 "walk_007.png" and an
    // unlisted code "walk_7.png". The padding is a minimum width: code 1 with 123 gives
    // "walk_123.png".
    switch (digitCode) {
        case 1:
            std::snprintf(name, sizeof name, "%s%02d.png", prefix.c_str(), n);
            break;
        case 2:
            std::snprintf(name, sizeof name, "%s%03d.png", prefix.c_str(), n);
            break;
        case 3:
            std::snprintf(name, sizeof name, "%s%04d.png", prefix.c_str(), n);
            break;
        case 4:
            std::snprintf(name, sizeof name, "%s%05d.png", prefix.c_str(), n);
            break;
        default:
            std::snprintf(name, sizeof name, "%s%d.png", prefix.c_str(), n);
            break;
    }
    return name;
}

}  // namespace

// --- construction ------------------------------------------------------------

CCZAnimation::CCZAnimation(engine::Node* parent, const std::vector<std::string>& plistFiles,
                           const engine::Vec2& position)
    : m_vecPlistFiles(plistFiles), m_ptSpritePosition(position), m_ptrOwnerNode(parent) {
    setUp(parent);
    // Gives up the creation reference, so the parent's child list is what keeps the object alive.
    // Create it with new and don't release it by hand. This comes last because setUp must have
    // attached it first.
    autorelease();
}

CCZAnimation::CCZAnimation(engine::Node* parent, const std::vector<std::string>& plistFiles,
                           const engine::Vec2& position, const std::string& prefix, int frameCount,
                           int digitCode, int firstFrame, float delay)
    : m_vecPlistFiles(plistFiles), m_ptSpritePosition(position), m_ptrOwnerNode(parent) {
    setUp(parent);
    // addAnimation takes the delay before the first frame, the reverse of this constructor. An int
    // and a float convert into each other silently, so swapped arguments would still compile.
    addAnimation(prefix, frameCount, digitCode, delay, firstFrame);
    autorelease();
}

CCZAnimation::CCZAnimation(engine::Node* parent, const std::string& plistFile, const engine::Vec2& position)
    : m_vecPlistFiles{plistFile}, m_ptSpritePosition(position), m_ptrOwnerNode(parent) {
    setUp(parent);
    autorelease();
}

CCZAnimation::CCZAnimation(engine::Node* parent, const std::string& plistFile, const engine::Vec2& position,
                           const std::string& prefix, int frameCount, int digitCode, int firstFrame,
                           float delay)
    : m_vecPlistFiles{plistFile}, m_ptSpritePosition(position), m_ptrOwnerNode(parent) {
    setUp(parent);
    addAnimation(prefix, frameCount, digitCode, delay, firstFrame);
    autorelease();
}

void CCZAnimation::setUp(engine::Node* parent) {
    init();
    if (parent != nullptr) {
        parent->addChild(this);
    } else {
        engine::log(
            "CCZAnimation: no parent node; add the object to one before the frame ends or it is freed");
    }
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    // The sheets have to be in the cache before addAnimation runs, because it finds its frames
    // there by name.
    for (const std::string& plist : m_vecPlistFiles) {
        cache->addSpriteFramesWithFile(plist);
    }
    m_vecAnimations.clear();
}

CCZAnimation::~CCZAnimation() {
    engine::log("CCZAnimation:: destructor called");
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    // Pairs each load in setUp with a removal, so m_vecPlistFiles must not change during the
    // object's life.
    for (const std::string& plist : m_vecPlistFiles) {
        cache->removeSpriteFramesFromFile(plist);
    }
    for (_Animation* animation : m_vecAnimations) {
        // addAnimation stores what _Animation::create returns without retaining it, so the list
        // holds one reference to each and drops it here.
        animation->release();
    }
    m_vecAnimations.clear();
}

// --- building ----------------------------------------------------------------

void CCZAnimation::addAnimation(const std::string& prefix, int frameCount, int digitCode, float delay,
                                int firstFrame) {
    // An empty animation is still appended, not refused, so the indexes of the animations added
    // after it stay what the caller expects.
    if (frameCount <= 0) {
        engine::log(
            "CCZAnimation::addAnimation: '%s' with %d frames; animation %zu has no frames and plays nothing",
            prefix.c_str(), frameCount, m_vecAnimations.size());
    }
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    std::vector<engine::SpriteFrame*> frames;
    // A negative count cast to size_t would ask for an enormous reservation.
    frames.reserve(frameCount > 0 ? static_cast<std::size_t>(frameCount) : 0u);
    // First frame 5 with a count of 3 looks up 5, 6 and 7. Frame indexes count only the frames
    // found: if 6 is missing, index 1 shows number 7 and the animation has two frames.
    for (int n = firstFrame; n < firstFrame + frameCount; ++n) {
        const std::string name = frameName(prefix, digitCode, n);
        engine::SpriteFrame* frame = cache->findSpriteFrame(name);
        if (frame == nullptr) {
            engine::log(
                "CCZAnimation::addAnimation: frame '%s' not in the sprite-frame cache (is its sheet "
                "loaded?); left out",
                name.c_str());
            engine::MissingResources::report(engine::MissingResources::Kind::Frame, name);
            continue;
        }
        frames.push_back(frame);
    }
    m_vecAnimations.push_back(_Animation::create(frames, delay));

    // Later animations reuse this sprite, so z-order, scale or position a caller has set on it
    // carries over from one animation to the next.
    if (m_vecAnimations.size() == 1) {
        engine::SpriteFrame* first = m_vecAnimations.front()->getFirstFrame();
        if (first != nullptr) {
            m_ptrSprite = engine::Sprite::createWithSpriteFrame(first);
        } else {
            // Callers reach the sprite for z-order, scale and their own
            // actions without checking: an empty sprite takes those and draws
            // nothing, and a later animation that has frames plays on it.
            engine::log(
                "CCZAnimation::addAnimation: animation 0 ('%s') has no frame; its sprite shows nothing",
                prefix.c_str());
            m_ptrSprite = engine::Sprite::create();
        }
        addChild(m_ptrSprite, 0);
        // Stays hidden until a play through beginPlay, or show(), makes it visible.
        m_ptrSprite->setVisible(false);
        m_ptrSprite->setPosition(m_ptSpritePosition);
    }
}

// The negative test has to come before the cast, which would turn -1 into a huge index. Null means
// there is no such animation, and the play methods then do nothing.
_Animation* CCZAnimation::animationAt(int index) const {
    if (index < 0 || index >= getAnimationCount()) {
        return nullptr;
    }
    return m_vecAnimations[static_cast<std::size_t>(index)];
}

// --- playing -----------------------------------------------------------------

bool CCZAnimation::isFrameless(int index) const {
    // False for an index that doesn't exist. The two cases end differently: a frameless animation
    // still runs its completion and call-back, while a missing one falls through to beginPlay,
    // returns null and runs neither.
    const _Animation* animation = animationAt(index);
    return animation != nullptr && m_ptrSprite != nullptr && animation->getFrameCount() == 0;
}

void CCZAnimation::playFrameless(const char* caller, int index,
                                 const std::vector<engine::FiniteTimeAction*>& after) {
    engine::log("CCZAnimation::%s: animation %d has no frames to show; its end comes on the next frame",
                caller, index);
    m_nCurrentAnimation = index;
    m_bPlaying = true;
    // The sprite's picture and visibility stay untouched; only the end is acted out. m_bPlaying
    // goes up first so that the completion step has a play to close.
    std::vector<engine::FiniteTimeAction*> parts{completionStep()};
    parts.insert(parts.end(), after.begin(), after.end());
    runSequence(parts);
}

_Animation* CCZAnimation::beginPlay(const char* caller, int index, bool fromLastFrame) {
    _Animation* animation = animationAt(index);
    if (animation == nullptr) {
        return nullptr;
    }
    if (m_ptrSprite == nullptr || animation->getFrameCount() == 0) {
        engine::log("CCZAnimation::%s: animation %d has no frames to show; not played", caller, index);
        return nullptr;
    }
    // Selected before anything runs, so that the completion step and the stepping methods work on
    // this animation. Actions already on the sprite are not stopped here; call stop() first to
    // replace a play.
    m_nCurrentAnimation = index;
    m_bPlaying = true;
    // The frame is set before the sprite is shown, so the last picture of an earlier animation
    // doesn't flash up.
    m_ptrSprite->setSpriteFrame(fromLastFrame ? animation->getLastFrame() : animation->getFirstFrame());
    m_ptrSprite->setVisible(true);
    return animation;
}

engine::FiniteTimeAction* CCZAnimation::completionStep() {
    return engine::CallFunc::create(this, engine::callfunc_selector(&CCZAnimation::animationCompleted));
}

// Drops null parts and keeps the order of the rest, which lets callers pass an optional call-back
// unchecked: {repeat, completion, null} runs as two steps. The sprite must exist; every caller has
// made sure of that.
void CCZAnimation::runSequence(const std::vector<engine::FiniteTimeAction*>& parts) {
    std::vector<engine::FiniteTimeAction*> present;
    present.reserve(parts.size());
    for (engine::FiniteTimeAction* part : parts) {
        if (part != nullptr) {
            present.push_back(part);
        }
    }
    m_ptrSprite->runAction(engine::Sequence::create(present));
}

// No completion step follows, so m_bPlaying stays true until stop() is called.
void CCZAnimation::runForever(engine::Animate* animate) {
    m_ptrSprite->runAction(engine::RepeatForever::create(animate));
}

// A negative count plays for ever and leaves the call-back unused. With loops 3 the frames play
// three times, animationCompleted lowers m_bPlaying, and then the call-back runs, so it can start
// the next play and find the old one closed.
void CCZAnimation::run(int loops, int index, engine::FiniteTimeAction* callback) {
    if (isFrameless(index)) {
        if (loops >= 0) {
            playFrameless("run", index, {callback});
        }
        return;
    }
    _Animation* animation = beginPlay("run", index, false);
    if (animation == nullptr) {
        return;
    }
    // Must be tested before the cast below, where -1 would become 4294967295 repeats. The stored
    // Animate is cloned because a running action carries its own progress; the original stays a
    // template for later plays.
    if (loops < 0) {
        runForever(animation->getAnimate()->clone());
        return;
    }
    runSequence({engine::Repeat::create(animation->getAnimate()->clone(), static_cast<unsigned int>(loops)),
                 completionStep(), callback});
}

void CCZAnimation::runWithDelay(int loops, int index, engine::FiniteTimeAction* callback, float delay) {
    if (isFrameless(index)) {
        if (loops >= 0) {
            playFrameless("runWithDelay", index, {engine::DelayTime::create(delay), callback});
        }
        return;
    }
    _Animation* animation = beginPlay("runWithDelay", index, false);
    if (animation == nullptr) {
        return;
    }
    if (loops < 0) {
        engine::log("CCZAnimation::runWithDelay(%d): a play for ever never ends; the call-back will not run",
                    loops);
        runForever(animation->getAnimate()->clone());
        return;
    }
    // The delay sits after the completion step: with loops 2 and a delay of 0.5, m_bPlaying falls
    // when the second pass ends and the call-back follows 0.5 later.
    runSequence({engine::Repeat::create(animation->getAnimate()->clone(), static_cast<unsigned int>(loops)),
                 completionStep(), engine::DelayTime::create(delay), callback});
}

void CCZAnimation::runWithAction(int /*ignored*/, int index, engine::FiniteTimeAction* action,
                                 engine::FiniteTimeAction* callback) {
    // The animation plays once whatever the first argument says.
    if (isFrameless(index)) {
        // The caller's action still runs; the end waits for it.
        if (action != nullptr) {
            m_nCurrentAnimation = index;
            m_bPlaying = true;
            runSequence({action, completionStep(), callback});
        } else {
            playFrameless("runWithAction", index, {callback});
        }
        return;
    }
    _Animation* animation = beginPlay("runWithAction", index, false);
    if (animation == nullptr) {
        return;
    }
    engine::FiniteTimeAction* once = animation->getAnimate()->clone();
    // The two run side by side and the spawn lasts as long as the longer one, so the completion
    // step waits for both the frames and the caller's action.
    engine::FiniteTimeAction* together =
        action != nullptr ? engine::Spawn::createWithTwoActions(once, action) : once;
    runSequence({together, completionStep(), callback});
}

void CCZAnimation::reverse(int loops, int index, engine::FiniteTimeAction* callback) {
    if (isFrameless(index)) {
        if (loops >= 0) {
            playFrameless("reverse", index, {callback});
        }
        return;
    }
    // Starts on the last frame, the one the reversed animation shows first.
    _Animation* animation = beginPlay("reverse", index, true);
    if (animation == nullptr) {
        return;
    }
    // Used without a clone, so this relies on reverse() returning an action separate from the
    // stored one.
    engine::Animate* backwards = animation->getAnimate()->reverse();
    if (loops < 0) {
        runForever(backwards);
        return;
    }
    runSequence(
        {engine::Repeat::create(backwards, static_cast<unsigned int>(loops)), completionStep(), callback});
}

void CCZAnimation::runAll(engine::FiniteTimeAction* callback) {
    int frameCount = 0;
    // The total decides whether there is anything to show. A single empty animation among others
    // doesn't stop the rest from playing.
    for (const _Animation* animation : m_vecAnimations) {
        frameCount += animation->getFrameCount();
    }
    if (m_ptrSprite == nullptr) {
        engine::log("CCZAnimation::runAll: no animation added; not played");
        return;
    }
    if (frameCount == 0) {
        // Nothing to show, but the owner waits for the end: it comes on the
        // next frame, the current animation left as it is.
        engine::log("CCZAnimation::runAll: no frames to show; its end comes on the next frame");
        m_bPlaying = true;
        runSequence({completionStep(), callback});
        return;
    }
    if (callback == nullptr) {
        engine::log("CCZAnimation::runAll: no call-back given; playing without one");
    }
    std::vector<engine::FiniteTimeAction*> parts;
    // Room for one clone per animation plus the completion step and the call-back: three
    // animations make five parts, played in the order they were added.
    parts.reserve(m_vecAnimations.size() + 2);
    for (_Animation* animation : m_vecAnimations) {
        parts.push_back(animation->getAnimate()->clone());
    }
    parts.push_back(completionStep());
    parts.push_back(callback);
    runSequence(parts);
}

// Runs any action on the sprite beside whatever plays there. It adds no completion step and leaves
// m_bPlaying alone, so the caller has to track the end itself.
void CCZAnimation::run(engine::Action* action) {
    if (action == nullptr) {
        return;
    }
    if (m_ptrSprite == nullptr) {
        engine::log("CCZAnimation::run(action): no sprite to run it on; not run");
        return;
    }
    m_ptrSprite->runAction(action);
}

void CCZAnimation::animationCompleted() {
    m_bPlaying = false;
    if (_Animation* animation = current()) {
        // Puts the stored number on the last frame, so stepping goes on from the end: after 8
        // frames it is 7, and moveToPreviousFrame shows 6. An empty animation gets 0 instead of
        // -1.
        animation->setCurrentFrame(animation->getFrameCount() > 0 ? animation->getFrameCount() - 1 : 0);
    }
}

// --- stopping and selecting --------------------------------------------------

void CCZAnimation::stop() {
    m_bPlaying = false;
    if (m_ptrSprite != nullptr) {
        // Takes away every action on the sprite, the caller's own included. A pending completion
        // step and call-back go with them, so code waiting for the call-back must be told some
        // other way. The sprite keeps its current picture and visibility.
        m_ptrSprite->stopAllActions();
    }
}

engine::Animate* CCZAnimation::getAnimation(int index) {
    // Asking for an animation also selects it, which is how a caller picks the one to step through
    // without playing it. The result is the stored Animate itself, not a clone as in the play
    // methods.
    m_nCurrentAnimation = index;
    _Animation* animation = animationAt(index);
    if (animation == nullptr) {
        engine::log("CCZAnimation::getAnimation(%d): no such animation (%d added); returning null", index,
                    getAnimationCount());
        return nullptr;
    }
    return animation->getAnimate();
}

// --- frame stepping ----------------------------------------------------------

void CCZAnimation::showFrame(int frame) {
    _Animation* animation = current();
    // The number is stored only when the sprite really gets the frame, so picture and counter stay
    // in step.
    if (m_ptrSprite != nullptr && animation != nullptr && animation->getFrame(frame) != nullptr) {
        m_ptrSprite->setSpriteFrame(animation->getFrame(frame));
        animation->setCurrentFrame(frame);
    }
}

void CCZAnimation::moveToNextFrame() {
    _Animation* animation = current();
    // Stops at the end without wrapping: with 5 frames and the current one at 4, 4 < 4 fails and
    // nothing changes. An empty animation compares against -1 and never moves.
    if (animation != nullptr && animation->getCurrentFrame() < animation->getFrameCount() - 1) {
        showFrame(animation->getCurrentFrame() + 1);
    }
}

void CCZAnimation::moveToPreviousFrame() {
    _Animation* animation = current();
    if (animation != nullptr && animation->getCurrentFrame() >= 1) {
        showFrame(animation->getCurrentFrame() - 1);
    }
}

void CCZAnimation::moveToFrame(int frame) {
    _Animation* animation = current();
    // Unlike the single steps, which stop quietly at either end, a bad number is logged here.
    // Having no current animation is logged the same way.
    if (animation == nullptr || frame < 0 || frame >= animation->getFrameCount()) {
        engine::log("CCZAnimation::moveToFrame(%d) out of range", frame);
        return;
    }
    showFrame(frame);
}

int CCZAnimation::getCurrentFrameNo() const {
    const _Animation* animation = current();
    return animation != nullptr ? animation->getCurrentFrame() : 0;
}

// Also true when there is no current animation, since the number then reads 0; isLastFrame answers
// false in that case. In an animation of one frame both are true.
bool CCZAnimation::isFirstFrame() const { return getCurrentFrameNo() == 0; }

bool CCZAnimation::isLastFrame() const {
    const _Animation* animation = current();
    return animation != nullptr && animation->getCurrentFrame() + 1 == animation->getFrameCount();
}

// --- sprite helpers ----------------------------------------------------------

void CCZAnimation::show() {
    if (m_ptrSprite != nullptr) {
        m_ptrSprite->setVisible(true);
    }
}

void CCZAnimation::hide() {
    if (m_ptrSprite != nullptr) {
        // Hiding doesn't stop the actions or lower m_bPlaying; use stop() to end a play.
        m_ptrSprite->setVisible(false);
    }
}

bool CCZAnimation::isSpriteVisible() const { return m_ptrSprite != nullptr && m_ptrSprite->isVisible(); }

bool CCZAnimation::isSpriteTouched(const engine::Touch* touch) const {
    // A sprite without a frame shows nothing, so there is nothing to touch.
    if (m_ptrSprite == nullptr || m_ptrSprite->getSpriteFrame() == nullptr || touch == nullptr) {
        return false;
    }
    // The touch is converted into the owner's space, while the sprite's box is in this object's
    // space. They match as long as this object itself is not moved, scaled or rotated, so place
    // the picture through the sprite helpers. Visibility isn't tested: a hidden sprite with a
    // frame can still be touched.
    const engine::Vec2 location = m_ptrOwnerNode != nullptr
                                      ? m_ptrOwnerNode->convertToNodeSpace(touch->getLocation())
                                      : touch->getLocation();
    return m_ptrSprite->getBoundingBox().containsPoint(location);
}

engine::Vec2 CCZAnimation::getSpritePosition() const {
    // Before the first addAnimation there is no sprite, and the answer is the position it will be
    // created at.
    return m_ptrSprite != nullptr ? m_ptrSprite->getPosition() : m_ptSpritePosition;
}

// Returns the sprite to the position given at construction. The other setters don't change
// m_ptSpritePosition, so this still works after any number of moves.
void CCZAnimation::setSpritePosition() { setSpritePosition(m_ptSpritePosition); }

void CCZAnimation::setSpritePosition(const engine::Vec2& point) {
    // Without a sprite the point is dropped, not remembered: the sprite will still appear at the
    // construction position. Set positions after the first addAnimation.
    if (m_ptrSprite != nullptr) {
        m_ptrSprite->setPosition(point);
    }
}

void CCZAnimation::setSpritePositionX(float x) {
    if (m_ptrSprite != nullptr) {
        m_ptrSprite->setPositionX(x);
    }
}

void CCZAnimation::setSpritePositionY(float y) {
    if (m_ptrSprite != nullptr) {
        m_ptrSprite->setPositionY(y);
    }
}

void CCZAnimation::moveSpriteVerticallyBy(float dy) {
    if (m_ptrSprite != nullptr) {
        // Relative to where the sprite is now, so repeated calls add up: from y 100, two calls
        // with -20 end at 60.
        m_ptrSprite->setPositionY(m_ptrSprite->getPositionY() + dy);
    }
}

void CCZAnimation::moveSpriteHorizontallyBy(float dx) {
    if (m_ptrSprite != nullptr) {
        m_ptrSprite->setPositionX(m_ptrSprite->getPositionX() + dx);
    }
}

void CCZAnimation::setSpriteRotation(float degrees) {
    if (m_ptrSprite != nullptr) {
        m_ptrSprite->setRotation(degrees);
    }
}

engine::Size CCZAnimation::getSpriteSize() const {
    return m_ptrSprite != nullptr ? m_ptrSprite->getContentSize() : engine::Size();
}
