#pragma once
// The list of every asset the episode loads, read from the line format that
// assets/manifest/episode.manifest describes at its top: pictures with their
// size, sprite sheets with the frames the code asks for, particle
// definitions, sounds and clips with their length, the font. Entries keep
// the group (the class that loads them) and the line they came from.
// Reading never throws: every bad line gives one error with its line number
// and is skipped, so a caller can list all faults at once.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class AssetKind { Picture, Sheet, Frame, Particle, Sound, Clip, Font };

// "picture", "sheet", "frame", "particle", "sound", "clip", "font".
[[nodiscard]] const char* assetKindName(AssetKind kind);

struct ManifestEntry {
    AssetKind kind = AssetKind::Picture;
    std::string group;
    // File name inside the pack (a path for the font); the frame's own name
    // for frames.
    std::string name;
    // Pictures and frames: untrimmed size in design points.
    int width = 0;
    int height = 0;
    // Sounds and clips.
    double seconds = 0.0;
    // Frames: the sheets any of which may hold the frame, in the manifest's
    // order.
    std::vector<std::string> sheets;
    int line = 0;
};

struct ManifestError {
    int line = 0;
    std::string message;
};

class AssetManifest {
public:
    // `source` names the text in error messages ("episode.manifest").
    [[nodiscard]] static AssetManifest parse(std::string_view text, const std::string& source,
                                             std::vector<ManifestError>& errors);
    // nullopt when the file cannot be read (one error with line 0).
    [[nodiscard]] static std::optional<AssetManifest> loadFile(const std::string& path,
                                                               std::vector<ManifestError>& errors);
    // The episode's own manifest, compiled into the library, so that the
    // checker and the generator work away from the source tree.
    [[nodiscard]] static std::string_view builtInText();
    // builtInText() parsed; its errors are a build fault, reported by a test.
    [[nodiscard]] static AssetManifest builtIn();

    // "The atlas of a sheet is the .pvr.ccz of the same base name."
    [[nodiscard]] static std::string atlasFor(const std::string& sheet);
    // The frame name that the frame animation builds for n with `digitCode`.
    [[nodiscard]] static std::string frameName(const std::string& prefix, int digitCode, int n);

    [[nodiscard]] const std::vector<ManifestEntry>& entries() const { return entries_; }
    // Group names in order of first appearance.
    [[nodiscard]] const std::vector<std::string>& groups() const { return groups_; }
    [[nodiscard]] const std::string& source() const { return source_; }

private:
    std::vector<ManifestEntry> entries_;
    std::vector<std::string> groups_;
    std::string source_;
};
