/*
 * Takes stock of the engine's shared texture cache and tells who accounts for each picture in it.
 * take() walks the node trees of the home screen and the playhead to find the textures they use,
 * then looks up the files under the given folders in the cache and sorts the remaining hits by
 * whether anything besides the cache still holds them. describe() turns the counts and names into
 * one line of text. The result is a snapshot: later loads or trims of the cache do not alter it.
 */
#include "player/run/CacheCensus.h"

#include "engine/core/Node.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/Sprite.h"
#include "engine/core/SpriteBatchNode.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/Texture2D.h"
#include "engine/res/TextureCache.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "player/run/RunTarget.h"
#include "playhead/PlayHead.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_set>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Adds the textures of a node and its whole subtree. `seen` is shared between calls, so a node
// reached by two paths is walked once. A null texture may enter the set; take() skips it when
// counting.
void collect(const engine::Node* node, std::unordered_set<const engine::Node*>& seen,
             std::unordered_set<const engine::Texture2D*>& textures) {
    if (node == nullptr || !seen.insert(node).second) {
        return;
    }
    if (const auto* sprite = dynamic_cast<const engine::Sprite*>(node)) {
        textures.insert(sprite->getTexture());
    } else if (const auto* batch = dynamic_cast<const engine::SpriteBatchNode*>(node)) {
        textures.insert(batch->getTexture());
    } else if (const auto* particles = dynamic_cast<const engine::ParticleSystem*>(node)) {
        textures.insert(particles->getTexture());
    } else if (const auto* image = dynamic_cast<const engine::ImageView*>(node)) {
        collect(image->getVirtualRenderer(), seen, textures);
    }
    // Not part of the chain above, so it is tested for each node. The inner container is visited
    // by name, and `seen` prevents a second walk should it also be among the children.
    if (const auto* scroll = dynamic_cast<const engine::ScrollView*>(node)) {
        collect(scroll->getInnerContainer(), seen, textures);
    }
    for (const engine::Node* child : node->getChildren()) {
        collect(child, seen, textures);
    }
}

}  // namespace

CacheCensus CacheCensus::take(const RunTarget& target, const std::vector<std::string>& folders) {
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    std::unordered_set<const engine::Node*> seen;
    std::unordered_set<const engine::Texture2D*> used;
    collect(target.homeScreen(), seen, used);
    collect(target.playHead(), seen, used);
    // The playhead's pictures count as its own even while it does not show
    // them (the thumbnails of a list not yet scrolled to).
    std::vector<const char*> playHeadFiles = {PlayHead::BAR_FILE,        PlayHead::RIGHT_ARROW_FILE,
                                              PlayHead::LEFT_ARROW_FILE, PlayHead::DOWN_ARROW_FILE,
                                              PlayHead::UP_ARROW_FILE,   PlayHead::UP_GLOW_FILE,
                                              PlayHead::MARKER_FILE};
    for (int i = 0; i < PlayHead::THUMBNAIL_COUNT; ++i) {
        playHeadFiles.push_back(PlayHead::thumbnailFile(i));
    }
    for (const char* file : playHeadFiles) {
        used.insert(cache->getTextureForKey(file));
    }
    CacheCensus census;
    census.cached = cache->getTextureCount();
    census.spriteFrames = engine::SpriteFrameCache::getInstance()->getSpriteFrameCount();
    for (const engine::Texture2D* texture : used) {
        // Only what the cache itself holds; a texture made in place is not
        // the cache's to keep or drop.
        if (texture != nullptr && cache->getTextureForKey(texture->getName()) == texture) {
            ++census.homeAndPlayHead;
        }
    }
    // Keeps a texture from being listed twice when folders overlap; it appears under the first
    // folder that reaches it.
    std::unordered_set<const engine::Texture2D*> named;
    for (const std::string& folder : folders) {
        // The error_code overloads keep a folder that cannot be read from throwing. Its walk ends
        // there and the next folder is tried.
        std::error_code ec;
        if (folder.empty() || !fs::is_directory(folder, ec)) {
            continue;
        }
        for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file(ec)) {
                continue;
            }
            const engine::Texture2D* texture = cache->getTextureForKey(it->path().string());
            // The insert comes last, so only a cached picture outside the home screen and playhead
            // is marked as named.
            if (texture == nullptr || used.count(texture) != 0 || !named.insert(texture).second) {
                continue;
            }
            const std::string name = it->path().lexically_relative(folder).string();
            // The cache's own reference is the one left when nothing else holds it.
            (texture->getReferenceCount() > 1 ? census.heldElsewhere : census.cacheOnly).push_back(name);
        }
    }
    // Directory order is unspecified; sorting makes equal caches give equal text.
    std::sort(census.heldElsewhere.begin(), census.heldElsewhere.end());
    std::sort(census.cacheOnly.begin(), census.cacheOnly.end());
    return census;
}

// The sprite frame part is built early because both returns end with it. With 12 pictures, no
// others and 5 frames the text reads: 12 picture(s): all the home screen's and the playhead's; and
// 5 sprite frame(s) of a step.
std::string CacheCensus::describe() const {
    const auto list = [](const std::vector<std::string>& names) {
        std::string text;
        for (const std::string& name : names) {
            text += (text.empty() ? "" : ", ") + name;
        }
        return text;
    };
    std::string text = std::to_string(cached) + " picture(s): ";
    const std::string frames = spriteFrames == 0
                                   ? std::string()
                                   : "; and " + std::to_string(spriteFrames) + " sprite frame(s) of a step";
    if (others() == 0) {
        return text + "all the home screen's and the playhead's" + frames;
    }
    text += std::to_string(homeAndPlayHead) + " the home screen's and the playhead's";
    if (!heldElsewhere.empty()) {
        text += "; still held by something: " + list(heldElsewhere);
    }
    if (!cacheOnly.empty()) {
        text += "; held by the cache alone until its next trim: " + list(cacheOnly);
    }
    if (unnamed() > 0) {
        text += "; " + std::to_string(unnamed()) + " made from no file of the folders";
    }
    return text + frames;
}
