#pragma once
// Compares an asset folder with the manifest: every picture, sheet, atlas,
// frame, particle definition, sound, clip and font that the manifest names
// and the folder lacks, in the manifest's group order. Frames are looked up
// in the frame lists of the sheets the folder has, so a sheet from a real art
// drop that lacks a frame the code asks for is caught before a run. Only
// existence is checked: sizes and lengths are the placeholder pack's
// business, and real art may differ.

#include <string>
#include <vector>

class AssetManifest;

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
