/*
 * Builds each file in memory first and then sends it out one of two ways: writeBytes for clips,
 * property lists and sounds, or libpng's simplified API for pictures. The helpers at the top
 * append big-endian numbers and four-character types to a growing byte vector, and box() puts a
 * size and type in front of such a vector, so nested boxes are built from the inside out.
 * Arguments are checked before a file is opened, so a refused request leaves an existing file as
 * it was. A sprite sheet writes its atlas before its property list, so a failed atlas leaves no
 * new list pointing at it.
 */
#include "hosts/sim/FixtureWriter.h"

#include "engine/base/Log.h"
#include "hosts/sim/WavFile.h"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string_view>

namespace {

// Most significant byte first, the order MP4 boxes use: 0x200 is appended as 00 00 02 00.
void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xff));
    }
}

// The high half goes first, so the two words together read back as one big-endian 64-bit number.
void put64(std::vector<std::uint8_t>& out, std::uint64_t value) {
    put32(out, static_cast<std::uint32_t>(value >> 32));
    put32(out, static_cast<std::uint32_t>(value & 0xffffffffu));
}

// Copies four characters and no terminator, so `type` must point at four or more readable
// characters.
void putType(std::vector<std::uint8_t>& out, const char* type) { out.insert(out.end(), type, type + 4); }

// A box around `payload`.
std::vector<std::uint8_t> box(const char* type, const std::vector<std::uint8_t>& payload) {
    std::vector<std::uint8_t> out;
    // The size counts the 8 header bytes too: the 100-byte payload of a version 0 movie header
    // gives 108. It is a 32-bit field, so this form suits only payloads well below 4 GiB.
    put32(out, static_cast<std::uint32_t>(8 + payload.size()));
    putType(out, type);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// Works byte by byte, so multi-byte UTF-8 characters pass through unchanged. An apostrophe also
// stays as it is, which XML element text allows.
std::string xmlEscaped(std::string_view text) {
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
            case '"':
                out += "&quot;";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

// The upper bound also limits memory: 8192 x 8192 pixels of 4 bytes are 256 MiB.
bool sideOk(int side) { return side > 0 && side <= FixtureWriter::MAX_SIDE; }

bool writePixels(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    // Zeroing the struct leaves its opaque pointer null, which libpng requires before the first
    // call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // The stride of 0 tells libpng that the rows follow each other without gaps, so `rgba` must
    // hold width * height * 4 bytes. A result of 0 means failure, with the reason in
    // image.message.
    if (png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) == 0) {
        engine::log("FixtureWriter::writePng: cannot write '%s' (%s)", path.c_str(), image.message);
        png_image_free(&image);
        return false;
    }
    return true;
}

}  // namespace

