#include "tools/AssetChecker.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/FontFace.h"
#include "engine/core/ParticleSystem.h"
#include "engine/res/FileUtils.h"
#include "engine/res/PlistParser.h"
#include "engine/res/PlistValue.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/Texture2D.h"
#include "engine/res/TextureCache.h"
#include "tools/AssetManifest.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Holds the engine's log lines while one file is read, so that the reason a
// load failed is the engine's own line; the previous sink comes back after.
class LogCapture {
public:
    explicit LogCapture(std::string root) : root_(std::move(root)) {
        previous_ = engine::setLogSink([this](std::string_view line) { lines_.emplace_back(line); });
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    ~LogCapture() { engine::setLogSink(std::move(previous_)); }

    [[nodiscard]] bool empty() const { return lines_.empty(); }
    // The last line (or the last that mentions `needle`), paths inside the
    // folder made relative to it; `fallback` when there is none.
    [[nodiscard]] std::string reason(const std::string& fallback, const std::string& needle = "") const {
        for (auto it = lines_.rbegin(); it != lines_.rend(); ++it) {
            if (needle.empty() || it->find(needle) != std::string::npos) {
                return relative(*it);
            }
        }
        return fallback;
    }

private:
    [[nodiscard]] std::string relative(std::string line) const {
        const std::string prefix = root_ + "/";
        for (std::size_t at = line.find(prefix); at != std::string::npos; at = line.find(prefix, at)) {
            line.erase(at, prefix.size());
        }
        return line;
    }

    std::string root_;
    std::vector<std::string> lines_;
    engine::LogSink previous_;
};

// The folder as the engine's paths spell it: normal, no trailing slash.
std::string rootText(const fs::path& root) {
    std::string text = root.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

// What a sheet in the folder offers.
struct SheetContents {
    bool exists = false;
    bool readable = false;
    std::string problem;
    std::set<std::string> frames;
    // The atlas its metadata names, when it names one.
    std::string textureFile;
    std::int64_t format = 0;
};

// The error code overload turns a file system error into a plain "no" instead of an exception. A
// folder of the same name does not count either.
bool isFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

SheetContents readSheet(const fs::path& path, const std::string& folder) {
    SheetContents sheet;
    sheet.exists = isFile(path);
    if (!sheet.exists) {
        return sheet;
    }
    // The engine refuses what it would not read whole; so does the checker.
    std::error_code ec;
    if (fs::file_size(path, ec) > engine::FileUtils::MAX_FILE_SIZE) {
        sheet.problem = "is larger than the " + std::to_string(engine::FileUtils::MAX_FILE_SIZE) +
                        " bytes the engine reads";
        return sheet;
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    LogCapture capture(folder);
    const engine::PlistValue root = engine::PlistParser::parseData(data.data(), data.size(), path.string());
    if (!root["frames"].isDictionary()) {
        sheet.problem = root.isNull() ? capture.reason("cannot be read as a property list")
                                      : "has no 'frames' dictionary";
        return sheet;
    }
    sheet.readable = true;
    sheet.format = root["metadata"]["format"].asInt(0);
    for (const auto& [name, value] : root["frames"].asDictionary()) {
        sheet.frames.insert(name);
        for (const engine::PlistValue& alias : value["aliases"].asArray()) {
            sheet.frames.insert(alias.asString());
        }
    }
    for (const char* key : {"textureFileName", "realTextureFileName"}) {
        const std::string& name = root["metadata"][key].asString();
        if (!name.empty()) {
            sheet.textureFile = name;
            break;
        }
    }
    return sheet;
}

// Two sheets a.plist and b.plist give "in a.plist, b.plist".
std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += text.empty() ? "in " : ", ";
        text += name;
    }
    return text;
}

// --- reading files as the engine does ---------------------------------------

// Loads the picture through the texture cache and decodes its pixels, as a
// sprite that draws it does. "" when that works.
std::string readPicture(const fs::path& path, const std::string& root) {
    LogCapture capture(root);
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    const std::string key = path.lexically_normal().string();
    const bool cached = cache->getTextureForKey(key) != nullptr;
    engine::Texture2D* texture = cache->addImage(key);
    std::string reason;
    if (texture == nullptr) {
        reason = capture.reason("is no picture the engine can read");
    } else if (!texture->decodePixels()) {
        reason = capture.reason("its pixels cannot be decoded");
    }
    if (texture != nullptr && !cached) {
        cache->removeTexture(texture);
    }
    return reason;
}

// What the engine made of one sheet that exists and parses.
struct SheetVerdict {
    // The sheet itself cannot be used: no frame of it will be there.
    std::string reason;
    // Atlases that exist and cannot be decoded, by file name.
    std::map<std::string, std::string> atlases;
    // Frames the sheet lists and the sprite-frame cache skipped, with why.
    std::map<std::string, std::string> frames;
};

SheetVerdict examineSheet(const fs::path& root, const std::string& name, const SheetContents& contents) {
    SheetVerdict verdict;
    const std::string rootName = rootText(root);
    if (contents.format < 0 || contents.format > 3) {
        verdict.reason = "has sheet format " + std::to_string(contents.format) + ", not 0 to 3";
        return verdict;
    }
    std::set<std::string> atlases = {AssetManifest::atlasFor(name)};
    if (!contents.textureFile.empty()) {
        atlases.insert(contents.textureFile);
    }
    for (const std::string& atlas : atlases) {
        if (isFile(root / atlas)) {
            if (std::string reason = readPicture(root / atlas, rootName); !reason.empty()) {
                verdict.atlases.emplace(atlas, std::move(reason));
            }
        }
    }
    // The frames are read only over an atlas that works: over a broken one
    // the atlas says it all.
    const std::string engineAtlas = contents.textureFile.empty()
                                        ? fs::path(name).replace_extension(".png").filename().string()
                                        : contents.textureFile;
    if (!isFile(root / engineAtlas) || verdict.atlases.contains(engineAtlas)) {
        return verdict;
    }
    LogCapture capture(rootName);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    const std::string plist = (root / name).lexically_normal().string();
    const std::string atlasKey = (root / engineAtlas).lexically_normal().string();
    const bool atlasCached = textures->getTextureForKey(atlasKey) != nullptr;
    frames->addSpriteFramesWithFile(plist);
    for (const std::string& frame : contents.frames) {
        if (frames->findSpriteFrame(frame) == nullptr) {
            verdict.frames.emplace(frame,
                                   capture.reason("the sprite-frame cache skipped it", "'" + frame + "'"));
        }
    }
    frames->removeSpriteFramesFromFile(plist);
    if (!atlasCached) {
        textures->removeTextureForKey(atlasKey);
    }
    return verdict;
}

// Loads the emitter through the particle loader and decodes its texture,
// whether it lies beside the file or inside it.
std::string readParticle(const fs::path& path, const std::string& root) {
    LogCapture capture(root);
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    const std::size_t texturesBefore = cache->getTextureCount();
    std::string reason;
    engine::ParticleSystem* system = engine::ParticleSystem::create(path.lexically_normal().string());
    if (system == nullptr) {
        reason = capture.reason("is no particle emitter the engine can read");
    } else if (engine::Texture2D* texture = system->getTexture(); texture == nullptr) {
        reason = capture.reason("has no texture the engine can read");
    } else if (!texture->decodePixels()) {
        reason = capture.reason("its texture's pixels cannot be decoded");
    }
    if (system != nullptr && system->getTexture() != nullptr && cache->getTextureCount() > texturesBefore) {
        cache->removeTexture(system->getTexture());
    }
    // Outside any frame nothing else is pending: what the loader
    // autoreleased (the emitter, an embedded texture) goes now.
    engine::AutoreleasePool::current().clear();
    return reason;
}

// The font as labels load it. FreeType falls back to the default font with
// a log line, so any line means the file itself was refused.
std::string readFont(const fs::path& path, const std::string& root) {
    LogCapture capture(root);
    engine::FontFace::clearCache();
    const std::shared_ptr<engine::FontFace> face =
        engine::FontFace::get(path.lexically_normal().string(), engine::FontFace::DEFAULT_SIZE);
    std::string reason;
    if (!capture.empty() || face->isEstimated()) {
        reason = capture.reason("is no font FreeType can read");
    }
    engine::FontFace::clearCache();
    return reason;
}

std::string secondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", seconds);
    return text;
}

