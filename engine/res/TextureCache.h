#pragma once
// The shared store of textures, keyed by the full path a name resolves to, so
// that a sheet's atlas and a sprite made from the same file share one
// texture. The cache holds one reference to each texture; screens purge what
// only the cache still holds. It never decodes pixels itself.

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
