// The asset manifest reader: any text gives entries and one error per bad
// line, each with a line number the text has; the names it derives (atlas,
// frame names) are built for every entry.

#include "fuzz/FuzzScratch.h"

#include "tools/AssetManifest.h"

#include <algorithm>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)FuzzScratch::shared();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<ManifestError> errors;
    const AssetManifest manifest = AssetManifest::parse(text, "fuzz.manifest", errors);
    const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    for (const ManifestError& error : errors) {
        if (error.line < 1 || error.line > lines) {
            __builtin_trap();
        }
    }
    for (const ManifestEntry& entry : manifest.entries()) {
        if (entry.kind == AssetKind::Sheet) {
            (void)AssetManifest::atlasFor(entry.name);
        }
        (void)AssetManifest::frameName(entry.name, entry.width, entry.height);
    }
    return 0;
}
