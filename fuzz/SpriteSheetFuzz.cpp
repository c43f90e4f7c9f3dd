// The sprite-sheet loader over a fixed atlas: frame formats 0 to 3,
// rectangles, rotation, aliases, and frames that leave the atlas.

#include "fuzz/FuzzScratch.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/res/Image.h"
#include "engine/res/SpriteFrame.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/Texture2D.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = FuzzScratch::shared().write("sheet.plist", data, size);
    engine::Texture2D* atlas = engine::Texture2D::createWithImage(engine::Image(64, 64), "atlas");
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile(path, atlas);
    // A second add of a loaded sheet must cost nothing and change nothing.
    const std::size_t frames = cache->getSpriteFrameCount();
    cache->addSpriteFramesWithFile(path, atlas);
    if (cache->getSpriteFrameCount() != frames) {
        __builtin_trap();
    }
    cache->removeSpriteFramesFromFile(path);
    cache->removeSpriteFrames();
    engine::AutoreleasePool::current().clear();
    return 0;
}
