#pragma once
// Bounded random reads from a byte buffer or a file, for the header readers
// of clips and sounds: they look at a few bytes here and there and must never
// read a whole (possibly large or damaged) file to find them.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

class ByteSource {
public:
    // Reads from `data`, which must outlive the source.
    ByteSource(const std::uint8_t* data, std::size_t size);
    ByteSource(const std::uint8_t*&&, std::size_t) = delete;
    // Opens `path` for reading; `isOpen()` tells whether that worked.
    explicit ByteSource(const std::string& path);
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;
    ~ByteSource();

    [[nodiscard]] bool isOpen() const { return !failed_; }
    [[nodiscard]] std::uint64_t size() const { return size_; }
    // Exactly `count` bytes at `offset` into `out`; false when they are not
    // all there.
    [[nodiscard]] bool read(std::uint64_t offset, void* out, std::size_t count) const;

    [[nodiscard]] static std::uint32_t bigEndian32(const std::uint8_t* bytes);
    [[nodiscard]] static std::uint64_t bigEndian64(const std::uint8_t* bytes);
    [[nodiscard]] static std::uint32_t littleEndian32(const std::uint8_t* bytes);
    [[nodiscard]] static std::uint16_t littleEndian16(const std::uint8_t* bytes);

private:
    const std::uint8_t* data_ = nullptr;
    std::FILE* file_ = nullptr;
    std::uint64_t size_ = 0;
    bool failed_ = false;
};
