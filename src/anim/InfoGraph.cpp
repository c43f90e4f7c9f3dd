/*
 * Builds and plays a hint from three linked parts: a list of held frames, one action made from
 * them, and a hidden child sprite. buildFromSheet fills them and has to come before a run, which
 * puts a clone of the action on the sprite and ends in animationCompleted. A null sprite marks a
 * hint without frames, so the playing, stopping and placing methods test for it. The hint's place
 * is kept in m_ptPosition and applied to the sprite, apart from the node's own position_.
 */
#include "anim/InfoGraph.h"

#include "anim/FadeInOut.h"
#include "engine/action/Animate.h"
#include "engine/action/CallFunc.h"
#include "engine/action/Repeat.h"
#include "engine/action/Sequence.h"
#include "engine/base/Log.h"
#include "engine/core/Sprite.h"
#include "engine/res/Animation.h"
#include "engine/res/MissingResources.h"
#include "engine/res/SpriteFrame.h"
#include "engine/res/SpriteFrameCache.h"

#include <cstdio>
#include <string>

InfoGraph::InfoGraph(engine::Node* parent, const engine::Vec2& position) : m_ptPosition(position) {
    init();
    autorelease();
    if (parent != nullptr) {
        parent->addChild(this, 0);
    } else {
        engine::log("InfoGraph: no parent node; add the hint to one before the frame ends or it is freed");
    }
}

InfoGraph::~InfoGraph() {
    if (m_ptrInfoGraphAnimation != nullptr) {
        m_ptrInfoGraphAnimation->release();
        m_ptrInfoGraphAnimation = nullptr;
    }
    releaseFrames(m_vecInfoGraphFrames);
}

// --- frames shared with FadeInOut ---------------------------------------------

std::vector<engine::SpriteFrame*> InfoGraph::loadFrames(const char* caller, const char* format, int count) {
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    std::vector<engine::SpriteFrame*> frames;
    for (int n = 1; n <= count; ++n) {
        char name[40];
        // A name has to fit in 39 characters plus the terminator; snprintf cuts a longer one, and
        // the lookup would use the shortened name.
        std::snprintf(name, sizeof name, format, n);
        engine::SpriteFrame* frame = cache->findSpriteFrame(name);
        if (frame == nullptr) {
            engine::log("%s: frame '%s' not in the sprite-frame cache (is its sheet loaded?); left out",
                        caller, name);
            engine::MissingResources::report(engine::MissingResources::Kind::Frame, name);
            continue;
        }
        frame->retain();
        // Gaps close up: with number 2 of 3 missing, the list holds frames 1 and 3, so an index is
        // not always the number minus 1.
        frames.push_back(frame);
    }
    return frames;
}

engine::Animate* InfoGraph::makeAnimate(const std::vector<engine::SpriteFrame*>& frames, float delay) {
    // One loop here, because the runs wrap a clone in Repeat: 8 frames at 0.05 s with 3 loops last
    // 1.2 s.
    engine::Animation* animation = engine::Animation::createWithSpriteFrames(frames, delay, 1);
    engine::Animate* animate = engine::Animate::create(animation);
    animate->retain();
    return animate;
}

void InfoGraph::releaseFrames(std::vector<engine::SpriteFrame*>& frames) {
    for (engine::SpriteFrame* frame : frames) {
        frame->release();
    }
    frames.clear();
}

// --- building ----------------------------------------------------------------

void InfoGraph::buildFromSheet(const char* sheet, const char* frameFormat, int frameCount,
                               const engine::Vec2& anchor) {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    m_vecInfoGraphFrames = loadFrames("InfoGraph::createInfoGraph", frameFormat, frameCount);
    // The action is made even from an empty list; only the sprite stays null then.
    m_ptrInfoGraphAnimation = makeAnimate(m_vecInfoGraphFrames, FRAME_DELAY);
    if (m_vecInfoGraphFrames.empty()) {
        engine::log("InfoGraph::createInfoGraph: no frame of '%s' found; the hint shows nothing", sheet);
        return;
    }
    m_ptrInfoGraphSprite = engine::Sprite::createWithSpriteFrame(m_vecInfoGraphFrames.front());
    m_ptrInfoGraphSprite->setAnchorPoint(anchor);
    addChild(m_ptrInfoGraphSprite);
    m_ptrInfoGraphSprite->setVisible(false);
}

