// The particle loader: the emitter settings and the picture embedded in the
// file (base64, gzip or zlib, PNG), then a few frames of simulation over the
// settings it accepted.

#include "fuzz/FuzzScratch.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/core/ParticleSystem.h"
#include "engine/res/Texture2D.h"
#include "engine/res/TextureCache.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = FuzzScratch::shared().write("emitter.plist", data, size);
    if (engine::ParticleSystem* system = engine::ParticleSystem::create(path)) {
        if (engine::Texture2D* texture = system->getTexture()) {
            (void)texture->decodePixels();
        }
        for (int frame = 0; frame < 4; ++frame) {
            system->update(0.25f);
        }
    }
    engine::AutoreleasePool::current().clear();
    engine::TextureCache::getInstance()->removeAllTextures();
    return 0;
}
