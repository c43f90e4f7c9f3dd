/*
 * Paints the frames of one sheet, packs them into an atlas and returns the compressed texture with
 * its property list, all in memory. write() searches for a large figure share that still packs;
 * each attempt paints and trims all frames again and hands the trimmed sizes to RectPacker. The
 * pieces of the best attempt are then copied into one Canvas and described in the plist, and the
 * pixels pass through pvrBytes() and cczBytes(). Frames, trimmed pieces and placements are matched
 * by index, so their order must stay the same.
 */
#include "tools/SpriteSheetWriter.h"

#include "tools/Canvas.h"
#include "tools/FramePainter.h"
#include "tools/RectPacker.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <optional>

namespace {

// How far the figures shrink on each failed try, and how many tries.
constexpr double SHRINK = 0.9;
// Counts the first attempt, so the share shrinks at most 11 times, to about 0.31 of where it
// started.
constexpr int MAX_TRIES = 12;
// Each step halves the gap between a share that packs and one that does not, so three leave an
// eighth of it.
constexpr int REFINE_STEPS = 3;
// Packers rarely fill more than this much of an atlas.
constexpr double FILL = 0.85;

constexpr std::uint32_t PVR_PREMULTIPLIED = 0x02;
constexpr std::uint32_t PVR_ORIENTATION_KEY = 3;

// The PVR header is little-endian: 0x03525650 goes out as 50 56 52 03, which reads "PVR" and 3.
void putLe32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// The numbers in the CCZ header are big-endian, unlike those of the PVR data inside it.
void putBe32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 3; i >= 0; --i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// Quotes stay as they are, because the results go between tags and not into attributes.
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

// Offsets are half pixels when the trimmed and untrimmed sizes differ by an
// odd number; "%g" writes 3 as "3" and 2.5 as "2.5", as exporters do.
std::string pair(double a, double b) {
    char text[64];
    std::snprintf(text, sizeof text, "{%g,%g}", a, b);
    return text;
}

std::string rect(int x, int y, int w, int h) { return "{" + pair(x, y) + "," + pair(w, h) + "}"; }

// Does not escape `value`: the callers pass the output of pair() and rect(), which is digits and
// punctuation.
std::string entry(const char* key, const std::string& value) {
    return "            <key>" + std::string(key) + "</key>\n            <string>" + value + "</string>\n";
}

struct Trimmed {
    Canvas pixels{0, 0};
    // Where the trimmed rectangle lies in the untrimmed frame.
    PixelRect source;
};

// Paints one frame at the given share and cuts away the empty margin. A larger share can mean a
// larger piece, so the result belongs to the attempt that made it.
Trimmed trim(const SheetFrame& frame, double share) {
    FrameArt art = FramePainter::paint(frame.name, frame.width, frame.height, share);
    PixelRect bounds = art.pixels.opaqueBounds();
    if (bounds.w == 0) {
        // Nothing visible: one transparent pixel, as packers keep for empty frames.
        bounds = PixelRect{0, 0, 1, 1};
    }
    Trimmed out;
    out.pixels = art.pixels.cropped(bounds);
    // The painted canvas has its own position in the frame, so the two offsets add up: art at 10,5
    // with visible pixels from 2,3 gives a source at 12,8.
    out.source = PixelRect{art.x + bounds.x, art.y + bounds.y, bounds.w, bounds.h};
    return out;
}

}  // namespace

