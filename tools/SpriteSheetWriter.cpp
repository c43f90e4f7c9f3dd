/*
 * Lays out one labelled tile per frame, then draws the atlas and writes the property list in a
 * second pass over the same order. tileFor settles each tile's label and size, and write gives it
 * a position. The finished pixels pass through pvrBytes and then cczBytes, while the rectangles go
 * into the list as text. The final atlas size is known only after the first pass, so the canvas is
 * created between the two.
 */
#include "tools/SpriteSheetWriter.h"

#include "tools/BitmapFont.h"
#include "tools/Canvas.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int PADDING = 2;
constexpr int MAX_ATLAS_HEIGHT = 8192;
constexpr int MAX_LABEL_SCALE = 2;

// Least significant byte first, as the PVR header wants it.
void putLe32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// Most significant byte first, as the CCZ header wants it. Mixing up the two helpers would make
// the sizes unreadable to a loader.
void putBe32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 3; i >= 0; --i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// Works character by character, so an ampersand that it adds is not escaped again. Quotes stay as
// they are, because the results are used only as element text and not in attributes.
std::string xmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The label of a frame: its name without ".png", cut from the front until it
// fits, because the distinguishing frame number is at the end.
std::string labelFor(const std::string& name, int maxWidth) {
    std::string label = name.ends_with(".png") ? name.substr(0, name.size() - 4) : name;
    // The last character is kept even when it is too wide, so a very narrow frame still has a
    // label.
    while (label.size() > 1 && BitmapFont::textWidth(label, 1) + 2 * PADDING > maxWidth) {
        label.erase(0, 1);
    }
    return label;
}

// The part of a frame that is stored in the atlas. tileFor fills in the label, scale and size; x
// and y stay zero until write places the tile.
struct Tile {
    std::string label;
    int scale = 1;
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
};

Tile tileFor(const SheetFrame& frame) {
    Tile tile;
    tile.label = labelFor(frame.name, frame.width);
    tile.scale = 1;
    // Tries the larger scale first and needs both width and height to fit with padding on each
    // side. Scale 1 is not tested: it is the fallback for frames too small for anything else.
    for (int scale = MAX_LABEL_SCALE; scale > 1; --scale) {
        if (BitmapFont::textWidth(tile.label, scale) + 2 * PADDING <= frame.width &&
            BitmapFont::textHeight(scale) + 2 * PADDING <= frame.height) {
            tile.scale = scale;
            break;
        }
    }
    // The tile wraps tightly around its label but never exceeds the frame. Without this limit the
    // centred source rectangle in write could get a negative origin.
    tile.width = std::min(frame.width, BitmapFont::textWidth(tile.label, tile.scale) + 2 * PADDING);
    tile.height = std::min(frame.height, BitmapFont::textHeight(tile.scale) + 2 * PADDING);
    return tile;
}

}  // namespace

std::vector<std::uint8_t> SpriteSheetWriter::pvrBytes(int width, int height,
                                                      const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> out;
    // The header takes 52 bytes: version and flags 8, pixel format 8, and nine further 32-bit
    // fields 36.
    out.reserve(52 + rgba.size());
    putLe32(out, 0x03525650);  // "PVR\3"
    putLe32(out, 0);           // flags
    // The pixel format is a 64-bit field: four channel names in storage order, followed by the
    // bits of each channel.
    for (char c : {'r', 'g', 'b', 'a'}) {
        out.push_back(static_cast<std::uint8_t>(c));
    }
    for (int i = 0; i < 4; ++i) {
        out.push_back(8);
    }
    putLe32(out, 0);  // colour space: linear
    putLe32(out, 0);  // channel type: unsigned byte, normalised
    // PVR v3 stores height before width; swapping them would still look right for square atlases
    // only.
    putLe32(out, static_cast<std::uint32_t>(height));
    putLe32(out, static_cast<std::uint32_t>(width));
    putLe32(out, 1);  // depth
    putLe32(out, 1);  // surfaces
    putLe32(out, 1);  // faces
    putLe32(out, 1);  // mipmap levels
    putLe32(out, 0);  // no metadata: rows run top-down
    out.insert(out.end(), rgba.begin(), rgba.end());
    return out;
}

std::vector<std::uint8_t> SpriteSheetWriter::cczBytes(const std::vector<std::uint8_t>& data) {
    // compressBound gives the worst case, which can exceed the input. compress2 then overwrites
    // `size` with the length really used.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::vector<std::uint8_t> packed(size);
    if (compress2(packed.data(), &size, data.data(), static_cast<uLong>(data.size()), Z_BEST_SPEED) != Z_OK) {
        return {};
    }
    std::vector<std::uint8_t> out = {'C', 'C', 'Z', '!', 0, 0, 0, 2};  // zlib, container version 2
    putBe32(out, 0);                                                   // reserved
    // The uncompressed length, which tells a reader how large a buffer to provide for unpacking.
    putBe32(out, static_cast<std::uint32_t>(data.size()));
    // Only the first `size` bytes are compressed data; the rest of `packed` is unused room.
    out.insert(out.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(size));
    return out;
}

