/*
 * Prepares one fade-in and one fade-out action, which InfoGraph::runFramed clones around a hint.
 * The sheets have to be in the shared cache before loadFrames looks the names up, and the
 * destructor gives back the references that loadFrames and makeAnimate took.
 */
#include "anim/FadeInOut.h"

#include "anim/InfoGraph.h"
#include "engine/action/Animate.h"
#include "engine/res/SpriteFrame.h"
#include "engine/res/SpriteFrameCache.h"

FadeInOut::FadeInOut() {
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile(FADE_IN_SHEET);
    cache->addSpriteFramesWithFile(FADE_OUT_SHEET);
    m_vecFadeInFrames = InfoGraph::loadFrames("FadeInOut", "InfoGraphFadeIn_%d.png", FRAME_COUNT);
    m_vecFadeOutFrames = InfoGraph::loadFrames("FadeInOut", "InfoGraphFadeOut_%d.png", FRAME_COUNT);
    // Frames left out shorten the fade: 18 found frames last 18 x 0.025 = 0.45 s.
    m_ptrFadeInAnim = InfoGraph::makeAnimate(m_vecFadeInFrames, FADE_IN_DELAY);
    m_ptrFadeOutAnim = InfoGraph::makeAnimate(m_vecFadeOutFrames, FADE_OUT_DELAY);
}

FadeInOut::~FadeInOut() {
    m_ptrFadeInAnim->release();
    m_ptrFadeOutAnim->release();
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    cache->removeSpriteFramesFromFile(FADE_IN_SHEET);
    cache->removeSpriteFramesFromFile(FADE_OUT_SHEET);
    InfoGraph::releaseFrames(m_vecFadeInFrames);
    InfoGraph::releaseFrames(m_vecFadeOutFrames);
}

engine::SpriteFrame* FadeInOut::getInitialFrame() const {
    return m_vecFadeInFrames.empty() ? nullptr : m_vecFadeInFrames.front();
}
