/*
 * Turns sprite-sheet property lists into named SpriteFrames and answers lookups by name. loadSheet
 * finds the list and its atlas, addFrames reads and checks the descriptions, and put stores the
 * results. Two maps carry the state: frames_ ties a name to its frame and to the id of the sheet
 * that last supplied it, while sheets_ keeps a loaded sheet's id and names under its full path.
 * Every name in frames_ owns one reference, so code that stores or erases an entry must retain or
 * release to match.
 */
#include "engine/res/SpriteFrameCache.h"

#include "engine/base/Log.h"
#include "engine/res/FileUtils.h"
#include "engine/res/MissingResources.h"
#include "engine/res/PlistParser.h"
#include "engine/res/PlistValue.h"
#include "engine/res/SpriteFrame.h"
#include "engine/res/Texture2D.h"
#include "engine/res/TextureCache.h"

#include <cmath>
#include <filesystem>
#include <unordered_set>

namespace engine {

namespace {

struct FrameData {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
    std::vector<std::string> aliases;
};

// Reads one frame description; false when its rectangle cannot be read.
bool readFrame(const PlistValue& value, int format, FrameData& out) {
    if (format == 0) {
        out.rect = Rect(value["x"].asFloat(), value["y"].asFloat(), value["width"].asFloat(),
                        value["height"].asFloat());
        out.offset = Vec2(value["offsetX"].asFloat(), value["offsetY"].asFloat());
        // The sign is dropped because addFrames replaces an original size of zero or less with the
        // rectangle's: -64 counts as 64.
        out.originalSize =
            Size(std::fabs(value["originalWidth"].asFloat()), std::fabs(value["originalHeight"].asFloat()));
        return value.contains("width") && value.contains("height");
    }
    if (format == 1 || format == 2) {
        if (!PlistParser::parseRect(value["frame"].asString(), out.rect)) {
            return false;
        }
        (void)PlistParser::parseVec2(value["offset"].asString(), out.offset);
        (void)PlistParser::parseSize(value["sourceSize"].asString(), out.originalSize);
        // Rotation is read for format 2 alone; a format 1 frame stays unrotated even if the key is
        // there.
        out.rotated = format == 2 && value["rotated"].asBool();
        return true;
    }
    if (!PlistParser::parseRect(value["textureRect"].asString(), out.rect)) {
        return false;
    }
    Size spriteSize;
    // A readable spriteSize replaces the size given in textureRect, while the origin stays.
    if (PlistParser::parseSize(value["spriteSize"].asString(), spriteSize)) {
        out.rect.size = spriteSize;
    }
    (void)PlistParser::parseVec2(value["spriteOffset"].asString(), out.offset);
    (void)PlistParser::parseSize(value["spriteSourceSize"].asString(), out.originalSize);
    out.rotated = value["textureRotated"].asBool();
    for (const PlistValue& alias : value["aliases"].asArray()) {
        if (!alias.asString().empty()) {
            out.aliases.push_back(alias.asString());
        }
    }
    return true;
}

// A rotated frame lies turned in the atlas, so it covers height x width there.
bool fitsAtlas(const FrameData& frame, const Texture2D& texture) {
    // Only the covered area swaps sides; the stored rectangle keeps its unrotated size. A rotated
    // 64x32 frame at (10, 20) covers x 10 to 42 and y 20 to 84, and still fits an atlas 84 pixels
    // high because touching the edge is allowed.
    const float w = frame.rotated ? frame.rect.size.height : frame.rect.size.width;
    const float h = frame.rotated ? frame.rect.size.width : frame.rect.size.height;
    return frame.rect.origin.x >= 0.0f && frame.rect.origin.y >= 0.0f && w >= 0.0f && h >= 0.0f &&
           frame.rect.origin.x + w <= static_cast<float>(texture.getPixelsWide()) &&
           frame.rect.origin.y + h <= static_cast<float>(texture.getPixelsHigh());
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache instance;
    return &instance;
}

SpriteFrameCache::~SpriteFrameCache() { removeSpriteFrames(); }

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) { loadSheet(plist, "", nullptr); }

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    loadSheet(plist, textureFile, nullptr);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    if (texture == nullptr) {
        log("SpriteFrameCache::addSpriteFramesWithFile: no texture given for '%s'; no frames added",
            plist.c_str());
        return;
    }
    loadSheet(plist, "", texture);
}