SpriteSheetFiles SpriteSheetWriter::write(const std::string& atlasName, const std::vector<SheetFrame>& frames,
                                          std::string& error) {
    // Shelf packing in the given order: frames of one animation stay together.
    std::vector<Tile> tiles;
    tiles.reserve(frames.size());
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    int atlasWidth = 1;
    for (const SheetFrame& frame : frames) {
        Tile tile = tileFor(frame);
        // A tile may end exactly at the limit: at x = 2000 a width of 48 still fits, while 60
        // would reach 2060 and starts a new row. That row begins below the tallest tile of the one
        // before.
        if (x > 0 && x + tile.width > MAX_ATLAS_WIDTH) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        tile.x = x;
        tile.y = y;
        x += tile.width;
        rowHeight = std::max(rowHeight, tile.height);
        // Tracks the widest row. Starting from 1, together with the minimum height below, gives an
        // empty frame list a 1 by 1 atlas.
        atlasWidth = std::max(atlasWidth, x);
        tiles.push_back(std::move(tile));
    }
    const int atlasHeight = std::max(1, y + rowHeight);
    // Checked before the canvas exists, so an oversized sheet fails without allocating its pixels.
    if (atlasHeight > MAX_ATLAS_HEIGHT) {
        error = "the frames need an atlas " + std::to_string(atlasHeight) + " pixels high, above " +
                std::to_string(MAX_ATLAS_HEIGHT);
        return {};
    }

    Canvas atlas(atlasWidth, atlasHeight);
    std::string plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
    char text[160];
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const SheetFrame& frame = frames[i];
        const Tile& tile = tiles[i];
        const Rgba paper = Canvas::colourFor(frame.name.c_str());
        // The order matters: the fill would cover a border or label drawn earlier.
        atlas.fillRect(tile.x, tile.y, tile.width, tile.height, paper);
        atlas.frameRect(tile.x, tile.y, tile.width, tile.height, 1, Canvas::inkFor(paper));
        BitmapFont::draw(atlas, tile.x + PADDING, tile.y + PADDING, tile.label, tile.scale,
                         Canvas::inkFor(paper));

        // Centred in the untrimmed box, so the offset is zero.
        const int sourceX = (frame.width - tile.width) / 2;
        // With a frame 64 high and a tile 12 high this gives 26, leaving 26 below as well.
        const int sourceY = (frame.height - tile.height) / 2;
        plist += "        <key>" + xmlEscaped(frame.name) + "</key>\n        <dict>\n";
        std::snprintf(text, sizeof text,
                      "            <key>frame</key>\n            <string>{{%d,%d},{%d,%d}}</string>\n",
                      tile.x, tile.y, tile.width, tile.height);
        plist += text;
        plist +=
            "            <key>offset</key>\n            <string>{0,0}</string>\n"
            "            <key>rotated</key>\n            <false/>\n";
        std::snprintf(
            text, sizeof text,
            "            <key>sourceColorRect</key>\n            <string>{{%d,%d},{%d,%d}}</string>\n",
            sourceX, sourceY, tile.width, tile.height);
        plist += text;
        std::snprintf(text, sizeof text,
                      "            <key>sourceSize</key>\n            <string>{%d,%d}</string>\n",
                      frame.width, frame.height);
        plist += text;
        plist += "        </dict>\n";
    }
    plist +=
        "    </dict>\n    <key>metadata</key>\n    <dict>\n        <key>format</key>\n        "
        "<integer>2</integer>\n";
    plist +=
        "        <key>realTextureFileName</key>\n        <string>" + xmlEscaped(atlasName) + "</string>\n";
    std::snprintf(text, sizeof text, "        <key>size</key>\n        <string>{%d,%d}</string>\n",
                  atlasWidth, atlasHeight);
    plist += text;
    plist += "        <key>textureFileName</key>\n        <string>" + xmlEscaped(atlasName) + "</string>\n";
    plist += "    </dict>\n</dict>\n</plist>\n";

    SpriteSheetFiles files;
    files.atlas = cczBytes(pvrBytes(atlasWidth, atlasHeight, atlas.pixels()));
    // A successful result has at least its 16 header bytes, so empty can only mean failure.
    if (files.atlas.empty()) {
        error = "zlib failed to compress the atlas";
        return {};
    }
    files.plist = std::move(plist);
    return files;
}