// Expects `rgba` with straight colours and width x height x 4 bytes. With isPremultiplied it
// multiplies the colours itself as well as setting the flag, so pixels that are already multiplied
// would come out too dark.
std::vector<std::uint8_t> SpriteSheetWriter::pvrBytes(int width, int height,
                                                      const std::vector<std::uint8_t>& rgba,
                                                      AtlasFormat format, bool isPremultiplied) {
    const bool wide = format == AtlasFormat::Rgba8888;
    std::vector<std::uint8_t> out;
    // 52 bytes of header and 15 of metadata; this is only a reservation, as the vector grows to
    // its real size below.
    out.reserve(52 + 15 + rgba.size());
    putLe32(out, 0x03525650);  // "PVR\3"
    putLe32(out, isPremultiplied ? PVR_PREMULTIPLIED : 0);
    // The pixel format takes eight bytes: four channel letters, then the bits of each channel in
    // the same order.
    for (char c : {'r', 'g', 'b', 'a'}) {
        out.push_back(static_cast<std::uint8_t>(c));
    }
    for (int i = 0; i < 4; ++i) {
        out.push_back(wide ? 8 : 4);
    }
    putLe32(out, 0);  // colour space: linear
    putLe32(out, 0);  // channel type: unsigned byte, normalised
    putLe32(out, static_cast<std::uint32_t>(height));
    putLe32(out, static_cast<std::uint32_t>(width));
    putLe32(out, 1);   // depth
    putLe32(out, 1);   // surfaces
    putLe32(out, 1);   // faces
    putLe32(out, 1);   // mipmap levels
    putLe32(out, 15);  // metadata: the orientation block exporters write
    out.insert(out.end(), {'P', 'V', 'R', 3});
    putLe32(out, PVR_ORIENTATION_KEY);
    putLe32(out, 3);
    out.insert(out.end(), {0, 0, 0});  // x left to right, y top down, z front to back
    // Plain pointer loops: atlases are millions of pixels, and unoptimised
    // builds generate the pack too.
    const std::size_t header = out.size();
    // Counted from the buffer; width and height only go into the header.
    const std::size_t pixelCount = rgba.size() / 4;
    out.resize(header + pixelCount * (wide ? 4 : 2));
    const std::uint8_t* in = rgba.data();
    std::uint8_t* at = out.data() + header;
    for (std::size_t i = 0; i < pixelCount; ++i, in += 4) {
        const unsigned a = in[3];
        unsigned c[3] = {in[0], in[1], in[2]};
        if (isPremultiplied && a != 255) {
            for (unsigned& v : c) {
                // Adding 127 rounds to the nearest value: 200 at alpha 128 becomes 25727 / 255 =
                // 100.
                v = (v * a + 127) / 255;
            }
        }
        if (wide) {
            at[0] = static_cast<std::uint8_t>(c[0]);
            at[1] = static_cast<std::uint8_t>(c[1]);
            at[2] = static_cast<std::uint8_t>(c[2]);
            at[3] = static_cast<std::uint8_t>(a);
            at += 4;
        } else {
            // 16-bit little-endian words, red in the top four bits.
            const unsigned word = (((c[0] * 15 + 127) / 255) << 12) | (((c[1] * 15 + 127) / 255) << 8) |
                                  (((c[2] * 15 + 127) / 255) << 4) | ((a * 15 + 127) / 255);
            // Low byte first. Colour 100,0,0 with alpha 128 scales to 6,0,0,8, so the word is
            // 0x6008 and the bytes are 08 60.
            at[0] = static_cast<std::uint8_t>(word & 0xFF);
            at[1] = static_cast<std::uint8_t>(word >> 8);
            at += 2;
        }
    }
    return out;
}

// An empty result means failure; a success holds at least the 16 bytes of header.
std::vector<std::uint8_t> SpriteSheetWriter::cczBytes(const std::vector<std::uint8_t>& data) {
    // An upper limit for the buffer; compress2() then sets `size` to the bytes really used, and
    // only those are copied out.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::vector<std::uint8_t> packed(size);
    if (compress2(packed.data(), &size, data.data(), static_cast<uLong>(data.size()), Z_BEST_SPEED) != Z_OK) {
        return {};
    }
    std::vector<std::uint8_t> out = {'C', 'C', 'Z', '!', 0, 0, 0, 2};  // zlib, container version 2
    putBe32(out, 0);                                                   // reserved
    // The length before compression, so a reader can size its buffer in advance.
    putBe32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(size));
    return out;
}

