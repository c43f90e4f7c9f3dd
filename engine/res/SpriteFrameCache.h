#pragma once
// The shared store of sprite frames read from sprite-sheet property lists
// (TexturePacker / Zwoptex formats 0 to 3, aliases included), served by name
// in constant time. The cache holds one reference per name; a sprite or
// animation that holds a frame keeps it working after its sheet is removed.
// Sheets are remembered by their full path, so adding a loaded sheet again
// costs nothing, and a sheet that lost frames (removed by file or as unused)
// is read again when it is next added.
// Later sheets replace frames of the same name; removing a sheet removes only
// the names it still provides. Loads no pixels: atlases decode when drawn.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class PlistValue;
class SpriteFrame;
class Texture2D;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // The atlas is the metadata's textureFileName (or realTextureFileName),
    // looked up beside the plist first, then through the search paths. A
    // missing plist or atlas adds no frames (logged and reported).
    void addSpriteFramesWithFile(const std::string& plist);
    // With the atlas named by the caller, found through the search paths.
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    void addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    [[nodiscard]] bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // nullptr, one log line and a report when no frame has the name.
    [[nodiscard]] SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    // The same lookup without a log line or report, for callers that try.
    [[nodiscard]] SpriteFrame* findSpriteFrame(const std::string& name) const;

    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    // Drops the frames that nothing but the cache holds any more.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();

    [[nodiscard]] std::size_t getSpriteFrameCount() const { return frames_.size(); }

    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

private:
    // Frames added one by one belong to no sheet.
    static constexpr std::uint32_t NO_SHEET = 0;

    struct Entry {
        SpriteFrame* frame = nullptr;
        std::uint32_t sheet = NO_SHEET;
    };
    struct Sheet {
        std::uint32_t id = NO_SHEET;
        std::vector<std::string> names;
    };

    SpriteFrameCache() = default;
    ~SpriteFrameCache();

    [[nodiscard]] std::string resolveSheetKey(const std::string& plist) const;
    void loadSheet(const std::string& plist, const std::string& textureFile, Texture2D* texture);
    void addFrames(const PlistValue& frames, int format, Texture2D* texture, const std::string& plist,
                   Sheet& sheet);
    void put(const std::string& name, SpriteFrame* frame, std::uint32_t sheet);

    std::unordered_map<std::string, Entry> frames_;
    std::unordered_map<std::string, Sheet> sheets_;
    std::uint32_t nextSheetId_ = NO_SHEET + 1;
};

}  // namespace engine
