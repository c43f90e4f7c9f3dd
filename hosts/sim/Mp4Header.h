#pragma once
// A clip's length from its own MP4 header: the movie header box ("mvhd",
// versions 0 and 1) inside the movie box ("moov"), found by walking the
// top-level boxes and then the movie box's children. Only box headers and
// the movie header are read, so a large clip costs a few small reads; a
// damaged file gives an error text for the caller's log line, never a crash.
// It does not look at tracks, edit lists or fragments.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class ByteSource;

class Mp4Header {
public:
    struct Movie {
        std::uint32_t timescale = 0;
        std::uint64_t duration = 0;
        int version = 0;

        [[nodiscard]] double seconds() const {
            return static_cast<double>(duration) / static_cast<double>(timescale);
        }
    };

    [[nodiscard]] static std::optional<Movie> read(const ByteSource& source, std::string& error);
    [[nodiscard]] static std::optional<Movie> read(const std::uint8_t* data, std::size_t size,
                                                   std::string& error);
    [[nodiscard]] static std::optional<Movie> readFile(const std::string& path, std::string& error);
};