void SpriteFrameCache::loadSheet(const std::string& plist, const std::string& textureFile,
                                 Texture2D* texture) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(plist);
    if (path.empty()) {
        log("SpriteFrameCache::addSpriteFramesWithFile: '%s' not found; no frames added", plist.c_str());
        MissingResources::report(MissingResources::Kind::File, plist);
        return;
    }
    // The path decides, not the texture: adding a loaded sheet with a different atlas changes
    // nothing.
    if (sheets_.contains(path)) {
        return;
    }
    const std::vector<std::uint8_t> data = files->getDataFromFile(path);
    const PlistValue root = PlistParser::parseData(data.data(), data.size(), plist);
    if (root.isNull()) {
        return;
    }
    const PlistValue& frames = root["frames"];
    if (!frames.isDictionary()) {
        log("SpriteFrameCache::addSpriteFramesWithFile: '%s' has no 'frames' dictionary; no frames added",
            plist.c_str());
        return;
    }
    const PlistValue& metadata = root["metadata"];
    const std::int64_t format = metadata["format"].asInt(0);
    // Checked as 64 bits, so a huge number cannot be cut down to a valid one by the later cast to
    // int.
    if (format < 0 || format > 3) {
        log("SpriteFrameCache::addSpriteFramesWithFile: '%s' has sheet format %lld, not 0 to 3; no frames "
            "added",
            plist.c_str(), static_cast<long long>(format));
        return;
    }

    // The atlas is the caller's texture, else the caller's file name, else what the list leads to.
    // Each failure returns before anything is stored, so the same sheet can be tried again later.
    if (texture == nullptr && !textureFile.empty()) {
        texture = TextureCache::getInstance()->addImage(textureFile);
        if (texture == nullptr) {
            return;
        }
    }
    if (texture == nullptr) {
        std::vector<std::string> candidates;
        for (const char* key : {"textureFileName", "realTextureFileName"}) {
            const std::string& name = metadata[key].asString();
            if (!name.empty() && (candidates.empty() || candidates.front() != name)) {
                candidates.push_back(name);
            }
        }
        if (candidates.empty()) {
            // With no name in the metadata, the list's own name is used: ui/hud.plist leads to
            // hud.png, looked for beside the list first.
            candidates.push_back(std::filesystem::path(plist).replace_extension(".png").filename().string());
        }
        const std::filesystem::path dir = std::filesystem::path(path).parent_path();
        std::string atlasPath;
        for (const std::string& name : candidates) {
            atlasPath = files->fullPathForFilename((dir / name).string());
            if (atlasPath.empty()) {
                atlasPath = files->fullPathForFilename(name);
            }
            if (!atlasPath.empty()) {
                break;
            }
        }
        if (atlasPath.empty()) {
            log("SpriteFrameCache::addSpriteFramesWithFile: atlas '%s' of '%s' not found; no frames added",
                candidates.front().c_str(), plist.c_str());
            MissingResources::report(MissingResources::Kind::File, candidates.front());
            return;
        }
        texture = TextureCache::getInstance()->addImage(atlasPath);
        if (texture == nullptr) {
            return;
        }
    }

    Sheet sheet;
    // A fresh id for each load keeps these entries apart from any left by an earlier load of the
    // same path.
    sheet.id = nextSheetId_++;
    addFrames(frames, static_cast<int>(format), texture, plist, sheet);
    // Recorded even when some frames were skipped, so a repeated add does not read the file again.
    sheets_.emplace(path, std::move(sheet));
}

void SpriteFrameCache::addFrames(const PlistValue& frames, int format, Texture2D* texture,
                                 const std::string& plist, Sheet& sheet) {
    sheet.names.reserve(frames.size());
    for (const auto& [name, value] : frames.asDictionary()) {
        FrameData data;
        if (!value.isDictionary() || !readFrame(value, format, data)) {
            log("SpriteFrameCache: frame '%s' of '%s' has no readable rectangle; skipped", name.c_str(),
                plist.c_str());
            continue;
        }
        if (!fitsAtlas(data, *texture)) {
            log("SpriteFrameCache: frame '%s' of '%s' lies outside its %dx%d atlas; skipped", name.c_str(),
                plist.c_str(), texture->getPixelsWide(), texture->getPixelsHigh());
            continue;
        }
        if (data.originalSize.width <= 0.0f || data.originalSize.height <= 0.0f) {
            data.originalSize = data.rect.size;
        }
        // Not autoreleased: the cache's names are the only holders from the start.
        auto* frame = new SpriteFrame(texture, data.rect, data.rotated, data.offset, data.originalSize);
        put(name, frame, sheet.id);
        sheet.names.push_back(name);
        for (const std::string& alias : data.aliases) {
            put(alias, frame, sheet.id);
            sheet.names.push_back(alias);
        }
        // Drops the reference that came with new, leaving one per name: a name with two different
        // aliases leaves three.
        frame->release();
    }
}

