#pragma once
// Clip and sound lengths as the simulated host reads them (the movie header
// of an MP4, the format and data chunks of a WAVE file), plus the check that
// the host does not need at run time but a pack does: that the file holds all
// the bytes its own boxes or chunks declare, so a cut-short copy is caught
// before a run instead of ending a clip early.

#include <cstdint>
#include <optional>
#include <string>

class ByteSource;
enum class AssetKind;

class HostMediaReader {
public:
    // Sounds: WAVE, else MP4 (m4a), as the run harness tries them. Clips: MP4.
    // nullopt, with `error` set, when the host could not use the file.
    [[nodiscard]] static std::optional<double> readSeconds(AssetKind kind, const std::string& path,
                                                           std::string& error);

    // Every top-level MP4 box within the file, the last one ending with it.
    [[nodiscard]] static bool mp4Whole(const ByteSource& source, std::string& error);
    // The RIFF size and the data chunk within the file.
    [[nodiscard]] static bool wavWhole(const ByteSource& source, std::string& error);
};
