#include "activities/coin/CoinFrames.h"

#include "engine/base/Log.h"
#include "engine/res/SpriteFrame.h"
#include "engine/res/SpriteFrameCache.h"

#include <cstdio>

namespace CoinFrames {

void collect(std::vector<engine::SpriteFrame*>& frames, const char* format, int count, const char* owner,
             const char* sheet) {
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    int missing = 0;
    for (int n = 1; n <= count; ++n) {
        char name[40];
        std::snprintf(name, sizeof name, format, n);
        engine::SpriteFrame* frame = cache->findSpriteFrame(name);
        if (frame == nullptr) {
            ++missing;
            continue;
        }
        frame->retain();
        frames.push_back(frame);
    }
    if (missing > 0) {
        engine::log("%s: %d of the %d frames '%s' are not in '%s'; they are left out", owner, missing, count,
                    format, sheet);
    }
}

void release(std::vector<engine::SpriteFrame*>& frames) {
    for (engine::SpriteFrame* frame : frames) {
        frame->release();
    }
    frames.clear();
}

}  // namespace CoinFrames
