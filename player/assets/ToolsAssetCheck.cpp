/*
 * Runs the built-in asset list against a folder and prints the result as text. The examination is
 * handed HostMediaReader::readSeconds, so clips and sounds are measured by the host's reading
 * rules. Missing files are printed before damaged ones, both through the same list template.
 */
#include "player/assets/AssetCheck.h"
#include "player/assets/HostMediaReader.h"
#include "tools/AssetChecker.h"
#include "tools/AssetManifest.h"

#include <filesystem>
#include <ostream>

namespace {

// One block per group, one aligned line per file.
template <typename Asset, typename Detail>
void list(std::ostream& out, const std::vector<Asset>& assets, Detail detail) {
    const std::string* group = nullptr;
    for (const Asset& asset : assets) {
        // A heading is printed whenever the group changes, so assets of one group must be adjacent
        // or the heading repeats.
        if (group == nullptr || *group != asset.group) {
            group = &asset.group;
            out << "\n" << asset.group << "\n";
        }
        // Pads the kind to nine columns: a four-letter kind gets five spaces, one of nine or more
        // gets one.
        out << "  " << asset.kind << std::string(asset.kind.size() < 9 ? 9 - asset.kind.size() : 1, ' ')
            << asset.name;
        if (const std::string& text = detail(asset); !text.empty()) {
            out << "  (" << text << ")";
        }
        out << "\n";
    }
}

}  // namespace

int checkAssetFolder(const std::string& directory, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    // With the error code, a failed lookup gives false instead of throwing.
    if (!std::filesystem::is_directory(directory, ec)) {
        err << directory << ": not a folder that can be read\n";
        return 2;
    }
    const AssetManifest manifest = AssetManifest::builtIn();
    const AssetReport report = examineAssets(manifest, directory, &HostMediaReader::readSeconds);
    if (report.clean()) {
        out << directory << ": nothing missing (" << manifest.entries().size() << " assets checked)\n";
        return 0;
    }
    if (!report.missing.empty()) {
        out << directory << ": " << report.missing.size() << " missing\n";
        list(out, report.missing,
             [](const MissingAsset& asset) -> const std::string& { return asset.detail; });
    }
    if (!report.damaged.empty()) {
        out << (report.missing.empty() ? "" : "\n") << directory << ": " << report.damaged.size()
            << " damaged\n";
        list(out, report.damaged,
             [](const DamagedAsset& asset) -> const std::string& { return asset.reason; });
    }
    return 1;
}
