/*
 * Looks frames up by numbered name in the shared cache, keeps a reference to each one found, and
 * turns the list into a one-pass animation on request. collect() has to run before animate(), and
 * the destructor gives the references back.
 */
#include "activities/coin/CoinFrames.h"

#include "engine/action/Animate.h"
#include "engine/base/Log.h"
#include "engine/res/Animation.h"
#include "engine/res/SpriteFrame.h"
#include "engine/res/SpriteFrameCache.h"

#include <cstdio>

CoinFrames::~CoinFrames() {
    for (engine::SpriteFrame* frame : m_frames) {
        frame->release();
    }
}

void CoinFrames::collect(const char* format, int count, const char* owner, const char* sheet) {
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    int missing = 0;
    for (int n = 1; n <= count; ++n) {
        char name[40];
        std::snprintf(name, sizeof name, format, n);
        engine::SpriteFrame* frame = cache->findSpriteFrame(name);
        if (frame == nullptr) {
            ++missing;
            // A gap closes up and shortens the list: with 39 names and 2 missing, 37 frames
            // remain, and a pass at 0.03 s each lasts 1.11 s.
            continue;
        }
        frame->retain();
        m_frames.push_back(frame);
    }
    if (missing > 0) {
        engine::log("%s: %d of the %d frames '%s' are not in '%s'; they are left out", owner, missing, count,
                    format, sheet);
    }
}

engine::Animate* CoinFrames::animate(float delay) const {
    if (m_frames.empty()) {
        return nullptr;
    }
    return engine::Animate::create(engine::Animation::createWithSpriteFrames(m_frames, delay));
}
