#pragma once
// Writes a sprite sheet as the field's packers export one: every frame is
// drawn at its untrimmed size (FramePainter), trimmed to its visible pixels,
// and packed into one power-of-two atlas of at most 2048 x 2048, turned where
// that fits better; the property list gives each frame's rectangle, offset,
// turn and source size. The atlas is a PVR v3 texture with premultiplied
// alpha in a CCZ zlib container: RGBA8888 for ordinary sheets (property list
// format 2), RGBA4444 for large ones (format 3, as newer exporters write),
// halving what big character sheets cost. The engine reads one atlas per
// property list, so a sheet whose figures at a third of their frame do not
// fit one atlas gets smaller figures rather than a second atlas.

#include <cstdint>
#include <string>
#include <vector>

struct SheetFrame {
    std::string name;
    // Untrimmed size in pixels.
    int width = 0;
    int height = 0;
};

enum class AtlasFormat { Rgba8888, Rgba4444 };

struct SpriteSheetFiles {
    std::string plist;
    std::vector<std::uint8_t> atlas;
    int atlasWidth = 0;
    int atlasHeight = 0;
    AtlasFormat format = AtlasFormat::Rgba8888;
    // The share of each frame's area its figure covers.
    double figureShare = 0.0;
};

class SpriteSheetWriter {
public:
    static constexpr int MAX_ATLAS_SIDE = 2048;
    // Atlases above this many pixels are stored as RGBA4444.
    static constexpr int LARGE_ATLAS_PIXELS = 1024 * 1024;
    // Between pieces and along the atlas border.
    static constexpr int PADDING = 2;

    // `atlasName` is the file name the property list refers to. A sheet with
    // no frames still gets a valid (tiny) atlas. Empty atlas and `error` set
    // when the frames cannot be packed.
    [[nodiscard]] static SpriteSheetFiles write(const std::string& atlasName,
                                                const std::vector<SheetFrame>& frames, std::string& error);

    // A PVR v3 file of straight RGBA pixels (top row first) in `format`, with
    // the colours premultiplied and the header saying so when asked.
    [[nodiscard]] static std::vector<std::uint8_t> pvrBytes(int width, int height,
                                                            const std::vector<std::uint8_t>& rgba,
                                                            AtlasFormat format, bool premultiplied);
    // The CCZ container ("CCZ!", zlib) around `data`; empty when zlib fails.
    [[nodiscard]] static std::vector<std::uint8_t> cczBytes(const std::vector<std::uint8_t>& data);
};