// Frames that cannot be packed and a failed compression both give empty files with `error` set. An
// empty list of frames still produces an atlas and a plist.
SpriteSheetFiles SpriteSheetWriter::write(const std::string& atlasName, const std::vector<SheetFrame>& frames,
                                          std::string& error) {
    // Start from the largest share that could fit, so most sheets pack on the
    // first try and a crowded one needs few more.
    double area = 0.0;
    for (const SheetFrame& frame : frames) {
        area += static_cast<double>(std::max(frame.width, 1)) * std::max(frame.height, 1);
    }
    const double room = FILL * MAX_ATLAS_SIDE * MAX_ATLAS_SIDE;
    // The share is the part of a frame's area that its figure covers, so room / area is the share
    // at which all figures together fill the room. Frames with ten times that area start at 0.1.
    double share =
        area > 0.0 ? std::min(FramePainter::FIGURE_SHARE, room / area) : FramePainter::FIGURE_SHARE;

    // Clears `trimmed` first, so one vector can serve attempt after attempt and ends up holding
    // the pieces of the last.
    auto attempt = [&frames](double tryShare, std::vector<Trimmed>& trimmed) {
        trimmed.clear();
        std::vector<RectPacker::Piece> pieces;
        for (const SheetFrame& frame : frames) {
            trimmed.push_back(trim(frame, tryShare));
            pieces.push_back({trimmed.back().source.w, trimmed.back().source.h});
        }
        return RectPacker::pack(pieces, MAX_ATLAS_SIDE, PADDING);
    };
    std::vector<Trimmed> trimmed;
    std::optional<RectPacker::Result> packed = attempt(share, trimmed);
    // Below a third from the start and packed at once: the estimate may
    // have been cautious.
    const bool cautious = packed && share < FramePainter::FIGURE_SHARE;
    // The lowest share known to be too large, or 0 when there is none. For a cautious start it is
    // only a candidate until it is tried below.
    double tooLarge = cautious ? FramePainter::FIGURE_SHARE : 0.0;
    for (int tries = 1; tries < MAX_TRIES && !packed; ++tries) {
        tooLarge = share;
        share *= SHRINK;
        packed = attempt(share, trimmed);
    }
    if (cautious) {
        std::vector<Trimmed> full;
        // If the full share packs there is nothing left to gain, and setting tooLarge to 0 skips
        // the refinement.
        if (std::optional<RectPacker::Result> fits = attempt(tooLarge, full)) {
            share = tooLarge;
            tooLarge = 0.0;
            packed = std::move(fits);
            trimmed = std::move(full);
        }
    }
    // A sheet that had to shrink takes back what room its last step left.
    for (int step = 0; packed && tooLarge > 0.0 && step < REFINE_STEPS; ++step) {
        // Halves the gap each time. If 0.1 failed and 0.09 packed, the next try is 0.095; if that
        // packs, 0.0975.
        const double middle = (share + tooLarge) / 2.0;
        std::vector<Trimmed> larger;
        if (std::optional<RectPacker::Result> fits = attempt(middle, larger)) {
            // Share, placements and pieces have to change together: the placements were computed
            // for exactly these trimmed sizes.
            share = middle;
            packed = std::move(fits);
            trimmed = std::move(larger);
        } else {
            tooLarge = middle;
        }
    }
    if (!packed) {
        error = std::to_string(frames.size()) + " frames do not fit one " + std::to_string(MAX_ATLAS_SIDE) +
                "x" + std::to_string(MAX_ATLAS_SIDE) + " atlas even with small figures";
        return {};
    }

    const int atlasWidth = packed->width;
    const int atlasHeight = packed->height;
    // A large atlas drops to 16 bits a pixel, half the bytes, and the same choice selects which of
    // the two plist layouts is written.
    const AtlasFormat format =
        atlasWidth * atlasHeight > LARGE_ATLAS_PIXELS ? AtlasFormat::Rgba4444 : AtlasFormat::Rgba8888;
    const bool formatThree = format == AtlasFormat::Rgba4444;
    Canvas atlas(atlasWidth, atlasHeight);

    // Listed by name, as exporters sort them.
    std::vector<std::size_t> order(frames.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorts indices and leaves the vectors alone, so i still finds the matching piece and
    // placement.
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return frames[a].name < frames[b].name; });

    std::string plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
    for (std::size_t i : order) {
        const SheetFrame& frame = frames[i];
        const Trimmed& piece = trimmed[i];
        const RectPacker::Placement& place = packed->placements[i];
        // Only the copy in the atlas is turned; the sizes written to the plist stay those of the
        // upright piece, with the flag telling the two cases apart.
        atlas.blit(place.rotated ? piece.pixels.turnedClockwise() : piece.pixels, place.x, place.y);

        const PixelRect& s = piece.source;
        // From the untrimmed centre to the trimmed one, y up.
        const double offsetX = (2.0 * s.x + s.w - frame.width) / 2.0;
        const double offsetY = (frame.height - s.h - 2.0 * s.y) / 2.0;
        plist += "        <key>" + xmlEscaped(frame.name) + "</key>\n        <dict>\n";
        if (formatThree) {
            plist += "            <key>aliases</key>\n            <array/>\n";
            plist += entry("spriteOffset", pair(offsetX, offsetY));
            plist += entry("spriteSize", pair(s.w, s.h));
            plist += entry("spriteSourceSize", pair(frame.width, frame.height));
            plist += entry("textureRect", rect(place.x, place.y, s.w, s.h));
            plist += std::string("            <key>textureRotated</key>\n            ") +
                     (place.rotated ? "<true/>\n" : "<false/>\n");
        } else {
            plist += entry("frame", rect(place.x, place.y, s.w, s.h));
            plist += entry("offset", pair(offsetX, offsetY));
            plist += std::string("            <key>rotated</key>\n            ") +
                     (place.rotated ? "<true/>\n" : "<false/>\n");
            // The position within the frame from its top left corner, y down, unlike the offset
            // above.
            plist += entry("sourceColorRect", rect(s.x, s.y, s.w, s.h));
            plist += entry("sourceSize", pair(frame.width, frame.height));
        }
        plist += "        </dict>\n";
    }
    plist += "    </dict>\n    <key>metadata</key>\n    <dict>\n";
    plist += std::string("        <key>format</key>\n        <integer>") + (formatThree ? "3" : "2") +
             "</integer>\n";
    if (formatThree) {
        plist += "        <key>pixelFormat</key>\n        <string>RGBA4444</string>\n";
        plist += "        <key>premultiplyAlpha</key>\n        <true/>\n";
    }
    plist +=
        "        <key>realTextureFileName</key>\n        <string>" + xmlEscaped(atlasName) + "</string>\n";
    plist += "        <key>size</key>\n        <string>" + pair(atlasWidth, atlasHeight) + "</string>\n";
    plist += "        <key>textureFileName</key>\n        <string>" + xmlEscaped(atlasName) + "</string>\n";
    plist += "    </dict>\n</dict>\n</plist>\n";

    SpriteSheetFiles files;
    // The canvas holds the colours as painted, so pvrBytes() is told to multiply them by alpha, in
    // both formats.
    files.atlas = cczBytes(pvrBytes(atlasWidth, atlasHeight, atlas.pixels(), format, true));
    if (files.atlas.empty()) {
        error = "zlib failed to compress the atlas";
        return {};
    }
    files.plist = std::move(plist);
    files.atlasWidth = atlasWidth;
    files.atlasHeight = atlasHeight;
    files.format = format;
    // The share that was finally packed, which generate() compares with FIGURE_SHARE; without
    // frames there is no figure to measure.
    files.figureShare = frames.empty() ? 0.0 : share;
    return files;
}
