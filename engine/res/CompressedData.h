#pragma once
// Unwraps the two containers that textures arrive in: CCZ (a 16-byte "CCZ!"
// header with big-endian fields, then a zlib stream) and gzip. Sizes are
// checked before anything is allocated: a declared length above the largest
// texture we accept, or above what the input could inflate to, is refused,
// and the inflated size must match the declared one exactly. A whole stream
// is inflated no further than its content claims to need: the picture inside
// (a PNG or PVR header, read from the first bytes) caps it, and content that
// claims nothing is held to its gzip trailer's size, so a small file cannot
// inflate to MAX_INFLATED_SIZE.
// Errors come back as text for the caller's one log line. Does not compress.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class CompressedData {
public:
    static constexpr std::size_t CCZ_HEADER_SIZE = 16;
    // The largest texture (8192 x 8192 RGBA8888) plus room for its header.
    static constexpr std::size_t MAX_INFLATED_SIZE = std::size_t{8192} * 8192 * 4 + 64 * 1024;

    [[nodiscard]] static bool isCcz(const std::uint8_t* data, std::size_t size);
    [[nodiscard]] static bool isGzip(const std::uint8_t* data, std::size_t size);

    // The length that a CCZ header declares, after checking the header; false
    // with `error` for a wrong magic, an unknown compression type or a length
    // that cannot be true.
    [[nodiscard]] static bool readCczLength(const std::uint8_t* data, std::size_t size, std::size_t& length,
                                            std::string& error);

    // What a gzip trailer says the inflated size is (modulo 2^32, as gzip
    // stores it); 0 when the input is too short to have a trailer.
    [[nodiscard]] static std::size_t gzipSizeHint(const std::uint8_t* data, std::size_t size);

    // Inflates the whole stream into `out`. With `prefix` > 0 only the first
    // `prefix` bytes are produced (enough to read a header without paying for
    // the pixels); the rest of the stream is not checked then.
    [[nodiscard]] static bool inflateCcz(const std::uint8_t* data, std::size_t size,
                                         std::vector<std::uint8_t>& out, std::string& error,
                                         std::size_t prefix = 0);
    [[nodiscard]] static bool inflateGzip(const std::uint8_t* data, std::size_t size,
                                          std::vector<std::uint8_t>& out, std::string& error,
                                          std::size_t prefix = 0);
    // A bare zlib stream of unknown inflated size (embedded pictures), which
    // may grow up to `limit` bytes.
    [[nodiscard]] static bool inflateZlib(const std::uint8_t* data, std::size_t size,
                                          std::vector<std::uint8_t>& out, std::string& error,
                                          std::size_t limit);
};

}  // namespace engine
