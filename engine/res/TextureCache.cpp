/*
 * Keeps one shared texture per resolved file path and, apart from that, process-wide state for the
 * renderer: two listeners and a running byte count. addImage resolves a name, returns the texture
 * already stored under that path or loads one, stores it and then passes it to the loaded
 * listener. The map keeps a reference to each texture until one of the remove methods releases it.
 * Listeners and counters sit in a static record, not in the instance, so the static functions need
 * no cache object.
 */
#include "engine/res/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/res/FileUtils.h"
#include "engine/res/MissingResources.h"
#include "engine/res/Texture2D.h"

#include <algorithm>

namespace engine {

namespace {
// Plain data, never destroyed: textures that outlive the cache at the end of
// the process still report here.
struct RendererSide {
    TextureCache::GoneListener listener = nullptr;
    void* user = nullptr;
    TextureCache::LoadedListener loadedListener = nullptr;
    void* loadedUser = nullptr;
    long long bytes = 0;
    long long peak = 0;
};
RendererSide& rendererSide() {
    static RendererSide side;
    return side;
}
}  // namespace

void TextureCache::setGoneListener(GoneListener listener, void* user) {
    rendererSide().listener = listener;
    rendererSide().user = user;
}

void TextureCache::textureGone(const TextureHandle& handle) {
    const RendererSide& side = rendererSide();
    if (side.listener != nullptr) {
        side.listener(side.user, handle);
    }
}

void TextureCache::setLoadedListener(LoadedListener listener, void* user) {
    rendererSide().loadedListener = listener;
    rendererSide().loadedUser = user;
}

void TextureCache::textureLoaded(Texture2D* texture) {
    const RendererSide& side = rendererSide();
    if (side.loadedListener != nullptr && texture != nullptr) {
        side.loadedListener(side.loadedUser, texture);
    }
}

void TextureCache::addTextureMemory(long long bytes) {
    RendererSide& side = rendererSide();
    // A deletion larger than the running total stops at zero: with 100 bytes counted, adding -300
    // gives 0, not -200, so the getters' casts to size_t cannot wrap.
    side.bytes = std::max(0LL, side.bytes + bytes);
    side.peak = std::max(side.peak, side.bytes);
}

std::size_t TextureCache::getTextureMemoryBytes() { return static_cast<std::size_t>(rendererSide().bytes); }

std::size_t TextureCache::getPeakTextureMemoryBytes() {
    return static_cast<std::size_t>(rendererSide().peak);
}

// The peak restarts from what is held now, not from zero, so it is never below the current total.
void TextureCache::resetPeakTextureMemory() { rendererSide().peak = rendererSide().bytes; }

TextureCache* TextureCache::getInstance() {
    static TextureCache instance;
    return &instance;
}

// The process is ending: whatever still holds a texture is going too, so the
// cache only drops its own references.
TextureCache::~TextureCache() { removeAllTextures(); }

Texture2D* TextureCache::addImage(const std::string& name) {
    FileUtils* files = FileUtils::getInstance();
    std::string path = files->fullPathForFilename(name);
    if (path.empty()) {
        log("TextureCache::addImage: '%s' not found; no texture", name.c_str());
        MissingResources::report(MissingResources::Kind::File, name);
        return nullptr;
    }
    // A hit returns before the load, so the loaded listener is not told again. No reference is
    // added for the caller, who needs one of their own to keep the texture through a purge.
    if (auto it = textures_.find(path); it != textures_.end()) {
        return it->second;
    }
    Texture2D* texture = Texture2D::load(files->getDataFromFile(path), path);
    if (texture == nullptr) {
        return nullptr;
    }
    // The path and the map entry are set before the listener runs, so a listener that looks the
    // texture up finds it.
    texture->sourceFile_ = path;
    textures_.emplace(path, texture);
    textureLoaded(texture);
    return texture;
}

// Tries the key as given first, so a full path that is cached needs no file lookup; only a miss is
// resolved and tried again.
std::unordered_map<std::string, Texture2D*>::const_iterator TextureCache::findKey(
    const std::string& key) const {
    auto it = textures_.find(key);
    if (it == textures_.end()) {
        std::string path = FileUtils::getInstance()->fullPathForFilename(key);
        if (!path.empty()) {
            it = textures_.find(path);
        }
    }
    return it;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = findKey(key);
    return it != textures_.end() ? it->second : nullptr;
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (texture == nullptr) {
        return;
    }
    // The map is keyed by path, so a pointer has to be searched for entry by entry. A texture that
    // is not cached keeps its references.
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second == texture) {
            textures_.erase(it);
            texture->release();
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = findKey(key);
    if (it == textures_.end()) {
        return;
    }
    // Copied out because erase invalidates the iterator. The release comes last, as it may destroy
    // the texture.
    Texture2D* texture = it->second;
    textures_.erase(it);
    texture->release();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the map's own reference.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    // The map is emptied before any release, so code that runs as a texture is destroyed and looks
    // into the cache finds no dying entries.
    auto textures = std::move(textures_);
    textures_.clear();
    for (auto& [key, texture] : textures) {
        texture->release();
    }
}

}  // namespace engine