// An empty result means the clip was refused; writeMp4 relies on that to avoid creating a file.
std::vector<std::uint8_t> FixtureWriter::mp4Bytes(double seconds, int version, std::uint32_t timescale) {
    // The test is negated so that NaN is refused as well: any comparison with NaN is false, and
    // `seconds < 0.0` would let it through.
    if (!(seconds >= 0.0) || timescale == 0 || (version != 0 && version != 1)) {
        engine::log("FixtureWriter::mp4Bytes: %g s at timescale %u, version %d, cannot be written; no clip",
                    seconds, timescale, version);
        return {};
    }
    // Rounded to the nearest unit: 2.5 s is 2500 units at timescale 1000 and 1500 at timescale
    // 600.
    const double units = std::round(seconds * timescale);
    // Major brand, minor version, then two compatible brands: 16 bytes, or 24 once boxed.
    std::vector<std::uint8_t> ftyp;
    putType(ftyp, "isom");
    put32(ftyp, 0x200);
    putType(ftyp, "isom");
    putType(ftyp, "mp41");

    std::vector<std::uint8_t> mvhd;
    mvhd.push_back(static_cast<std::uint8_t>(version));
    mvhd.insert(mvhd.end(), {0, 0, 0});
    if (version == 1) {
        // Version 1 widens the two times and the duration to 64 bits but not the timescale, so the
        // duration starts at payload byte 24, where Mp4Header reads it.
        put64(mvhd, 0);
        put64(mvhd, 0);
        put32(mvhd, timescale);
        put64(mvhd, static_cast<std::uint64_t>(units));
    } else {
        // Checked before the cast, since converting an out-of-range double to an integer is
        // undefined. The largest 32-bit value is refused too, because all ones means an unknown
        // length to Mp4Header. At timescale 1000 the limit is about 4,294,967 s.
        if (units >= 4294967295.0) {
            engine::log("FixtureWriter::mp4Bytes: %g s does not fit a version 0 header; no clip", seconds);
            return {};
        }
        put32(mvhd, 0);
        put32(mvhd, 0);
        put32(mvhd, timescale);
        put32(mvhd, static_cast<std::uint32_t>(units));
    }
    // Rate 1.0, volume 1.0, reserved, the unity matrix, pre-defined, next track.
    put32(mvhd, 0x00010000);
    mvhd.insert(mvhd.end(), {0x01, 0x00});
    mvhd.insert(mvhd.end(), 10, 0);
    // The last matrix entry is 2.30 fixed point while the other ones are 16.16, so 0x40000000 and
    // 0x00010000 both stand for 1.0.
    for (std::uint32_t value : {0x00010000u, 0u, 0u, 0u, 0x00010000u, 0u, 0u, 0u, 0x40000000u}) {
        put32(mvhd, value);
    }
    mvhd.insert(mvhd.end(), 24, 0);
    put32(mvhd, 1);

    std::vector<std::uint8_t> out = box("ftyp", ftyp);
    const std::vector<std::uint8_t> moov = box("moov", box("mvhd", mvhd));
    // The file box comes first, then the movie box: 24 + 116 = 140 bytes for version 0, and 152
    // for version 1.
    out.insert(out.end(), moov.begin(), moov.end());
    return out;
}

bool FixtureWriter::writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        engine::log("FixtureWriter: cannot create '%s'", path.c_str());
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closed before either result is judged, so the handle is released even after a short write.
    // Closing also flushes buffered bytes, so a full disk may show up only here.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        engine::log("FixtureWriter: writing '%s' failed", path.c_str());
        return false;
    }
    return true;
}

bool FixtureWriter::writeMp4(const std::string& path, double seconds, int version, std::uint32_t timescale) {
    const std::vector<std::uint8_t> bytes = mp4Bytes(seconds, version, timescale);
    return !bytes.empty() && writeBytes(path, bytes);
}

bool FixtureWriter::writePng(const std::string& path, int width, int height, FixtureRgba colour) {
    if (!sideOk(width) || !sideOk(height)) {
        engine::log("FixtureWriter::writePng: %dx%d is not a picture size (1 to %d a side); '%s' not written",
                    width, height, MAX_SIDE, path.c_str());
        return false;
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = colour.r;
        pixels[i + 1] = colour.g;
        pixels[i + 2] = colour.b;
        pixels[i + 3] = colour.a;
    }
    return writePixels(path, width, height, pixels);
}

