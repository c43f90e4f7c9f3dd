/*
 * Builds test inputs in memory and isolates tests from shared engine state. The builders return
 * byte vectors that can be nested: a PVR or PNG header goes into ccz, gzip, zlibCompress or
 * deflateBomb, and the result goes straight to a decoder or to disk through ScratchDir.
 * MissingCapture and ScratchDir undo their effect in their destructors, so they are meant to live
 * as locals of a test. The singletons have no such owner, and resetResources has to be called
 * between tests.
 */
#pragma once
// Shared by the resource and sprite tests: log capture, a scratch directory,
// and builders for small PNG, PVR and CCZ inputs whose every byte the test
// knows.

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/res/FileUtils.h"
#include "engine/res/MissingResources.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/TextureCache.h"
#include "tests/support/LogCapture.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace restest {

// Normalised, as FileUtils hands out paths: tests compare names with it.
inline std::string realAssets() {
    return std::filesystem::path(EPISODE_TESTDATA_DIR "/assets-real").lexically_normal().string();
}
inline std::string realSheets() { return realAssets() + "/sheets"; }
inline std::string realTextures() { return realAssets() + "/textures"; }

using testsupport::LogCapture;

// Collects reports of missing resources while it lives. The observer it installs only appends to
// reports and does not pass them on to the previous one.
struct MissingCapture {
    std::vector<std::pair<engine::MissingResources::Kind, std::string>> reports;
    engine::MissingResources::Observer previous;
    MissingCapture() {
        // The lambda keeps this, so the object must stay where it is, which is why copying is
        // deleted below.
        previous = engine::MissingResources::setObserver(
            [this](engine::MissingResources::Kind kind, const std::string& name) {
                reports.emplace_back(kind, name);
            });
    }
    // Puts back the observer that was there before. Nested captures must therefore end in the
    // reverse order of their creation, as locals do.
    ~MissingCapture() { engine::MissingResources::setObserver(std::move(previous)); }
    MissingCapture(const MissingCapture&) = delete;
    MissingCapture& operator=(const MissingCapture&) = delete;
};

