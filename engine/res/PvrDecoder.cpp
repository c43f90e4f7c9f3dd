/*
 * Reads PVR containers of versions 2 and 3 that hold uncompressed pixels. readHeader turns either
 * header layout into one PvrHeader, and readFirstLevel then checks that the first level lies whole
 * within the input and settles the orientation of v3 files. From there the two decoders part:
 * decode() expands each pixel to 8-bit RGBA, while decodeForUpload() keeps the packed layout,
 * swapping BGRA to RGBA, and premultiplies where the header does not say it was done. Both flip
 * bottom-up pictures and touch the caller's output only on success.
 */
#include "engine/res/PvrDecoder.h"

#include "engine/res/Image.h"
#include "engine/res/TexturePixels.h"

#include <cstdio>
#include <cstring>

namespace engine {

namespace {

constexpr std::uint32_t kV3Magic = 0x03525650;  // "PVR\x03" read little-endian
// Sits in the same v2 flags word whose low byte is the pixel format code.
constexpr std::uint32_t kV2FlipFlag = 0x10000;
constexpr std::uint32_t kV3OrientationKey = 3;
constexpr std::uint32_t kV3PremultipliedFlag = 0x02;

// Built byte by byte, so neither the alignment of p nor the host's byte order matters. Each byte
// is widened before shifting, since a byte of 0x80 or more shifted by 24 would not fit a signed
// int.
std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

// A v2 file starts with its own header size and carries its tag at byte 44. The length test comes
// first so that the other two read only bytes that exist.
bool isV2(const std::uint8_t* data, std::size_t size) {
    return size >= PvrDecoder::HEADER_SIZE && le32(data) == PvrDecoder::HEADER_SIZE &&
           std::memcmp(data + 44, "PVR!", 4) == 0;
}

// Needs only the four magic bytes; readHeader asks for the whole header separately.
bool isV3(const std::uint8_t* data, std::size_t size) { return size >= 4 && le32(data) == kV3Magic; }

// `format` is left alone when the code is not listed.
bool v2Format(std::uint32_t code, PvrPixelFormat& format) {
    switch (code) {
        case 0x10:
            format = PvrPixelFormat::RGBA4444;
            return true;
        case 0x11:
            format = PvrPixelFormat::RGBA5551;
            return true;
        case 0x12:
            format = PvrPixelFormat::RGBA8888;
            return true;
        case 0x13:
            format = PvrPixelFormat::RGB565;
            return true;
        case 0x15:
            format = PvrPixelFormat::RGB888;
            return true;
        case 0x16:
            format = PvrPixelFormat::I8;
            return true;
        case 0x17:
            format = PvrPixelFormat::AI88;
            return true;
        case 0x1A:
            format = PvrPixelFormat::BGRA8888;
            return true;
        case 0x1B:
            format = PvrPixelFormat::A8;
            return true;
        default:
            return false;
    }
}

// v3 names uncompressed formats by channel letters and bits per channel,
// e.g. "rgba" + 4,4,4,4. Compressed formats have zero in the upper half.
bool v3Format(const std::uint8_t* code, PvrPixelFormat& format) {
    struct Known {
        // Compared as four raw bytes, so shorter names are padded with zeros to match the file.
        const char* channels;
        std::uint8_t bits[4];
        PvrPixelFormat format;
    };
    static constexpr Known kKnown[] = {
        {"rgba", {8, 8, 8, 8}, PvrPixelFormat::RGBA8888}, {"bgra", {8, 8, 8, 8}, PvrPixelFormat::BGRA8888},
        {"rgba", {4, 4, 4, 4}, PvrPixelFormat::RGBA4444}, {"rgba", {5, 5, 5, 1}, PvrPixelFormat::RGBA5551},
        {"rgb\0", {5, 6, 5, 0}, PvrPixelFormat::RGB565},  {"rgb\0", {8, 8, 8, 0}, PvrPixelFormat::RGB888},
        {"a\0\0\0", {8, 0, 0, 0}, PvrPixelFormat::A8},    {"l\0\0\0", {8, 0, 0, 0}, PvrPixelFormat::I8},
        {"la\0\0", {8, 8, 0, 0}, PvrPixelFormat::AI88},
    };
    for (const Known& known : kKnown) {
        // Letters and widths must both match: 'r','g','b',0 with 5,6,5,0 is RGB565, and the same
        // letters with 8,8,8,0 are RGB888.
        if (std::memcmp(code, known.channels, 4) == 0 && std::memcmp(code + 4, known.bits, 4) == 0) {
            format = known.format;
            return true;
        }
    }
    return false;
}

std::string hex(std::uint64_t value) {
    // "0x", at most 16 digits and the terminator take 19 bytes.
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

bool checkSize(std::uint32_t width, std::uint32_t height, std::string& error) {
    // Compared as unsigned, before the sides are cast to int. The limit also bounds a level: 8192
    // x 8192 x 4 is 268435456 bytes, which fits a 32-bit size_t.
    if (width == 0 || height == 0 || width > static_cast<std::uint32_t>(Image::MAX_SIDE) ||
        height > static_cast<std::uint32_t>(Image::MAX_SIDE)) {
        error = std::to_string(width) + "x" + std::to_string(height) + " pixels is outside 1.." +
                std::to_string(Image::MAX_SIDE) + " on a side";
        return false;
    }
    return true;
}

// Repeats the four bits in both halves: 0xA becomes 0xAA, and 15 * 17 gives the full 255.
std::uint8_t expand4(unsigned v) { return static_cast<std::uint8_t>(v * 17); }
// The top bits fill the low ones so that the range ends at 255: 31 gives 248 | 7 = 255, and 16
// gives 128 | 4 = 132.
std::uint8_t expand5(unsigned v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }
// The same for six bits: 63 gives 252 | 3 = 255, and 32 gives 128 | 2 = 130.
std::uint8_t expand6(unsigned v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }

// Writes 4 bytes for each pixel whatever the source layout, so `out` must hold pixels * 4 bytes.
// `in` needs pixels * bytesPerPixel(format); readFirstLevel has checked that much.
void convert(const std::uint8_t* in, std::size_t pixels, PvrPixelFormat format, std::uint8_t* out) {
    for (std::size_t i = 0; i < pixels; ++i, out += 4) {
        switch (format) {
            case PvrPixelFormat::RGBA8888:
                std::memcpy(out, in + i * 4, 4);
                break;
            case PvrPixelFormat::BGRA8888:
                out[0] = in[i * 4 + 2];
                out[1] = in[i * 4 + 1];
                out[2] = in[i * 4 + 0];
                out[3] = in[i * 4 + 3];
                break;
            case PvrPixelFormat::RGB888:
                out[0] = in[i * 3];
                out[1] = in[i * 3 + 1];
                out[2] = in[i * 3 + 2];
                out[3] = 255;
                break;
            case PvrPixelFormat::RGBA4444: {
                // Packed pixels are little-endian words with red in the top bits. Bytes 0x34 0x12
                // give v = 0x1234, hence red 17, green 34, blue 51 and alpha 68.
                const unsigned v = in[i * 2] | (unsigned{in[i * 2 + 1]} << 8);
                out[0] = expand4((v >> 12) & 0xF);
                out[1] = expand4((v >> 8) & 0xF);
                out[2] = expand4((v >> 4) & 0xF);
                out[3] = expand4(v & 0xF);
                break;
            }
            case PvrPixelFormat::RGBA5551: {
                // Alpha is the lowest bit: v = 0xF801 is opaque full red, and 0xF800 the same red
                // fully transparent.
                const unsigned v = in[i * 2] | (unsigned{in[i * 2 + 1]} << 8);
                out[0] = expand5((v >> 11) & 0x1F);
                out[1] = expand5((v >> 6) & 0x1F);
                out[2] = expand5((v >> 1) & 0x1F);
                out[3] = (v & 1) != 0 ? 255 : 0;
                break;
            }
            case PvrPixelFormat::RGB565: {
                // Green has six bits, so it is expanded differently: v = 0x07E0 holds 63 there and
                // gives pure green.
                const unsigned v = in[i * 2] | (unsigned{in[i * 2 + 1]} << 8);
                out[0] = expand5((v >> 11) & 0x1F);
                out[1] = expand6((v >> 5) & 0x3F);
                out[2] = expand5(v & 0x1F);
                out[3] = 255;
                break;
            }
            case PvrPixelFormat::A8:
                // White with the stored coverage, so that the sprite's colour tints it.
                out[0] = out[1] = out[2] = 255;
                out[3] = in[i];
                break;
            case PvrPixelFormat::I8:
                out[0] = out[1] = out[2] = in[i];
                out[3] = 255;
                break;
            case PvrPixelFormat::AI88:
                // Grey comes first and alpha second.
                out[0] = out[1] = out[2] = in[i * 2];
                out[3] = in[i * 2 + 1];
                break;
        }
    }
}

// Walks the v3 metadata blocks (FourCC, key, size, data) for the orientation.
bool v3FlippedVertically(const std::uint8_t* meta, std::size_t size) {
    std::size_t at = 0;
    // `at` never passes size, so the subtraction cannot wrap; fewer than 12 bytes left cannot hold
    // another block header.
    while (size - at >= 12) {
        const std::uint32_t key = le32(meta + at + 4);
        const std::size_t length = le32(meta + at + 8);
        at += 12;
        // A block claiming more data than remains ends the walk, and the picture counts as
        // top-down.
        if (length > size - at) {
            return false;
        }
        // `at` is already past the block header, so the FourCC lies 12 bytes back. A length of at
        // least 2 makes the y byte readable.
        if (std::memcmp(meta + at - 12, "PVR\x03", 4) == 0 && key == kV3OrientationKey && length >= 2) {
            return meta[at + 1] != 0;  // [x, y, z]: non-zero y means rows run bottom-up
        }
        at += length;
    }
    return false;
}

}  // namespace

bool PvrDecoder::isPvr(const std::uint8_t* data, std::size_t size) {
    return data != nullptr && (isV2(data, size) || isV3(data, size));
}

// Looks at the fixed header only. Whether the pixels are really there, and which way up a v3
// picture is, are left to readFirstLevel.
bool PvrDecoder::readHeader(const std::uint8_t* data, std::size_t size, PvrHeader& header,
                            std::string& error) {
    // Demanded for both versions up front, because the v3 branch reads fields as far as byte 51.
    if (data == nullptr || size < HEADER_SIZE) {
        error = "the PVR header is cut short";
        return false;
    }
    PvrHeader read;
    std::uint32_t width = 0, height = 0;
    if (isV2(data, size)) {
        read.version = 2;
        // Both versions store height before width.
        height = le32(data + 4);
        width = le32(data + 8);
        const std::uint32_t flags = le32(data + 16);
        if (!v2Format(flags & 0xFF, read.format)) {
            error = "unknown PVR v2 pixel format " + hex(flags & 0xFF);
            return false;
        }
        read.flippedVertically = (flags & kV2FlipFlag) != 0;
        read.dataOffset = HEADER_SIZE;
    } else if (isV3(data, size)) {
        read.version = 3;
        if (!v3Format(data + 8, read.format)) {
            std::uint64_t code = 0;
            // Goes from the last byte to the first so that the first ends up lowest, as in a
            // little-endian number: 03 followed by seven zeros prints as 0x3.
            for (int i = 7; i >= 0; --i) {
                code = (code << 8) | data[8 + i];
            }
            error = "unknown PVR v3 pixel format " + hex(code);
            return false;
        }
        read.premultiplied = (le32(data + 4) & kV3PremultipliedFlag) != 0;
        height = le32(data + 24);
        width = le32(data + 28);
        // Metadata of a length given by the file sits between header and pixels. The result is not
        // compared with the input size here.
        read.dataOffset = HEADER_SIZE + std::size_t{le32(data + 48)};
    } else {
        error = "not a PVR v2 or v3 header";
        return false;
    }
    if (!checkSize(width, height, error)) {
        return false;
    }
    read.width = static_cast<int>(width);
    read.height = static_cast<int>(height);
    // The first level only: 100 x 50 in RGB565 is 10000 bytes.
    read.levelSize = std::size_t{width} * height * static_cast<std::size_t>(bytesPerPixel(read.format));
    header = read;
    return true;
}

namespace {

// The header, checked against the bytes that follow it: the first level must
// be there whole. A v3 file's orientation comes from its metadata.
bool readFirstLevel(const std::uint8_t* data, std::size_t size, PvrHeader& header, std::string& error) {
    if (!PvrDecoder::readHeader(data, size, header, error)) {
        return false;
    }
    // The offset is tested first so that the subtraction cannot wrap. With 1000 bytes and an
    // offset of 100, a 30 x 10 RGBA8888 level needs 1200 bytes but finds 900, and is refused.
    if (header.dataOffset > size || header.levelSize > size - header.dataOffset) {
        error = "the file has " + std::to_string(size) + " bytes; the header needs " +
                std::to_string(header.dataOffset + header.levelSize);
        return false;
    }
    if (header.version == 3) {
        // The metadata is what lies between the fixed header and the pixels, a range just checked
        // to be inside the input.
        header.flippedVertically =
            v3FlippedVertically(data + PvrDecoder::HEADER_SIZE, header.dataOffset - PvrDecoder::HEADER_SIZE);
    }
    return true;
}

// The GL layout a PVR format uploads in (BGRA8888 is swapped to RGBA once).
TexturePixels::Format uploadFormat(PvrPixelFormat format) {
    using Format = TexturePixels::Format;
    switch (format) {
        case PvrPixelFormat::RGBA8888:
        case PvrPixelFormat::BGRA8888:
            return Format::RGBA8888;
        case PvrPixelFormat::RGBA4444:
            return Format::RGBA4444;
        case PvrPixelFormat::RGBA5551:
            return Format::RGBA5551;
        case PvrPixelFormat::RGB565:
            return Format::RGB565;
        case PvrPixelFormat::RGB888:
            return Format::RGB888;
        case PvrPixelFormat::A8:
            return Format::A8;
        // Only the name changes for I8 and AI88: the bytes are uploaded as luminance, and
        // luminance with alpha.
        case PvrPixelFormat::I8:
            return Format::L8;
        case PvrPixelFormat::AI88:
            return Format::LA88;
    }
    return Format::RGBA8888;
}

}  // namespace

bool PvrDecoder::decode(const std::uint8_t* data, std::size_t size, Image& out, std::string& error) {
    PvrHeader header;
    if (!readFirstLevel(data, size, header, error)) {
        return false;
    }
    Image image(header.width, header.height);
    convert(data + header.dataOffset, std::size_t(header.width) * std::size_t(header.height), header.format,
            image.getMutableData());
    // Flipped after conversion, when the rows have the 4-byte pixels that Image assumes.
    if (header.flippedVertically) {
        image.flipVertically();
    }
    out = std::move(image);
    return true;
}

bool PvrDecoder::decodeForUpload(const std::uint8_t* data, std::size_t size, TexturePixels& out,
                                 std::string& error) {
    PvrHeader header;
    if (!readFirstLevel(data, size, header, error)) {
        return false;
    }
    TexturePixels pixels;
    pixels.width = header.width;
    pixels.height = header.height;
    pixels.format = uploadFormat(header.format);
    const std::uint8_t* first = data + header.dataOffset;
    // Copied without expansion, so 16-bit formats stay at 2 bytes a pixel.
    pixels.bytes.assign(first, first + header.levelSize);
    if (header.format == PvrPixelFormat::BGRA8888) {
        // GLES 2 has no BGRA upload without an extension: swapped once here.
        TexturePixels::swapRedAndBlue(pixels.bytes);
    }
    if (header.flippedVertically) {
        pixels.flipVertically();
    }
    // Multiplying twice would darken translucent pixels: 128 at alpha 128 is already about half of
    // full, and a second pass would leave about 64.
    if (!header.premultiplied) {
        pixels.premultiply();
    }
    out = std::move(pixels);
    return true;
}

const char* PvrDecoder::formatName(PvrPixelFormat format) {
    switch (format) {
        case PvrPixelFormat::RGBA8888:
            return "RGBA8888";
        case PvrPixelFormat::BGRA8888:
            return "BGRA8888";
        case PvrPixelFormat::RGBA4444:
            return "RGBA4444";
        case PvrPixelFormat::RGBA5551:
            return "RGBA5551";
        case PvrPixelFormat::RGB565:
            return "RGB565";
        case PvrPixelFormat::RGB888:
            return "RGB888";
        case PvrPixelFormat::A8:
            return "A8";
        case PvrPixelFormat::I8:
            return "I8";
        case PvrPixelFormat::AI88:
            return "AI88";
    }
    return "?";
}

// Must agree with the strides in convert(), since levelSize, and with it the bounds check, is
// computed from it.
int PvrDecoder::bytesPerPixel(PvrPixelFormat format) {
    switch (format) {
        case PvrPixelFormat::RGBA8888:
        case PvrPixelFormat::BGRA8888:
            return 4;
        case PvrPixelFormat::RGB888:
            return 3;
        case PvrPixelFormat::RGBA4444:
        case PvrPixelFormat::RGBA5551:
        case PvrPixelFormat::RGB565:
        case PvrPixelFormat::AI88:
            return 2;
        case PvrPixelFormat::A8:
        case PvrPixelFormat::I8:
            return 1;
    }
    return 4;
}

}  // namespace engine