// --- playing -----------------------------------------------------------------

void InfoGraph::run(int loops) {
    if (m_ptrInfoGraphSprite == nullptr) {
        engine::log("InfoGraph::run: the hint has no frames; nothing shown");
        return;
    }
    // The cast below would turn -1 into a huge unsigned repeat count, so negative counts leave
    // before the sprite changes.
    if (loops < 0) {
        engine::log("InfoGraph::run(%d): a negative count plays nothing", loops);
        return;
    }
    m_ptrInfoGraphSprite->setPosition(m_ptPosition);
    // An earlier run may have left its last frame, or a fade frame, on the sprite.
    m_ptrInfoGraphSprite->setSpriteFrame(m_vecInfoGraphFrames.front());
    m_ptrInfoGraphSprite->setVisible(true);
    // A copy each run: a second run must not share a running action.
    m_ptrInfoGraphSprite->runAction(engine::Sequence::create(
        {engine::Repeat::create(m_ptrInfoGraphAnimation->clone(), static_cast<unsigned int>(loops)),
         engine::CallFunc::create(this, engine::callfunc_selector(&InfoGraph::animationCompleted))}));
}

void InfoGraph::runFramed(int loops, const FadeInOut* fadeInOut) {
    // getInitialFrame answers null when no fade-in frame was found, so that case ends here with
    // the sprite unchanged.
    if (m_ptrInfoGraphSprite == nullptr || fadeInOut == nullptr || fadeInOut->getInitialFrame() == nullptr) {
        engine::log("InfoGraph::run: the hint or its fade frames are missing; nothing shown");
        return;
    }
    if (loops < 0) {
        engine::log("InfoGraph::run(%d): a negative count plays nothing", loops);
        return;
    }
    m_ptrInfoGraphSprite->setPosition(m_ptPosition);
    m_ptrInfoGraphSprite->setSpriteFrame(fadeInOut->getInitialFrame());
    m_ptrInfoGraphSprite->setVisible(true);
    // With full fades, a hint of 10 frames and 2 loops takes 0.5 + 2 x 10 x 0.05 + 1 = 2.5 s
    // before it is hidden.
    m_ptrInfoGraphSprite->runAction(engine::Sequence::create(
        {fadeInOut->getFadeInAnim()->clone(),
         engine::Repeat::create(m_ptrInfoGraphAnimation->clone(), static_cast<unsigned int>(loops)),
         fadeInOut->getFadeOutAnim()->clone(),
         engine::CallFunc::create(this, engine::callfunc_selector(&InfoGraph::animationCompleted))}));
}

void InfoGraph::stop() const {
    if (m_ptrInfoGraphSprite != nullptr) {
        m_ptrInfoGraphSprite->setVisible(false);
        // This also drops the pending CallFunc, so animationCompleted will not run and the hiding
        // has to happen here.
        m_ptrInfoGraphSprite->stopAllActions();
    }
}

void InfoGraph::animationCompleted() {
    if (m_ptrInfoGraphSprite != nullptr) {
        m_ptrInfoGraphSprite->setVisible(false);
    }
}

// --- placement ---------------------------------------------------------------

void InfoGraph::setPosition(const engine::Vec2& point) {
    // Kept even without a sprite, and read again at the start of each run.
    m_ptPosition = point;
    setPosition();
}

void InfoGraph::setPosition() {
    if (m_ptrInfoGraphSprite != nullptr) {
        m_ptrInfoGraphSprite->setPosition(m_ptPosition);
    }
}

engine::AffineTransform InfoGraph::getNodeToParentTransform() const {
    // The node's transform reads getPosition(), which answers the sprite's
    // place here; take that back out so the sprite is not offset twice.
    engine::AffineTransform transform = engine::Node::getNodeToParentTransform();
    // For a hint at (100, 50) with position_ at (0, 0), tx goes from 100 back to 0, so the sprite
    // is drawn at x 100 and not 200.
    transform.tx -= m_ptPosition.x - position_.x;
    transform.ty -= m_ptPosition.y - position_.y;
    return transform;
}

engine::SpriteFrame* InfoGraph::getInitialFrame() const {
    return m_vecInfoGraphFrames.empty() ? nullptr : m_vecInfoGraphFrames.front();
}