// A clip may run longer than the episode needs, not shorter: lead-ins seek
// and wait for positions up to the manifest's length. The margin absorbs the
// last frame's rounding.
constexpr double kClipShortfall = 0.5;

}  // namespace

std::vector<MissingAsset> checkAssets(const AssetManifest& manifest, const std::string& directory) {
    const fs::path root(directory);
    std::map<std::string, SheetContents> sheets;
    auto sheetAt = [&](const std::string& name) -> const SheetContents& {
        auto it = sheets.find(name);
        if (it == sheets.end()) {
            it = sheets.emplace(name, readSheet(root / name, rootText(root))).first;
        }
        return it->second;
    };

    std::vector<MissingAsset> missing;
    auto report = [&](const ManifestEntry& entry, const char* kind, const std::string& name,
                      std::string detail) {
        missing.push_back({entry.group, kind, name, std::move(detail)});
    };
    for (const std::string& group : manifest.groups()) {
        for (const ManifestEntry& entry : manifest.entries()) {
            if (entry.group != group) {
                continue;
            }
            switch (entry.kind) {
                case AssetKind::Sheet: {
                    const SheetContents& sheet = sheetAt(entry.name);
                    if (!sheet.exists) {
                        report(entry, "sheet", entry.name, "");
                    } else if (!sheet.readable) {
                        report(entry, "sheet", entry.name, sheet.problem);
                    }
                    // The code names the atlas of the same base name (batch nodes
                    // load it directly); the engine follows the sheet's own metadata.
                    std::set<std::string> atlases = {AssetManifest::atlasFor(entry.name)};
                    if (sheet.readable && !sheet.textureFile.empty()) {
                        atlases.insert(sheet.textureFile);
                    }
                    for (const std::string& atlas : atlases) {
                        if (!isFile(root / atlas)) {
                            report(entry, "atlas", atlas, "of " + entry.name);
                        }
                    }
                    break;
                }
                case AssetKind::Frame: {
                    bool anyReadable = false;
                    bool found = false;
                    for (const std::string& name : entry.sheets) {
                        const SheetContents& sheet = sheetAt(name);
                        anyReadable = anyReadable || sheet.readable;
                        found = found || sheet.frames.contains(entry.name);
                    }
                    if (anyReadable && !found) {
                        report(entry, "frame", entry.name, joined(entry.sheets));
                    }
                    break;
                }
                default:
                    if (!isFile(root / entry.name)) {
                        report(entry, assetKindName(entry.kind), entry.name, "");
                    }
                    break;
            }
        }
    }
    return missing;
}