bool FixtureWriter::writeSpriteSheet(const std::string& plistPath, const std::vector<std::string>& frameNames,
                                     int frameWidth, int frameHeight) {
    if (frameNames.empty() || !sideOk(frameWidth) || !sideOk(frameHeight)) {
        engine::log("FixtureWriter::writeSpriteSheet: %zu frames of %dx%d make no sheet; '%s' not written",
                    frameNames.size(), frameWidth, frameHeight, plistPath.c_str());
        return false;
    }
    constexpr int PADDING = 2;
    const auto count = static_cast<int>(frameNames.size());
    // The smallest near-square grid that holds them: 5 frames give 3 columns, and (5 + 2) / 3 = 2
    // rows.
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    const int rows = (count + columns - 1) / columns;
    // There is padding before each column and after the last one: 3 columns of 64-pixel frames
    // need 3 * 66 + 2 = 200 pixels. The limit is tested on the 64-bit values before they are
    // narrowed to int.
    const long long atlasWidth = static_cast<long long>(columns) * (frameWidth + PADDING) + PADDING;
    const long long atlasHeight = static_cast<long long>(rows) * (frameHeight + PADDING) + PADDING;
    if (atlasWidth > MAX_SIDE || atlasHeight > MAX_SIDE) {
        engine::log(
            "FixtureWriter::writeSpriteSheet: the atlas would be %lldx%lld, above %d a side; '%s' not "
            "written",
            atlasWidth, atlasHeight, MAX_SIDE, plistPath.c_str());
        return false;
    }
    const auto width = static_cast<int>(atlasWidth);
    const auto height = static_cast<int>(atlasHeight);

    // The zero fill leaves the padding between frames fully transparent.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4,
                                     0);
    std::string frames;
    for (int i = 0; i < count; ++i) {
        // With 3 columns of 64x64 frames, frame 4 is in column 1 of row 1, so x and y are both 2 +
        // 66 = 68.
        const int x = PADDING + (i % columns) * (frameWidth + PADDING);
        const int y = PADDING + (i / columns) * (frameHeight + PADDING);
        // Stays between 40 and 239. As 53 and 200 share no factor, the first 200 frames get
        // different shades (40, 93, 146, 199, 52 and so on), and then the sequence repeats.
        const auto shade = static_cast<std::uint8_t>(40 + (i * 53) % 200);
        for (int row = y; row < y + frameHeight; ++row) {
            for (int column = x; column < x + frameWidth; ++column) {
                const std::size_t at = (static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                                        static_cast<std::size_t>(column)) *
                                       4;
                pixels[at] = shade;
                pixels[at + 1] = static_cast<std::uint8_t>(255 - shade);
                pixels[at + 2] = static_cast<std::uint8_t>((shade * 3) & 0xff);
                pixels[at + 3] = 255;
            }
        }
        const std::string size = "{" + std::to_string(frameWidth) + "," + std::to_string(frameHeight) + "}";
        frames += "        <key>" + xmlEscaped(frameNames[static_cast<std::size_t>(i)]) + "</key>\n";
        frames += "        <dict>\n";
        frames += "            <key>frame</key><string>{{" + std::to_string(x) + "," + std::to_string(y) +
                  "}," + size + "}</string>\n";
        // Frames are stored whole and upright, so the offset is zero and the source rectangle
        // covers the full size.
        frames += "            <key>offset</key><string>{0,0}</string>\n";
        frames += "            <key>rotated</key><false/>\n";
        frames += "            <key>sourceColorRect</key><string>{{0,0}," + size + "}</string>\n";
        frames += "            <key>sourceSize</key><string>" + size + "</string>\n";
        frames += "        </dict>\n";
    }

    const std::filesystem::path plist(plistPath);
    std::filesystem::path atlas = plist;
    atlas.replace_extension(".png");
    if (!writePixels(atlas.string(), width, height, pixels)) {
        return false;
    }
    // Just the file name, without a directory, so the list and its atlas can be moved together.
    const std::string atlasName = xmlEscaped(atlas.filename().string());
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
    text += frames;
    text += "    </dict>\n    <key>metadata</key>\n    <dict>\n";
    text += "        <key>format</key><integer>2</integer>\n";
    text += "        <key>realTextureFileName</key><string>" + atlasName + "</string>\n";
    text += "        <key>size</key><string>{" + std::to_string(width) + "," + std::to_string(height) +
            "}</string>\n";
    text += "        <key>textureFileName</key><string>" + atlasName + "</string>\n";
    text += "    </dict>\n</dict>\n</plist>\n";
    return writeBytes(plistPath, std::vector<std::uint8_t>(text.begin(), text.end()));
}

bool FixtureWriter::writeWav(const std::string& path, double seconds, double toneHz) {
    const std::vector<std::uint8_t> bytes = WavFile::encode(seconds, WavFile::SAMPLE_RATE, toneHz);
    // Must be caught here: writeBytes accepts an empty vector and would create an empty file.
    if (bytes.empty()) {
        engine::log("FixtureWriter::writeWav: %g s cannot be written; '%s' not written", seconds,
                    path.c_str());
        return false;
    }
    return writeBytes(path, bytes);
}
