#pragma once
// PowerVR texture files (version 2 and version 3, uncompressed pixel formats)
// to RGBA8888 Images, or to the GL's own layout of their format for upload.
// Only the first surface of the first mipmap level is read; v3 metadata is
// skipped except for the vertical orientation.
// Compressed pixel formats (PVRTC, ETC) are refused: nothing can decode them
// on the CPU here. Unwrapping CCZ or gzip is CompressedData's job.
// Errors come back as text for the caller's one log line.

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

class Image;
struct TexturePixels;

enum class PvrPixelFormat { RGBA8888, BGRA8888, RGBA4444, RGBA5551, RGB565, RGB888, A8, I8, AI88 };

struct PvrHeader {
    int version = 0;  // 2 or 3
    int width = 0;
    int height = 0;
    PvrPixelFormat format = PvrPixelFormat::RGBA8888;
    // Rows are stored bottom-up (v2 flag 0x10000, v3 orientation metadata);
    // decoding turns them top-down.
    bool flippedVertically = false;
    // Offset of the first pixel: the header plus, for v3, its metadata.
    std::size_t dataOffset = 0;
    // Bytes of the first level.
    std::size_t levelSize = 0;
    // The colour is premultiplied already (v3 flag 0x02; v2 files have no
    // such flag and are straight).
    bool premultiplied = false;
};

class PvrDecoder {
public:
    static constexpr std::size_t HEADER_SIZE = 52;

    [[nodiscard]] static bool isPvr(const std::uint8_t* data, std::size_t size);
    // Reads the 52-byte header: version, size and pixel format (v3 metadata,
    // if any, lies beyond and is not needed for this).
    [[nodiscard]] static bool readHeader(const std::uint8_t* data, std::size_t size, PvrHeader& header,
                                         std::string& error);
    // Needs the whole file.
    [[nodiscard]] static bool decode(const std::uint8_t* data, std::size_t size, Image& out,
                                     std::string& error);
    // The first level in the GL's layout of the same format, rows top-down and
    // premultiplied: BGRA8888 becomes RGBA8888, I8 L8 and AI88 LA88; nothing
    // else changes size.
    [[nodiscard]] static bool decodeForUpload(const std::uint8_t* data, std::size_t size, TexturePixels& out,
                                              std::string& error);

    [[nodiscard]] static const char* formatName(PvrPixelFormat format);
    [[nodiscard]] static int bytesPerPixel(PvrPixelFormat format);
};

}  // namespace engine
