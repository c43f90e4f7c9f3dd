#pragma once
// The shared store of textures, keyed by the full path a name resolves to, so
// that a sheet's atlas and a sprite made from the same file share one
// texture. The cache holds one reference to each texture; screens purge what
// only the cache still holds. It never decodes pixels itself.
//
// It is also where the renderer hears that a texture has gone (so its GL copy
// can go too) and where the GL-side texture memory is counted. Both work
// for every texture, cached or not, and survive the cache's own end.

#include "engine/render/TextureHandle.h"

#include <cstddef>
#include <string>
#include <unordered_map>

namespace engine {

class Texture2D;

class TextureCache {
public:
    static TextureCache* getInstance();

    // The cached texture for the file `name` resolves to, loading it first if
    // needed. nullptr when the file is missing (logged and reported) or is no
    // texture (logged).
    Texture2D* addImage(const std::string& name);
    // Only looks: by key (full path), or by a name that resolves to one.
    [[nodiscard]] Texture2D* getTextureForKey(const std::string& key) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Drops the textures that nothing but the cache holds any more.
    void removeUnusedTextures();
    void removeAllTextures();

    [[nodiscard]] std::size_t getTextureCount() const { return textures_.size(); }

    // --- the renderer's side ------------------------------------------------
    // One listener (the renderer), told the handle of every texture that is
    // destroyed while it holds a GL copy. nullptr removes it.
    using GoneListener = void (*)(void* user, const TextureHandle& handle);
    static void setGoneListener(GoneListener listener, void* user);
    // Called by a texture with a GL copy as it is destroyed.
    static void textureGone(const TextureHandle& handle);
    // One listener (the renderer), told of every texture read from a file as
    // it is loaded, so that its pixels are decoded and uploaded during the
    // set-up that loads it rather than in the first frame that draws it.
    using LoadedListener = void (*)(void* user, Texture2D* texture);
    static void setLoadedListener(LoadedListener listener, void* user);
    static void textureLoaded(Texture2D* texture);

    // Bytes of texture memory on the GL side, as the renderer reports its
    // uploads (positive) and deletions (negative), and the most there was
    // since the last reset of the peak.
    static void addTextureMemory(long long bytes);
    [[nodiscard]] static std::size_t getTextureMemoryBytes();
    [[nodiscard]] static std::size_t getPeakTextureMemoryBytes();
    static void resetPeakTextureMemory();

    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

private:
    TextureCache() = default;
    ~TextureCache();

    [[nodiscard]] std::unordered_map<std::string, Texture2D*>::const_iterator findKey(
        const std::string& key) const;

    std::unordered_map<std::string, Texture2D*> textures_;
};

}  // namespace engine
