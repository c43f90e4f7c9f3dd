#include "engine/res/CompressedData.h"

#include "engine/res/PngDecoder.h"
#include "engine/res/PvrDecoder.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace engine {

namespace {

// Deflate cannot expand input by more than about 1032:1, so a declared size
// beyond that is a lie, whatever the header says.
constexpr std::size_t kMaxDeflateRatio = 1032;
constexpr std::size_t kRatioSlack = 1024;

// The most output worth believing for this much input: 100 compressed bytes give 100 * 1032 + 1024
// = 104224. Inputs above 260175 bytes get the fixed maximum, and comparing by division keeps the
// product from overflowing. The final min is still needed, since the slack can lift the result
// just past the maximum.
std::size_t plausibleLimit(std::size_t compressedSize) {
    std::size_t byRatio = compressedSize > (CompressedData::MAX_INFLATED_SIZE / kMaxDeflateRatio)
                              ? CompressedData::MAX_INFLATED_SIZE
                              : compressedSize * kMaxDeflateRatio + kRatioSlack;
    return std::min(byRatio, CompressedData::MAX_INFLATED_SIZE);
}

std::uint32_t readBigEndian32(const std::uint8_t* p) {
    // Each byte is widened to unsigned before the shift, as a promoted int would overflow for a
    // top byte of 0x80 or more. The bytes 00 01 00 00 read as 65536. The caller must make sure
    // that four bytes are there.
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::string zlibMessage(const z_stream& stream, int result) {
    // zlib leaves msg null for some failures, so the bare result code is the fallback. The text is
    // copied while the stream is still open.
    if (stream.msg != nullptr) {
        return stream.msg;
    }
    return "zlib error " + std::to_string(result);
}

// Inflates `in` into `out`. `exactSize` > 0 requires exactly that many bytes;
// otherwise the output may grow up to `limit` (which `limitWhy` explains in
// the error), starting at `sizeHint`. `prefix` > 0 stops once that many bytes
// are out.
bool inflateStream(const std::uint8_t* in, std::size_t inSize, int windowBits, std::size_t exactSize,
                   std::size_t sizeHint, std::size_t limit, std::size_t prefix,
                   std::vector<std::uint8_t>& out, std::string& error, const std::string& limitWhy = {}) {
    if (inSize > UINT_MAX) {
        error = "compressed data is too large";
        return false;
    }
    std::size_t target = exactSize > 0 ? exactSize : limit;
    if (prefix > 0) {
        target = std::min(target, prefix);
    }
    // One byte beyond an honest hint lets the stream end without a regrowth.
    std::size_t initial =
        exactSize > 0 || prefix > 0 ? target : std::min(std::max<std::size_t>(sizeHint + 1, 4096), target);

    z_stream stream{};
    int result = inflateInit2(&stream, windowBits);
    if (result != Z_OK) {
        error = zlibMessage(stream, result);
        return false;
    }
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = static_cast<uInt>(inSize);

    out.resize(initial);
    std::size_t produced = 0;
    bool ok = false;
    for (;;) {
        if (produced == out.size()) {
            if (out.size() < target) {
                out.resize(std::min(target, out.size() * 2));
            } else if (prefix > 0) {
                ok = true;
                break;
            } else {
                // The buffer holds all that may come: the stream must end here.
                std::uint8_t extra = 0;
                stream.next_out = &extra;
                stream.avail_out = 1;
                for (;;) {
                    result = inflate(&stream, Z_NO_FLUSH);
                    if (result == Z_STREAM_END && stream.avail_out == 1) {
                        ok = true;
                    } else if (stream.avail_out == 0) {
                        error = exactSize > 0
                                    ? "the data inflates to more than the " + std::to_string(exactSize) +
                                          " bytes its header declares"
                                    : "the data inflates to more than " + std::to_string(limit) + " bytes" +
                                          (limitWhy.empty() ? std::string() : ", " + limitWhy);
                    } else if (result == Z_OK) {
                        continue;  // progress without output: a block header
                    } else if (result == Z_BUF_ERROR) {
                        error = "the compressed data ends early";
                    } else {
                        error = zlibMessage(stream, result);
                    }
                    break;
                }
                break;
            }
        }
        stream.next_out = out.data() + produced;
        stream.avail_out = static_cast<uInt>(std::min<std::size_t>(out.size() - produced, UINT_MAX));
        result = inflate(&stream, Z_NO_FLUSH);
        produced = static_cast<std::size_t>(stream.next_out - out.data());
        if (result == Z_STREAM_END) {
            if (exactSize > 0 && produced != exactSize && !(prefix > 0 && produced >= prefix)) {
                error = "the data inflates to " + std::to_string(produced) + " bytes, not the " +
                        std::to_string(exactSize) + " its header declares";
                break;
            }
            out.resize(produced);
            ok = true;
            break;
        }
        if (result == Z_OK) {
            continue;
        }
        if (result == Z_BUF_ERROR) {
            // No progress with room to write: the input ran out.
            error = "the compressed data ends early";
            break;
        }
        error = zlibMessage(stream, result);
        break;
    }
    inflateEnd(&stream);
    if (!ok) {
        out.clear();
        out.shrink_to_fit();
    }
    return ok;
}

// ---- what the content claims to be ---------------------------------------
//
// Every stream here holds a picture, and a picture's header says how large
// it is. Inflation is capped by that claim, so a small file cannot make us
// inflate hundreds of megabytes whatever its wrapper declares.

// Enough for a PNG's signature and header chunk and for a PVR header.
constexpr std::size_t kProbeSize = 64;
// Room beyond the pixels of a PNG for its other chunks (colour profiles,
// text) and chunk framing.
constexpr std::size_t kPngExtraRoom = 1024 * 1024;
constexpr std::size_t kPvrExtraRoom = 4096;

std::size_t saturatingMul(std::size_t a, std::size_t b) {
    if (a != 0 && b > SIZE_MAX / a) {
        return SIZE_MAX;
    }
    return a * b;
}

std::size_t saturatingAdd(std::size_t a, std::size_t b) { return b > SIZE_MAX - a ? SIZE_MAX : a + b; }

std::uint32_t readLittleEndian32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

struct Claim {
    // 0: the content is no picture we know, and claims nothing.
    std::size_t limit = 0;
    // "a 64x64 PNG"
    std::string what;
};

Claim pngClaim(const std::uint8_t* head, std::size_t size) {
    Claim claim;
    claim.what = "a PNG";
    constexpr std::size_t kHeaderEnd = 8 + 8 + 13 + 4;  // signature, IHDR length and type, data, CRC
    if (size < kHeaderEnd || std::memcmp(head + 12, "IHDR", 4) != 0) {
        // The decoder refuses a PNG without its header first; nothing more is needed to tell.
        claim.what = "a PNG without a readable header";
        claim.limit = kProbeSize;
        return claim;
    }
    const std::uint32_t width = readBigEndian32(head + 16);
    const std::uint32_t height = readBigEndian32(head + 20);
    const unsigned depth = head[24];
    const unsigned colour = head[25];
    const bool interlaced = head[28] != 0;
    unsigned channels = 4;
    switch (colour) {
        case 0:
            channels = 1;
            break;
        case 2:
            channels = 3;
            break;
        case 3:
            channels = 1;
            break;
        case 4:
            channels = 2;
            break;
        default:
            channels = 4;
            break;
    }
    const unsigned bits = channels * (depth >= 1 && depth <= 16 ? depth : 16);
    // A filter byte per row; an interlaced picture has up to seven passes,
    // each adding a filter byte and a partial byte to its rows.
    const std::size_t rowBytes = saturatingAdd(saturatingMul(width, bits) / 8, 2);
    std::size_t pixels = saturatingMul(rowBytes, height);
    if (interlaced) {
        pixels = saturatingAdd(pixels, saturatingMul(height, 14) + 7);
    }
    // Deflate may store data raw, a few bytes per 64 KB block.
    const std::size_t stored = saturatingAdd(pixels, pixels / 1024 + 64);
    claim.limit = saturatingAdd(saturatingAdd(stored, stored / 128), kPngExtraRoom);
    claim.what = "a " + std::to_string(width) + "x" + std::to_string(height) + " PNG";
    return claim;
}

Claim pvrClaim(const std::uint8_t* head, std::size_t size) {
    Claim claim;
    PvrHeader header;
    std::string ignored;
    if (!PvrDecoder::readHeader(head, size, header, ignored)) {
        return claim;  // a format the decoder does not read: its own error says so later
    }
    std::size_t copies = 1;
    if (header.version == 3) {
        // Depth, surfaces and faces each multiply the first level.
        for (std::size_t at : {std::size_t{32}, std::size_t{36}, std::size_t{40}}) {
            copies = saturatingMul(copies, std::max<std::uint32_t>(1, readLittleEndian32(head + at)));
        }
    } else {
        copies = std::max<std::uint32_t>(1, readLittleEndian32(head + 48));
    }
    // A full chain of smaller levels adds less than one more first level.
    const std::size_t levels = saturatingMul(saturatingMul(header.levelSize, 2), copies);
    claim.limit = saturatingAdd(saturatingAdd(header.dataOffset, levels), kPvrExtraRoom);
    claim.what = "a " + std::to_string(header.width) + "x" + std::to_string(header.height) + " " +
                 PvrDecoder::formatName(header.format) + " PVR";
    return claim;
}

// What the first bytes of an inflated stream say the whole may be at most.
Claim claimOf(const std::vector<std::uint8_t>& head) {
    if (PngDecoder::isPng(head.data(), head.size())) {
        return pngClaim(head.data(), head.size());
    }
    if (PvrDecoder::isPvr(head.data(), head.size())) {
        return pvrClaim(head.data(), head.size());
    }
    return {};
}

// Inflates the first bytes only and reads their claim; a stream too damaged
// for that claims nothing (the full inflation then reports the damage).
Claim probe(const std::uint8_t* in, std::size_t inSize, int windowBits, std::size_t exactSize) {
    std::vector<std::uint8_t> head;
    std::string ignored;
    const std::size_t prefix = exactSize > 0 ? std::min(exactSize, kProbeSize) : kProbeSize;
    if (!inflateStream(in, inSize, windowBits, exactSize, prefix, prefix, prefix, head, ignored)) {
        return {};
    }
    return claimOf(head);
}

}  // namespace

bool CompressedData::isCcz(const std::uint8_t* data, std::size_t size) {
    // Tells only that the magic is there, not that the full 16-byte header is; readCczLength()
    // checks that separately.
    return data != nullptr && size >= 4 && std::memcmp(data, "CCZ!", 4) == 0;
}

bool CompressedData::isGzip(const std::uint8_t* data, std::size_t size) {
    return data != nullptr && size >= 2 && data[0] == 0x1f && data[1] == 0x8b;
}

bool CompressedData::readCczLength(const std::uint8_t* data, std::size_t size, std::size_t& length,
                                   std::string& error) {
    // Tested before the general magic check so that this variant gets its own message instead of
    // "no CCZ! header".
    if (data != nullptr && size >= 4 && std::memcmp(data, "CCZp", 4) == 0) {
        error = "encrypted CCZ is not supported";
        return false;
    }
    if (!isCcz(data, size)) {
        error = "no CCZ! header";
        return false;
    }
    // Must come before the reads below, which reach up to byte 15.
    if (size < CCZ_HEADER_SIZE) {
        error = "the CCZ header is cut short";
        return false;
    }
    const unsigned compression = (unsigned{data[4]} << 8) | data[5];
    if (compression != 0) {
        error = "CCZ compression type " + std::to_string(compression) + " is not zlib (0)";
        return false;
    }
    const std::size_t declared = readBigEndian32(data + 12);
    const std::size_t limit = plausibleLimit(size - CCZ_HEADER_SIZE);
    // Zero has to be refused here, because inflateStream() takes an exact size of 0 to mean that
    // the size is unknown. For a 116-byte input, 100 bytes are compressed data, so any declared
    // length above 104224 is refused too.
    if (declared == 0 || declared > limit) {
        error = "the CCZ header declares " + std::to_string(declared) + " bytes, which " +
                std::to_string(size - CCZ_HEADER_SIZE) + " compressed bytes cannot hold";
        return false;
    }
    length = declared;
    return true;
}

bool CompressedData::inflateCcz(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out,
                                std::string& error, std::size_t prefix) {
    std::size_t length = 0;
    if (!readCczLength(data, size, length, error)) {
        return false;
    }
    const std::uint8_t* stream = data + CCZ_HEADER_SIZE;
    const std::size_t streamSize = size - CCZ_HEADER_SIZE;
    if (prefix == 0) {
        // The whole is allocated at once, so the declared length must fit the picture first.
        const Claim claim = probe(stream, streamSize, MAX_WBITS, length);
        if (claim.limit > 0 && length > claim.limit) {
            error = "the CCZ header declares " + std::to_string(length) + " bytes, more than " + claim.what +
                    " can take (" + std::to_string(claim.limit) + ")";
            return false;
        }
    }
    return inflateStream(stream, streamSize, MAX_WBITS, length, length, length, prefix, out, error);
}

std::size_t CompressedData::gzipSizeHint(const std::uint8_t* data, std::size_t size) {
    // The smallest gzip file has a 10-byte header and an 8-byte trailer. The size sits in the last
    // four bytes, low byte first, so 00 00 01 00 means 65536.
    if (!isGzip(data, size) || size < 18) {
        return 0;
    }
    const std::uint8_t* p = data + size - 4;
    return std::size_t{p[0]} | (std::size_t{p[1]} << 8) | (std::size_t{p[2]} << 16) |
           (std::size_t{p[3]} << 24);
}

bool CompressedData::inflateGzip(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out,
                                 std::string& error, std::size_t prefix) {
    if (!isGzip(data, size)) {
        error = "no gzip header";
        return false;
    }
    // 16 + window bits: zlib reads the gzip wrapper and checks its CRC.
    constexpr int kGzipBits = 16 + MAX_WBITS;
    std::size_t limit = plausibleLimit(size);
    const std::size_t trailer = gzipSizeHint(data, size);
    if (prefix > 0) {
        return inflateStream(data, size, kGzipBits, 0, std::min(trailer, limit), limit, prefix, out, error);
    }
    std::string why;
    const Claim claim = probe(data, size, kGzipBits, 0);
    if (claim.limit > 0 && claim.limit < limit) {
        limit = claim.limit;
        why = "which is all " + claim.what + " can take";
    }
    // Content that claims nothing is held to the size the trailer declares
    // (the output must end there). A picture's claim is enough without it, so
    // a file with bytes after its trailer still loads as it always did.
    if (claim.limit == 0 && trailer > 0 && trailer < limit) {
        limit = trailer;
        why = "the size its gzip trailer declares";
    }
    return inflateStream(data, size, kGzipBits, 0, std::min(trailer, limit), limit, 0, out, error, why);
}

bool CompressedData::inflateZlib(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out,
                                 std::string& error, std::size_t limit) {
    if (data == nullptr || size < 2) {
        error = "no zlib stream";
        return false;
    }
    limit = std::min(limit, plausibleLimit(size));
    std::string why;
    const Claim claim = probe(data, size, MAX_WBITS, 0);
    if (claim.limit > 0 && claim.limit < limit) {
        limit = claim.limit;
        why = "which is all " + claim.what + " can take";
    }
    return inflateStream(data, size, MAX_WBITS, 0, size * 4, limit, 0, out, error, why);
}

}  // namespace engine