// Retains the new frame before releasing the old one, because both can be the same object, as when
// an alias repeats its frame's name. The sheet id is replaced too, so the name now belongs to its
// newest supplier and removing the older sheet leaves it alone.
void SpriteFrameCache::put(const std::string& name, SpriteFrame* frame, std::uint32_t sheet) {
    frame->retain();
    auto [it, inserted] = frames_.try_emplace(name, Entry{frame, sheet});
    if (!inserted) {
        SpriteFrame* previous = it->second.frame;
        it->second = Entry{frame, sheet};
        previous->release();
    }
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return !resolveSheetKey(plist).empty();
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame == nullptr) {
        log("SpriteFrameCache::addSpriteFrame: frame for '%s' is null; nothing added", name.c_str());
        return;
    }
    // NO_SHEET keeps this name out of removal by file, even when it replaces a name that came from
    // a sheet.
    put(name, frame, NO_SHEET);
}

// The pointer is borrowed, with no retain; a caller that keeps it past a removal must hold its own
// reference.
SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto it = frames_.find(name);
    return it != frames_.end() ? it->second.frame : nullptr;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    SpriteFrame* frame = findSpriteFrame(name);
    if (frame == nullptr) {
        log("SpriteFrameCache::getSpriteFrameByName: no frame named '%s' (is its sheet loaded?); returning "
            "null",
            name.c_str());
        MissingResources::report(MissingResources::Kind::Frame, name);
    }
    return frame;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it == frames_.end()) {
        return;
    }
    SpriteFrame* frame = it->second.frame;
    const std::uint32_t sheet = it->second.sheet;
    frames_.erase(it);
    frame->release();
    // Its sheet is no longer whole: the next add reads it again.
    if (sheet != NO_SHEET) {
        std::erase_if(sheets_, [sheet](const auto& entry) { return entry.second.id == sheet; });
    }
}

std::string SpriteFrameCache::resolveSheetKey(const std::string& plist) const {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(plist);
    if (!path.empty() && sheets_.contains(path)) {
        return path;
    }
    // The file may be gone by now; match the name the sheet was found by.
    for (const auto& [key, sheet] : sheets_) {
        // A suffix counts only at a folder boundary: hud.plist matches /res/hud.plist but not
        // /res/bighud.plist. The length test comes first so that the index cannot drop below zero.
        // If several sheets match, the one the map yields first is returned.
        if (key == plist || (key.size() > plist.size() && key.ends_with(plist) &&
                             key[key.size() - plist.size() - 1] == '/')) {
            return key;
        }
    }
    return {};
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    const std::string key = resolveSheetKey(plist);
    auto sheet = sheets_.find(key);
    if (key.empty() || sheet == sheets_.end()) {
        return;
    }
    for (const std::string& name : sheet->second.names) {
        auto it = frames_.find(name);
        // Since the load, a later sheet or addSpriteFrame may have taken over the name. The id
        // shows this, and such a name stays.
        if (it != frames_.end() && it->second.sheet == sheet->second.id) {
            SpriteFrame* frame = it->second.frame;
            frames_.erase(it);
            frame->release();
        }
    }
    // Erased last, since the loop reads the names out of this record.
    sheets_.erase(sheet);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // A frame under several names (aliases) holds one reference per name.
    std::unordered_map<const SpriteFrame*, unsigned int> cacheHolds;
    for (const auto& [name, entry] : frames_) {
        ++cacheHolds[entry.frame];
    }
    std::unordered_set<const SpriteFrame*> unused;
    for (const auto& [frame, holds] : cacheHolds) {
        // A count equal to the cache's own holds means that nothing else has the frame. With two
        // names, a count of 2 is unused and a count of 3 is still held elsewhere.
        if (frame->getReferenceCount() == holds) {
            unused.insert(frame);
        }
    }
    if (unused.empty()) {
        return;
    }
    std::unordered_set<std::uint32_t> brokenSheets;
    for (auto it = frames_.begin(); it != frames_.end();) {
        if (unused.contains(it->second.frame)) {
            // This may also collect NO_SHEET, which matches no record because sheet ids start at
            // 1.
            brokenSheets.insert(it->second.sheet);
            SpriteFrame* frame = it->second.frame;
            it = frames_.erase(it);
            // The last release may destroy the frame. Its address stays in the unused set but is
            // only compared from then on, never followed.
            frame->release();
        } else {
            ++it;
        }
    }
    std::erase_if(sheets_,
                  [&brokenSheets](const auto& entry) { return brokenSheets.contains(entry.second.id); });
}

void SpriteFrameCache::removeSpriteFrames() {
    // The map is moved out before any release, so code that runs while a frame is destroyed finds
    // an empty cache. The clear is needed because a moved-from map has unspecified contents.
    // nextSheetId_ keeps counting rather than starting over.
    auto frames = std::move(frames_);
    frames_.clear();
    sheets_.clear();
    for (auto& [name, entry] : frames) {
        entry.frame->release();
    }
}

}  // namespace engine
