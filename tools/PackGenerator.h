#pragma once
// Builds the complete placeholder pack that a manifest describes into one
// folder: labelled pictures, sprite sheets with atlases, particle
// definitions, WAV and AAC sounds, H.264 clips and the font. The pack is
// cached: a stamp records what it was built from, and a second run with the
// same manifest and a folder that still holds everything does nothing.

#include <string>
#include <utility>
#include <vector>

class AssetManifest;

struct PackOptions {
    std::string outputDirectory;
    // The encoder for .m4a sounds and .mp4 clips.
    std::string ffmpeg = "ffmpeg";
    // A free font copied under the name the manifest gives.
    std::string fontSource = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    // Parallel jobs; 0 means one per processor.
    int jobs = 0;
    // Build even when the stamp says the pack is current.
    bool force = false;
};

struct PackResult {
    bool ok = false;
    // Nothing was written: the stamp matched and nothing was missing.
    bool upToDate = false;
    // Files written, counting a sheet with its atlas as one.
    int assetsWritten = 0;
    std::vector<std::string> errors;
    // Sheets whose figures cover less than a third of their frames, so that
    // the sheet fits one atlas, with the share they got.
    std::vector<std::pair<std::string, double>> smallerFigures;
};

class PackGenerator {
public:
    static constexpr const char* STAMP_FILE = ".episode-assets.stamp";

    [[nodiscard]] static PackResult generate(const AssetManifest& manifest, const PackOptions& options);
    // What the stamp of a pack built from `manifest` with `options` reads.
    [[nodiscard]] static std::string stampFor(const AssetManifest& manifest, const PackOptions& options);
};
