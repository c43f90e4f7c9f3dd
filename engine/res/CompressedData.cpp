/*
 * Recognises CCZ and gzip data and inflates those, or a bare zlib stream, into a byte vector with
 * zlib. Each public inflate method checks its wrapper, derives a ceiling for the output from the
 * input size, and hands over to inflateStream(), which does the decompression for all three. CCZ
 * declares its length up front, so the output must match it; gzip and bare zlib start from a guess
 * and grow. Failures come back as false with a text in the error argument.
 */
#include "engine/res/CompressedData.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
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
// otherwise the output may grow up to `limit`, starting at `sizeHint`.
// `prefix` > 0 stops once that many bytes are out.
bool inflateStream(const std::uint8_t* in, std::size_t inSize, int windowBits, std::size_t exactSize,
                   std::size_t sizeHint, std::size_t limit, std::size_t prefix,
                   std::vector<std::uint8_t>& out, std::string& error) {
    // zlib counts its input in a uInt, and the whole input is handed over in one go below, so a
    // larger size would be cut off by the cast.
    if (inSize > UINT_MAX) {
        error = "compressed data is too large";
        return false;
    }
    // The ceiling for the buffer. A CCZ of 65552 declared bytes read with a prefix of 64 gets a
    // target of 64, so only that much is allocated.
    std::size_t target = exactSize > 0 ? exactSize : limit;
    if (prefix > 0) {
        target = std::min(target, prefix);
    }
    // One byte beyond an honest hint lets the stream end without a regrowth.
    std::size_t initial =
        exactSize > 0 || prefix > 0 ? target : std::min(std::max<std::size_t>(sizeHint + 1, 4096), target);

    // Zeroed fields make zlib use its default allocator, and inflateInit2 needs them set before
    // the call.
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
        // A full buffer has three outcomes: grow towards the target, stop because the prefix is
        // complete, or check that the stream has nothing more to give.
        if (produced == out.size()) {
            if (out.size() < target) {
                // Doubling keeps the number of copies small, and the min keeps the last step from
                // passing the target.
                out.resize(std::min(target, out.size() * 2));
            } else if (prefix > 0) {
                ok = true;
                break;
            } else {
                // The buffer holds all that may come: the stream must end here.
                std::uint8_t extra = 0;
                // With exactly the expected bytes written, zlib may not have read the end marker
                // and checksum yet. A one-byte scratch buffer lets it go on: reaching the end with
                // the byte unused is success, while a written byte proves that the output is too
                // long.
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
                                    : "the data inflates to more than " + std::to_string(limit) + " bytes";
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
        // Set again on each round, because a resize may have moved the buffer.
        stream.next_out = out.data() + produced;
        stream.avail_out = static_cast<uInt>(std::min<std::size_t>(out.size() - produced, UINT_MAX));
        result = inflate(&stream, Z_NO_FLUSH);
        produced = static_cast<std::size_t>(stream.next_out - out.data());
        if (result == Z_STREAM_END) {
            // A stream that ends early is an error against a declared size, unless the requested
            // prefix is already out. With 1000 declared and a prefix of 64, an end at 64 passes
            // and an end at 40 fails. Without a declared size a short stream is accepted, so a
            // gzip prefix can come back shorter than asked.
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
        // Partial output is dropped so that a failed inflate does not pass for a short picture.
        out.clear();
        out.shrink_to_fit();
    }
    return ok;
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
    // The length is above zero here, so it acts as the exact size, and the hint and limit
    // arguments do not change the result.
    return inflateStream(data + CCZ_HEADER_SIZE, size - CCZ_HEADER_SIZE, MAX_WBITS, length, length, length,
                         prefix, out, error);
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
    const std::size_t limit = plausibleLimit(size);
    // The trailer is only a claim, so it sets the starting buffer and never the accepted size.
    // Clamping it stops a wild value from causing a huge allocation; a hint of 0 starts at 4096
    // bytes or the limit, if that is lower.
    const std::size_t hint = std::min(gzipSizeHint(data, size), limit);
    // 16 + window bits: zlib reads the gzip wrapper and checks its CRC.
    return inflateStream(data, size, 16 + MAX_WBITS, 0, hint, limit, prefix, out, error);
}

bool CompressedData::inflateZlib(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out,
                                 std::string& error, std::size_t limit) {
    if (data == nullptr || size < 2) {
        error = "no zlib stream";
        return false;
    }
    // The caller's limit can only lower the ceiling. For 10000 input bytes the buffer starts at
    // 40001, four times the input plus one, and can double up to the limit.
    limit = std::min(limit, plausibleLimit(size));
    return inflateStream(data, size, MAX_WBITS, 0, size * 4, limit, 0, out, error);
}

}  // namespace engine
