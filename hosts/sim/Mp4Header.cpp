/*
 * Finds out how long a clip plays by hopping from box header to box header. findBox runs twice:
 * over the whole source for the movie box, then over the payload range it returned for the movie
 * header, whose version decides where the fields lie. The overloads for memory and files just
 * build a ByteSource and pass it to the main read. A failure gives nullopt with the reason in
 * `error`; success leaves `error` untouched, so callers must go by the returned value.
 */
#include "hosts/sim/Mp4Header.h"

#include "hosts/sim/ByteSource.h"

#include <array>
#include <cstring>

namespace {

// A file with more boxes than this at one level is not a clip.
constexpr int MAX_BOXES = 4096;

// Byte offsets within the source; `end` is one past the last byte.
struct Range {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
};

// Makes a damaged type fit for a log line: bytes outside 0x20 to 0x7e become '?', whether char is
// signed or not.
std::string typeText(const std::uint8_t* type) {
    std::string text;
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>(type[i]);
        text.push_back(c >= 0x20 && c < 0x7f ? c : '?');
    }
    return text;
}

// The payload of the first box of `wanted` type between begin and end.
std::optional<Range> findBox(const ByteSource& source, Range within, const char* wanted, std::string& error) {
    std::uint64_t pos = within.begin;
    for (int count = 0; count < MAX_BOXES; ++count) {
        // The order matters: the offsets are unsigned, so the subtraction would wrap if `pos` were
        // past the end.
        if (pos >= within.end || within.end - pos < 8) {
            error = std::string("no '") + wanted + "' box";
            return std::nullopt;
        }
        std::array<std::uint8_t, 16> header{};
        if (!source.read(pos, header.data(), 8)) {
            error = "cannot read a box header at byte " + std::to_string(pos);
            return std::nullopt;
        }
        std::uint64_t size = ByteSource::bigEndian32(header.data());
        std::uint64_t headerSize = 8;
        // A size of 1 means that the real size follows the type as a 64-bit number, making the
        // header 16 bytes long.
        if (size == 1) {
            if (!source.read(pos + 8, header.data() + 8, 8)) {
                error = "cannot read the 64-bit size of the box at byte " + std::to_string(pos);
                return std::nullopt;
            }
            size = ByteSource::bigEndian64(header.data() + 8);
            headerSize = 16;
        } else if (size == 0) {
            // The last box runs to the end of its parent.
            size = within.end - pos;
        }
        // Ensures that each step moves on by at least a header and stays inside the parent.
        // Comparing with the bytes left, not with pos + size, keeps a huge 64-bit size from
        // overflowing the sum.
        if (size < headerSize || size > within.end - pos) {
            error = "box '" + typeText(header.data() + 4) + "' at byte " + std::to_string(pos) + " claims " +
                    std::to_string(size) + " bytes, which do not fit";
            return std::nullopt;
        }
        if (std::memcmp(header.data() + 4, wanted, 4) == 0) {
            return Range{pos + headerSize, pos + size};
        }
        pos += size;
    }
    error = std::string("gave up looking for '") + wanted + "' after " + std::to_string(MAX_BOXES) + " boxes";
    return std::nullopt;
}

}  // namespace

std::optional<Mp4Header::Movie> Mp4Header::read(const ByteSource& source, std::string& error) {
    if (!source.isOpen()) {
        error = "cannot open the file";
        return std::nullopt;
    }
    std::optional<Range> moov = findBox(source, Range{0, source.size()}, "moov", error);
    if (!moov) {
        return std::nullopt;
    }
    std::optional<Range> mvhd = findBox(source, *moov, "mvhd", error);
    if (!mvhd) {
        return std::nullopt;
    }
    // Version 1: version/flags, 64-bit creation and modification times, the
    // timescale, a 64-bit duration; version 0 has 32-bit times and duration.
    std::array<std::uint8_t, 32> box{};
    const std::uint64_t available = mvhd->end - mvhd->begin;
    // The version has to be read on its own first, as it decides how many more bytes are needed.
    if (available < 4 || !source.read(mvhd->begin, box.data(), 4)) {
        error = "the movie header is cut short";
        return std::nullopt;
    }
    Movie movie;
    movie.version = box[0];
    // Up to the end of the duration: 4 + 8 + 8 + 4 + 8 = 32 bytes for version 1, and five 4-byte
    // fields for version 0. `box` has room for the larger.
    const std::size_t needed = movie.version == 1 ? 32 : 20;
    if (movie.version > 1) {
        error = "movie header version " + std::to_string(movie.version) + " is not known";
        return std::nullopt;
    }
    if (available < needed || !source.read(mvhd->begin, box.data(), needed)) {
        error = "the movie header is cut short";
        return std::nullopt;
    }
    bool unknownLength = false;
    if (movie.version == 1) {
        movie.timescale = ByteSource::bigEndian32(box.data() + 20);
        movie.duration = ByteSource::bigEndian64(box.data() + 24);
        // All ones means an unknown length. It is tested per version because 0xffffffff is an
        // ordinary duration in a 64-bit field.
        unknownLength = movie.duration == UINT64_MAX;
    } else {
        movie.timescale = ByteSource::bigEndian32(box.data() + 12);
        movie.duration = ByteSource::bigEndian32(box.data() + 16);
        unknownLength = movie.duration == UINT32_MAX;
    }
    // Refused because Movie::seconds() divides by it.
    if (movie.timescale == 0) {
        error = "the movie header's timescale is 0";
        return std::nullopt;
    }
    if (unknownLength) {
        error = "the movie header gives no length";
        return std::nullopt;
    }
    return movie;
}

std::optional<Mp4Header::Movie> Mp4Header::read(const std::uint8_t* data, std::size_t size,
                                                std::string& error) {
    // The source borrows `data` just for this call; the returned Movie holds nothing but numbers.
    ByteSource source(data, size);
    return read(source, error);
}

std::optional<Mp4Header::Movie> Mp4Header::readFile(const std::string& path, std::string& error) {
    // A failed open is not checked here: read() asks isOpen() and reports it.
    ByteSource source(path);
    return read(source, error);
}
