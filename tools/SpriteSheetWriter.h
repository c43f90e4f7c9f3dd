#pragma once
// Writes a placeholder sprite sheet: a TexturePacker-style property list
// (format 2) and its atlas, a PVR v3 RGBA8888 texture in a CCZ zlib
// container, which is what the engine's sprite-frame cache reads. Each
// frame is stored trimmed to a small tile that shows the frame's own name,
// with its full untrimmed size as the source size, so sprites get the
// content size of real art while the atlas stays a few kilobytes.

#include <cstdint>
#include <string>
#include <vector>

struct SheetFrame {
    std::string name;
    // Untrimmed size in pixels.
    int width = 0;
    int height = 0;
};

struct SpriteSheetFiles {
    std::string plist;
    std::vector<std::uint8_t> atlas;
};

class SpriteSheetWriter {
public:
    // No atlas grows wider than this; rows wrap.
    static constexpr int MAX_ATLAS_WIDTH = 2048;

    // `atlasName` is the file name the property list refers to. A sheet with
    // no frames still gets a valid (tiny) atlas. Empty atlas and `error` set
    // when the frames do not fit the largest texture the engine accepts.
    [[nodiscard]] static SpriteSheetFiles write(const std::string& atlasName,
                                                const std::vector<SheetFrame>& frames, std::string& error);

    // A PVR v3 RGBA8888 file of the canvas, top row first.
    [[nodiscard]] static std::vector<std::uint8_t> pvrBytes(int width, int height,
                                                            const std::vector<std::uint8_t>& rgba);
    // The CCZ container ("CCZ!", zlib) around `data`; empty when zlib fails.
    [[nodiscard]] static std::vector<std::uint8_t> cczBytes(const std::vector<std::uint8_t>& data);
};