AssetReport examineAssets(const AssetManifest& manifest, const std::string& directory,
                          const MediaReader& media) {
    AssetReport report;
    // The engine resolves relative names through its search paths, not the
    // working directory.
    std::error_code ec;
    const fs::path root = fs::absolute(directory, ec).lexically_normal();
    const std::string rootName = rootText(root);
    // A sheet that exists and cannot be read is damage, not absence.
    std::map<std::pair<std::string, std::string>, std::string> unreadableSheets;
    for (MissingAsset& asset : checkAssets(manifest, directory)) {
        if (asset.kind == "sheet" && !asset.detail.empty()) {
            unreadableSheets.emplace(std::pair(asset.group, asset.name), std::move(asset.detail));
        } else {
            report.missing.push_back(std::move(asset));
        }
    }

    // Each file is read once however many groups name it.
    std::map<std::string, std::string> fileVerdicts;
    std::map<std::string, SheetContents> sheetContents;
    std::map<std::string, SheetVerdict> sheetVerdicts;
    auto sheetVerdict = [&](const std::string& name) -> const SheetVerdict* {
        auto contents = sheetContents.find(name);
        if (contents == sheetContents.end()) {
            contents = sheetContents.emplace(name, readSheet(root / name, rootName)).first;
        }
        if (!contents->second.readable) {
            return nullptr;
        }
        auto it = sheetVerdicts.find(name);
        if (it == sheetVerdicts.end()) {
            it = sheetVerdicts.emplace(name, examineSheet(root, name, contents->second)).first;
        }
        return &it->second;
    };
    auto fileVerdict = [&](const ManifestEntry& entry) -> std::string {
        const fs::path path = root / entry.name;
        if (!isFile(path)) {
            return "";  // listed as missing
        }
        auto it = fileVerdicts.find(entry.name);
        if (it != fileVerdicts.end()) {
            return it->second;
        }
        std::string reason;
        switch (entry.kind) {
            case AssetKind::Picture:
                reason = readPicture(path, rootName);
                break;
            case AssetKind::Particle:
                reason = readParticle(path, rootName);
                break;
            case AssetKind::Font:
                reason = readFont(path, rootName);
                break;
            case AssetKind::Sound:
            case AssetKind::Clip:
                if (media) {
                    std::string error;
                    std::optional<double> seconds = media(entry.kind, path.string(), error);
                    if (!seconds) {
                        reason = error;
                    } else if (entry.kind == AssetKind::Clip && *seconds < entry.seconds - kClipShortfall) {
                        reason = "plays " + secondsText(*seconds) + " s; the episode needs " +
                                 secondsText(entry.seconds) + " s";
                    }
                }
                break;
            case AssetKind::Sheet:
            case AssetKind::Frame:
                break;
        }
        return fileVerdicts.emplace(entry.name, reason).first->second;
    };

    for (const std::string& group : manifest.groups()) {
        for (const ManifestEntry& entry : manifest.entries()) {
            if (entry.group != group) {
                continue;
            }
            auto add = [&](const char* kind, const std::string& name, const std::string& reason) {
                report.damaged.push_back({entry.group, kind, name, reason});
            };
            switch (entry.kind) {
                case AssetKind::Sheet: {
                    if (auto it = unreadableSheets.find({entry.group, entry.name});
                        it != unreadableSheets.end()) {
                        add("sheet", entry.name, it->second);
                        break;
                    }
                    const SheetVerdict* verdict = sheetVerdict(entry.name);
                    if (verdict == nullptr) {
                        break;
                    }
                    if (!verdict->reason.empty()) {
                        add("sheet", entry.name, verdict->reason);
                    }
                    for (const auto& [atlas, reason] : verdict->atlases) {
                        add("atlas", atlas, reason);
                    }
                    break;
                }
                case AssetKind::Frame: {
                    // Damaged only when no sheet offers it whole and some sheet
                    // that is otherwise sound lists it broken.
                    std::string reason;
                    bool whole = false;
                    for (const std::string& name : entry.sheets) {
                        const SheetVerdict* verdict = sheetVerdict(name);
                        if (verdict == nullptr || !verdict->reason.empty() ||
                            !sheetContents.at(name).frames.contains(entry.name)) {
                            continue;
                        }
                        if (auto it = verdict->frames.find(entry.name); it != verdict->frames.end()) {
                            if (reason.empty()) {
                                reason = "in " + name + ": " + it->second;
                            }
                        } else {
                            whole = true;
                        }
                    }
                    if (!whole && !reason.empty()) {
                        add("frame", entry.name, reason);
                    }
                    break;
                }
                default:
                    if (std::string reason = fileVerdict(entry); !reason.empty()) {
                        add(assetKindName(entry.kind), entry.name, reason);
                    }
                    break;
            }
        }
    }
    return report;
}