// A fresh directory under the system's temporary directory, removed after.
class ScratchDir {
public:
    ScratchDir() {
        static int counter = 0;
        // The process id keeps parallel test programs apart and the counter keeps directories
        // within one program apart: the second one in process 1234 ends in 1234-2.
        path_ = std::filesystem::temp_directory_path() /
                ("episode-res-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        // Process ids are reused, so a run that died may have left a directory of this name
        // behind.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        // The overload with an error code is used because an exception leaving a destructor would
        // end the program.
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would delete the directory while the other object still used it.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    [[nodiscard]] std::string path() const { return path_.string(); }
    // Only joins the name and creates nothing, so it also serves for files that should be missing.
    // The name should be relative, since joining an absolute one would drop the scratch directory.
    [[nodiscard]] std::string file(const std::string& name) const { return (path_ / name).string(); }

    std::string write(const std::string& name, std::string_view content) const {
        std::filesystem::path target = path_ / name;
        // Lets a name contain folders, such as fonts/a.ttf, without the test creating them first.
        std::filesystem::create_directories(target.parent_path());
        // The stream is a temporary that closes at the end of the statement, so the content can be
        // read back as soon as the path is returned. An existing file is replaced.
        std::ofstream(target, std::ios::binary)
            .write(content.data(), static_cast<std::streamsize>(content.size()));
        return target.string();
    }
    std::string write(const std::string& name, const std::vector<std::uint8_t>& content) const {
        // The view carries its own length, so zero bytes in the content are written like any
        // others.
        return write(name, std::string_view(reinterpret_cast<const char*>(content.data()), content.size()));
    }

private:
    std::filesystem::path path_;
};

inline std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, the same as an empty file.
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Puts the shared singletons back as a fresh process has them.
inline void resetResources() {
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    // Clears the pool between the two caches, so that objects it still holds are let go before the
    // textures are removed.
    engine::AutoreleasePool::current().clear();
    engine::TextureCache::getInstance()->removeAllTextures();
    // Setting the paths also makes FileUtils forget the names it has found, even though the list
    // is empty.
    engine::FileUtils::getInstance()->setSearchPaths({});
    engine::FileUtils::getInstance()->setDefaultResourceRootPath("");
}

// --- PNG -----------------------------------------------------------------

struct PngFixture {
    // The defaults describe a 1x1 RGBA picture with 8 bits a channel. The rows still have to be
    // supplied.
    int width = 1;
    int height = 1;
    int colorType = PNG_COLOR_TYPE_RGBA;
    int bitDepth = 8;
    bool interlaced = false;
    // Needs height entries, without the filter byte that libpng adds itself. A row must be as long
    // as the format demands: 3 RGBA pixels at 8 bits take 12 bytes, 10 pixels at 1 bit take 2.
    std::vector<std::vector<std::uint8_t>> rows;  // packed as PNG stores them
    std::vector<png_color> palette;
    // May be shorter than the palette; PNG treats the remaining entries as opaque.
    std::vector<std::uint8_t> paletteAlpha;  // tRNS for palette images
    // A separate flag, because an all-zero key is a valid one and means black.
    bool hasColorKey = false;
    png_color_16 colorKey{};  // tRNS for grey and RGB images
};

// The first name of PngFixture; AnimationTest.cpp still uses it.

inline void appendToVector(png_structp png, png_bytep data, png_size_t length) {
    // Recovers the vector that encodePng handed to png_set_write_fn. libpng calls this repeatedly
    // with consecutive pieces, so appending them gives the file.
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

inline std::vector<std::uint8_t> encodePng(const PngFixture& fixture) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendToVector, nullptr);
    // Size and colour type are set before the palette and transparency, whose meaning depends on
    // them.
    png_set_IHDR(png, info, static_cast<png_uint_32>(fixture.width), static_cast<png_uint_32>(fixture.height),
                 fixture.bitDepth, fixture.colorType,
                 fixture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!fixture.palette.empty()) {
        png_set_PLTE(png, info, fixture.palette.data(), static_cast<int>(fixture.palette.size()));
    }
    if (!fixture.paletteAlpha.empty()) {
        png_set_tRNS(png, info, fixture.paletteAlpha.data(), static_cast<int>(fixture.paletteAlpha.size()),
                     nullptr);
    }
    if (fixture.hasColorKey) {
        // Copied because png_set_tRNS takes a pointer to a key that is not const, while the
        // fixture is const.
        png_color_16 key = fixture.colorKey;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    std::vector<png_bytep> rows;
    for (const auto& row : fixture.rows) {
        // libpng wants non-const row pointers but only reads them when writing. They point into
        // the fixture, so no pixels are copied.
        rows.push_back(const_cast<png_bytep>(row.data()));
    }
    // Hands over the pointer array without copying it, so rows must live until png_write_png has
    // returned.
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// --- PVR -------------------------------------------------------------------

inline void putLE32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    // Overwrites four bytes that must already exist, lowest first: 0x03525650 is stored as 50 56
    // 52 03, the letters PVR and a 3.
    for (int i = 0; i < 4; ++i) {
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// Builds a 52-byte header followed by the pixels, so 16x8 at 4 bytes a pixel gives 52 + 512 = 564
// bytes. The sizes are not checked against the pixels, which lets a test claim something false.
inline std::vector<std::uint8_t> pvrV2(std::uint32_t width, std::uint32_t height, std::uint32_t flags,
                                       const std::vector<std::uint8_t>& pixels) {
    // Sized once up front: growing the header with insert trips a false
    // -Warray-bounds in optimised builds.
    std::vector<std::uint8_t> out(52 + pixels.size(), 0);
    putLE32(out, 0, 52);
    // The format stores height before width, the opposite of this function's parameters.
    putLE32(out, 4, height);
    putLE32(out, 8, width);
    putLE32(out, 12, 0);
    putLE32(out, 16, flags);
    putLE32(out, 20, static_cast<std::uint32_t>(pixels.size()));
    // Copies the four letters without the terminating zero. Header fields not set here stay zero
    // from the constructor.
    std::memcpy(out.data() + 44, "PVR!", 4);
    putLE32(out, 48, 1);
    std::copy(pixels.begin(), pixels.end(), out.begin() + 52);
    return out;
}

// `format` is the 8 bytes of the v3 pixel format: channel letters, then bits.
inline std::vector<std::uint8_t> pvrV3(std::uint32_t width, std::uint32_t height,
                                       const std::uint8_t (&format)[8],
                                       const std::vector<std::uint8_t>& pixels,
                                       const std::vector<std::uint8_t>& metadata = {}) {
    std::vector<std::uint8_t> out(52 + metadata.size() + pixels.size(), 0);
    putLE32(out, 0, 0x03525650);
    std::memcpy(out.data() + 8, format, 8);
    // Height comes before width here too, though at other offsets than in version 2.
    putLE32(out, 24, height);
    putLE32(out, 28, width);
    // Depth, surfaces, faces and mip levels are all one: a single flat picture.
    putLE32(out, 32, 1);
    putLE32(out, 36, 1);
    putLE32(out, 40, 1);
    putLE32(out, 44, 1);
    // A reader needs this size to find the pixels, which follow the metadata: with 16 bytes of it
    // they start at 52 + 16 = 68.
    putLE32(out, 48, static_cast<std::uint32_t>(metadata.size()));
    std::copy(metadata.begin(), metadata.end(), out.begin() + 52);
    std::copy(pixels.begin(), pixels.end(), out.begin() + 52 + static_cast<std::ptrdiff_t>(metadata.size()));
    return out;
}

// One v3 metadata block: FourCC "PVR\3", key, size, data.
inline std::vector<std::uint8_t> pvrV3Metadata(std::uint32_t key, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> out(12, 0);
    std::memcpy(out.data(), "PVR\x03", 4);
    putLE32(out, 4, key);
    // Counts the data alone, without the 12 bytes before it, so 4 bytes of data make a block of
    // 16. Blocks can be joined to form the metadata for pvrV3.
    putLE32(out, 8, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

inline std::vector<std::uint8_t> zlibCompress(const std::vector<std::uint8_t>& data) {
    // Worst-case room goes in, and compress2 changes size to the length it really wrote, which the
    // resize then uses.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::vector<std::uint8_t> out(size);
    compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 9);
    out.resize(size);
    return out;
}

// A CCZ file; `declaredLength` may lie.
inline std::vector<std::uint8_t> ccz(const std::vector<std::uint8_t>& inner, std::uint32_t declaredLength,
                                     std::uint16_t compression = 0) {
    // A 16-byte header with its numbers highest byte first: a declared length of 564 is stored as
    // 00 00 02 34. The body is zlib data whatever compression says, so another value there gives a
    // header that does not match its content.
    std::vector<std::uint8_t> out = {'C',
                                     'C',
                                     'Z',
                                     '!',
                                     static_cast<std::uint8_t>(compression >> 8),
                                     static_cast<std::uint8_t>(compression),
                                     0,
                                     1,
                                     0,
                                     0,
                                     0,
                                     0,
                                     static_cast<std::uint8_t>(declaredLength >> 24),
                                     static_cast<std::uint8_t>(declaredLength >> 16),
                                     static_cast<std::uint8_t>(declaredLength >> 8),
                                     static_cast<std::uint8_t>(declaredLength)};
    std::vector<std::uint8_t> body = zlibCompress(inner);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}
inline std::vector<std::uint8_t> ccz(const std::vector<std::uint8_t>& inner) {
    // The honest form, which declares the true length.
    return ccz(inner, static_cast<std::uint32_t>(inner.size()));
}

inline std::vector<std::uint8_t> gzip(const std::vector<std::uint8_t>& data) {
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer in place of its own.
    deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // Sized for the worst case, so the single deflate call with Z_FINISH can write the whole
    // stream. The bound is asked for after the init because it depends on the stream's settings.
    std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(data.size())) + 32);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// A deflate bomb: `header` (a picture header claiming a small picture)
// followed by `zeros` zero bytes, far more than such a picture holds, in a
// gzip or zlib wrapper. Deflated a block at a time, so building it never
// holds what it inflates to.
inline std::vector<std::uint8_t> deflateBomb(const std::vector<std::uint8_t>& header, std::size_t zeros,
                                             bool gzipWrapper) {
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, gzipWrapper ? 16 + MAX_WBITS : MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> block(1 << 16);
    auto pump = [&](const std::uint8_t* data, std::size_t size, int flush) {
        stream.next_in = const_cast<Bytef*>(data);
        stream.avail_in = static_cast<uInt>(size);
        // Repeats while the output block comes back full, since zlib may then hold more. If it was
        // full by chance, the extra round adds nothing and ends the loop.
        do {
            stream.next_out = block.data();
            stream.avail_out = static_cast<uInt>(block.size());
            deflate(&stream, flush);
            // deflate leaves next_out just past the last byte it wrote, so this takes only the
            // filled part of the block.
            out.insert(out.end(), block.data(), stream.next_out);
        } while (stream.avail_out == 0);
    };
    // With no zeros to follow, the header is also the end of the stream and must finish it.
    pump(header.data(), header.size(), zeros == 0 ? Z_FINISH : Z_NO_FLUSH);
    // One megabyte of zeros, fed in again and again: 128 MB takes 128 rounds.
    const std::vector<std::uint8_t> nothing(1 << 20, 0);
    for (std::size_t left = zeros; left > 0;) {
        const std::size_t now = std::min(left, nothing.size());
        left -= now;
        // left has already been reduced, so zero marks the last piece, and only that one finishes
        // the stream and writes the trailer.
        pump(nothing.data(), now, left == 0 ? Z_FINISH : Z_NO_FLUSH);
    }
    deflateEnd(&stream);
    return out;
}

// The first 33 bytes of an 8-bit RGBA PNG of the given size: signature and
// header chunk, all a bomb needs to claim a picture.
inline std::vector<std::uint8_t> pngHeader(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                     0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    auto put32 = [&png](std::uint32_t value) {
        // PNG numbers go highest byte first: 64 becomes 00 00 00 40.
        for (int shift = 24; shift >= 0; shift -= 8) {
            png.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    };
    put32(width);
    put32(height);
    // Bit depth 8 and colour type 6, which is RGBA, then the default compression and filter
    // methods and no interlacing.
    png.insert(png.end(), {8, 6, 0, 0, 0});
    // The checksum covers the chunk's type and data but not its length, so it starts at byte 12
    // and spans 4 + 13 = 17 bytes.
    put32(static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17)));
    return png;
}

// The most memory this process has held so far.
inline std::size_t peakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in kilobytes. It is a high-water mark that does not fall when memory
    // is freed, so callers compare two readings.
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
}

}  // namespace restest
