/*
 * Reports what a manifest names and a folder lacks. It goes through the manifest group by group
 * and tests each entry according to its kind: sheets are parsed and their atlases looked up,
 * frames are searched in the parsed sheets, and other kinds need only a regular file. Parsed
 * sheets are kept in a map for the length of one call, so the sheet and frame entries share one
 * reading of each file.
 */
#include "tools/AssetChecker.h"

#include "engine/res/PlistParser.h"
#include "engine/res/PlistValue.h"
#include "tools/AssetManifest.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What a sheet in the folder offers.
struct SheetContents {
    bool exists = false;
    bool readable = false;
    // Set only for a sheet that exists but is not readable, and passed on as the detail of the
    // report.
    std::string problem;
    std::set<std::string> frames;
    // The atlas its metadata names, when it names one.
    std::string textureFile;
};

// The error code overload turns a file system error into a plain "no" instead of an exception. A
// folder of the same name does not count either.
bool isFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

SheetContents readSheet(const fs::path& path) {
    SheetContents sheet;
    sheet.exists = isFile(path);
    if (!sheet.exists) {
        return sheet;
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    const engine::PlistValue root = engine::PlistParser::parseData(data.data(), data.size(), path.string());
    if (!root["frames"].isDictionary()) {
        // A null root means that parsing gave nothing, while any other root is a property list of
        // the wrong shape.
        sheet.problem = root.isNull() ? "cannot be read as a property list" : "has no 'frames' dictionary";
        return sheet;
    }
    sheet.readable = true;
    for (const auto& [name, value] : root["frames"].asDictionary()) {
        sheet.frames.insert(name);
        // A frame can be asked for by an alias, so aliases count as frames the sheet offers.
        for (const engine::PlistValue& alias : value["aliases"].asArray()) {
            sheet.frames.insert(alias.asString());
        }
    }
    // The order matters: the first key with a non-empty name wins, and the second is only a
    // fallback.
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

}  // namespace

std::vector<MissingAsset> checkAssets(const AssetManifest& manifest, const std::string& directory) {
    const fs::path root(directory);
    std::map<std::string, SheetContents> sheets;
    // Reads a sheet on first use only, missing ones included. The returned reference stays valid
    // while more sheets are added, because a std::map does not move its elements.
    auto sheetAt = [&](const std::string& name) -> const SheetContents& {
        auto it = sheets.find(name);
        if (it == sheets.end()) {
            it = sheets.emplace(name, readSheet(root / name)).first;
        }
        return it->second;
    };

    std::vector<MissingAsset> missing;
    auto report = [&](const ManifestEntry& entry, const char* kind, const std::string& name,
                      std::string detail) {
        missing.push_back({entry.group, kind, name, std::move(detail)});
    };
    // A group may be reopened later in the manifest, so its entries need not be adjacent. The
    // outer loop brings them together in the report.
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
                    // One readable sheet is enough to report a frame. If int07_cannon2.plist is
                    // missing but int07_cannon.plist is there, frames found in neither are listed
                    // beside the missing sheet.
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
