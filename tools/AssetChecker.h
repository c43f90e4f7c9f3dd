#pragma once
// Compares an asset folder with the manifest: every picture, sheet, atlas,
// frame, particle definition, sound, clip and font that the manifest names
// and the folder lacks, in the manifest's group order. Frames are looked up
// in the frame lists of the sheets the folder has, so a sheet from a real art
// drop that lacks a frame the code asks for is caught before a run.
// checkAssets looks at existence only. examineAssets also reads every file
// that is there as the engine will (pictures and atlases decoded to pixels,
// sheets through the sprite-frame cache, particle files through the particle
// loader, the font through FreeType, clips and sounds through the caller's
// media reader) and lists what the engine could not use, with the reason.
// Sizes are not compared with the manifest (real art may differ); a clip
// shorter than the manifest's length is damage, since the episode seeks
// within it.

#include <functional>
#include <optional>
#include <string>
#include <vector>

class AssetManifest;
enum class AssetKind;

struct MissingAsset {
    std::string group;
    // "picture", "sheet", "atlas", "frame", "particle", "sound", "clip", "font".
    std::string kind;
    // The file name; the frame's own name for frames.
    std::string name;
    // Frames: the sheets that were searched; a sheet that exists but cannot
    // be read: why. Empty otherwise.
    std::string detail;

    bool operator==(const MissingAsset&) const = default;
};

// A frame whose sheets are all missing is not listed: the missing sheets
// already say so, and one line per frame would bury them. A file listed by
// several groups is reported under each of them.
[[nodiscard]] std::vector<MissingAsset> checkAssets(const AssetManifest& manifest,
                                                    const std::string& directory);

struct DamagedAsset {
    std::string group;
    // As MissingAsset's kinds.
    std::string kind;
    std::string name;
    // What the engine found wrong, in its own words, paths inside the folder
    // written relative to it.
    std::string reason;

    bool operator==(const DamagedAsset&) const = default;
};

struct AssetReport {
    std::vector<MissingAsset> missing;
    std::vector<DamagedAsset> damaged;

    [[nodiscard]] bool clean() const { return missing.empty() && damaged.empty(); }
};

// How long a clip or sound at `path` plays, read as the host reads it;
// nullopt, with `error` set, when it cannot be read. Tools have no media
// reader of their own: the host side supplies one.
using MediaReader =
    std::function<std::optional<double>(AssetKind kind, const std::string& path, std::string& error)>;

// Missing files as checkAssets lists them, except that a sheet which exists
// and cannot be read is listed as damaged instead. Files that fail are
// reported under every group that names them; frames whose sheet or atlas is
// damaged are not listed again. Without a media reader, clips and sounds are
// only looked for.
// Uses the engine's texture, sprite-frame and font caches and its
// autorelease pool, and leaves them empty of what it loaded: call it outside
// any frame, with no app running.
[[nodiscard]] AssetReport examineAssets(const AssetManifest& manifest, const std::string& directory,
                                        const MediaReader& media = {});
