/*
 * Serves bounds-checked reads at any offset from a memory block or a file, and assembles integers
 * from bytes in a stated order. The constructors settle the size or set failed_, which read checks
 * first. Memory is borrowed and must outlive the object; the file is closed by the destructor.
 */
#include "hosts/sim/ByteSource.h"

#include <cstring>
#include <filesystem>
#include <system_error>

ByteSource::ByteSource(const std::uint8_t* data, std::size_t size)
    : data_(data), size_(data != nullptr ? size : 0) {}

ByteSource::ByteSource(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t length = std::filesystem::file_size(path, ec);
    if (ec) {
        failed_ = true;
        return;
    }
    file_ = std::fopen(path.c_str(), "rb");
    if (file_ == nullptr) {
        failed_ = true;
        return;
    }
    // Measured once, so bytes appended later stay out of reach.
    size_ = length;
}

ByteSource::~ByteSource() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

bool ByteSource::read(std::uint64_t offset, void* out, std::size_t count) const {
    // Subtracting avoids the overflow that offset + count could cause. With size 10 and offset 8,
    // a count of 3 exceeds the remaining 2 and fails.
    if (failed_ || offset > size_ || count > size_ - offset) {
        return false;
    }
    if (count == 0) {
        return true;
    }
    if (data_ != nullptr) {
        std::memcpy(out, data_ + offset, count);
        return true;
    }
    if (file_ == nullptr || offset > static_cast<std::uint64_t>(INT64_MAX) ||
        fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) {
        return false;
    }
    return std::fread(out, 1, count, file_) == count;
}

std::uint32_t ByteSource::bigEndian32(const std::uint8_t* b) {
    return (static_cast<std::uint32_t>(b[0]) << 24) | (static_cast<std::uint32_t>(b[1]) << 16) |
           (static_cast<std::uint32_t>(b[2]) << 8) | static_cast<std::uint32_t>(b[3]);
}

std::uint64_t ByteSource::bigEndian64(const std::uint8_t* b) {
    return (static_cast<std::uint64_t>(bigEndian32(b)) << 32) | bigEndian32(b + 4);
}

std::uint32_t ByteSource::littleEndian32(const std::uint8_t* b) {
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

std::uint16_t ByteSource::littleEndian16(const std::uint8_t* b) {
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}
