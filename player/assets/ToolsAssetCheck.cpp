/*
 * Compares the built-in asset manifest with a folder and prints what is missing under group
 * headings, with the exit status as the result.
 */
#include "player/assets/AssetCheck.h"
#include "tools/AssetChecker.h"
#include "tools/AssetManifest.h"

#include <filesystem>
#include <ostream>

int checkAssetFolder(const std::string& directory, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    // The error code overload answers false instead of throwing when the path cannot be examined.
    if (!std::filesystem::is_directory(directory, ec)) {
        err << directory << ": not a folder that can be read\n";
        return 2;
    }
    const AssetManifest manifest = AssetManifest::builtIn();
    const std::vector<MissingAsset> missing = checkAssets(manifest, directory);
    if (missing.empty()) {
        out << directory << ": nothing missing (" << manifest.entries().size() << " assets checked)\n";
        return 0;
    }
    out << directory << ": " << missing.size() << " missing\n";
    const std::string* group = nullptr;
    for (const MissingAsset& asset : missing) {
        // A heading is printed whenever the group changes, so one group's assets must be adjacent
        // in the list to share it.
        if (group == nullptr || *group != asset.group) {
            group = &asset.group;
            out << "\n" << asset.group << "\n";
        }
        // Pads the kind to nine columns: five letters get four spaces, nine or more get one.
        out << "  " << asset.kind << std::string(asset.kind.size() < 9 ? 9 - asset.kind.size() : 1, ' ')
            << asset.name;
        if (!asset.detail.empty()) {
            out << "  (" << asset.detail << ")";
        }
        out << "\n";
    }
    return 1;
}
