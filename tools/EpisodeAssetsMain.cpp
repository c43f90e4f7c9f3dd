// episode-assets: builds the placeholder asset pack from the manifest.
#include "tools/AssetManifest.h"
#include "tools/PackGenerator.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

// Goes to standard output for --help and to standard error after most argument mistakes. The exit
// statuses listed at its end must stay in step with what main returns.
constexpr const char* USAGE =
    "usage: episode-assets --out DIR [--manifest FILE] [--force] [--jobs N] [--ffmpeg PROGRAM] [--font "
    "FILE]\n"
    "\n"
    "Builds the placeholder asset pack that the manifest describes into DIR:\n"
    "labelled pictures, sprite sheets (.plist + .pvr.ccz), particle definitions,\n"
    "WAV and AAC sounds, H.264 clips and the font. A pack that is already\n"
    "complete and built from the same manifest is left alone.\n"
    "\n"
    "  --out DIR         the folder to fill (created when missing)\n"
    "  --manifest FILE   the manifest to read (default: the one built in)\n"
    "  --force           build even when the pack is up to date\n"
    "  --jobs N          parallel jobs (default: one per processor)\n"
    "  --ffmpeg PROGRAM  the encoder for .m4a and .mp4 (default: ffmpeg)\n"
    "  --font FILE       the font copied into the pack (default: DejaVu Sans Bold)\n"
    "\n"
    "Exit status: 0 done, 1 the pack could not be built, 2 bad arguments or manifest.\n";

}  // namespace

// Runs in three stages, each ending the program on failure: read the arguments, parse the
// manifest, build the pack. Bad input in the first two returns 2 before the generator is called,
// so 1 is left for a build that failed.
int main(int argc, char** argv) {
    PackOptions options;
    std::string manifestPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves i on to the flag's value, so the loop does not read that value as an argument of
        // its own. When nothing follows the flag it ends the program with status 2, so callers
        // need not check for null.
        auto value = [&](const char* flag) -> const char* {
            if (i + 1 >= argc) {
                std::cerr << "episode-assets: " << flag << " needs a value\n" << USAGE;
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::cout << USAGE;
            return 0;
        } else if (arg == "--out") {
            options.outputDirectory = value("--out");
        } else if (arg == "--manifest") {
            manifestPath = value("--manifest");
        } else if (arg == "--force") {
            options.force = true;
        } else if (arg == "--jobs") {
            const char* text = value("--jobs");
            char* end = nullptr;
            const long jobs = std::strtol(text, &end, 10);
            // The whole text must be a number: "8x" stops at the x, and an empty text needs its
            // own test because strtol then leaves end at the terminator. A number too big for long
            // comes back as the largest or smallest long and fails the range test, which also
            // makes the cast to int lossless.
            if (*text == '\0' || *end != '\0' || jobs < 1 || jobs > 256) {
                std::cerr << "episode-assets: --jobs takes a number from 1 to 256, not '" << text << "'\n";
                return 2;
            }
            options.jobs = static_cast<int>(jobs);
        } else if (arg == "--ffmpeg") {
            options.ffmpeg = value("--ffmpeg");
        } else if (arg == "--font") {
            options.fontSource = value("--font");
        } else {
            std::cerr << "episode-assets: unknown argument '" << arg << "'\n" << USAGE;
            return 2;
        }
    }
    // Tested after the loop, so --out may stand anywhere; an empty value counts as missing.
    if (options.outputDirectory.empty()) {
        std::cerr << "episode-assets: --out DIR is required\n" << USAGE;
        return 2;
    }

    std::vector<ManifestError> errors;
    AssetManifest manifest;
    // Both ways of reading collect their complaints in errors. When loadFile gives no manifest,
    // the default one stays in place.
    if (manifestPath.empty()) {
        manifest = AssetManifest::parse(AssetManifest::builtInText(), "episode.manifest (built in)", errors);
    } else if (std::optional<AssetManifest> loaded = AssetManifest::loadFile(manifestPath, errors)) {
        manifest = std::move(*loaded);
    }
    // All errors are printed before giving up, so a manifest can be corrected in one go.
    if (!errors.empty()) {
        const std::string source = manifestPath.empty() ? "episode.manifest (built in)" : manifestPath;
        for (const ManifestError& error : errors) {
            std::cerr << source;
            // A line of 0 or less is left out, giving "file: message" instead of "file:12:
            // message".
            if (error.line > 0) {
                std::cerr << ':' << error.line;
            }
            std::cerr << ": " << error.message << '\n';
        }
        return 2;
    }

    const PackResult result = PackGenerator::generate(manifest, options);
    if (!result.ok) {
        // Each failure gets its own line first, and the closing line gives their number.
        for (const std::string& error : result.errors) {
            std::cerr << "episode-assets: " << error << '\n';
        }
        std::cerr << "episode-assets: the pack in " << options.outputDirectory << " is incomplete ("
                  << result.errors.size() << " failures)\n";
        return 1;
    }
    // A pack left alone also ends with status 0.
    if (result.upToDate) {
        std::cout << "episode-assets: the pack in " << options.outputDirectory << " is up to date\n";
    } else {
        std::cout << "episode-assets: wrote " << result.assetsWritten << " assets to "
                  << options.outputDirectory << '\n';
        if (!result.smallerFigures.empty()) {
            // Compares the second member, the share of the frame; the list is not empty here, so
            // the iterator can be dereferenced.
            const auto smallest =
                std::min_element(result.smallerFigures.begin(), result.smallerFigures.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
            // Adding 0.5 before the cast rounds to a whole percent: a share of 0.237 gives 24.2
            // and prints 24.
            std::cout << "episode-assets: " << result.smallerFigures.size()
                      << " sheets hold smaller figures to fit one 2048x2048 atlas (smallest: "
                      << static_cast<int>(smallest->second * 100.0 + 0.5) << "% of the frame, "
                      << smallest->first << ")\n";
        }
    }
    return 0;
}
