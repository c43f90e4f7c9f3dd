/*
 * Decodes PNG bytes held in memory by driving libpng through one routine, runPng, which serves
 * size queries, RGBA images and upload pixels alike. The public methods check the signature, fill
 * a PngJob and hand it over; the job carries the input position, the destination and the error
 * text through libpng's C callbacks. An error inside libpng jumps back into runPng, which frees
 * the libpng state and reports failure. Results are built in local objects and moved to the caller
 * only on success, so a failed decode leaves the caller's output as it was.
 */
#include "engine/res/PngDecoder.h"

#include "engine/res/Image.h"
#include "engine/res/TexturePixels.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace engine {

namespace {

// Everything the libpng run touches lives here, owned by the caller, so that
// a longjmp out of libpng skips no C++ destructor.
struct PngJob {
    // Borrowed from the caller, and must stay valid until runPng returns.
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    // Bytes already handed to libpng; never more than `size`.
    std::size_t position = 0;
    bool headerOnly = false;
    int width = 0;
    int height = 0;
    Image* image = nullptr;
    // Set instead of `image`: keep the colour type's own channels.
    TexturePixels* pixels = nullptr;
    // Row pointers for png_read_image; null in a header-only job, which returns before using them.
    std::vector<png_bytep>* rows = nullptr;
    char error[256] = {};
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    // Compared by subtraction, which cannot wrap because position never passes size; position +
    // length could.
    if (length > job->size - job->position) {
        png_error(png, "the file ends early");
    }
    std::memcpy(out, job->data + job->position, length);
    job->position += length;
}

// libpng requires that its error handler not return, so the text is stored first and control then
// jumps to the setjmp in runPng. Messages longer than the buffer are cut to 255 characters.
[[noreturn]] void onError(png_structp png, png_const_charp message) {
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    std::snprintf(job->error, sizeof job->error, "%s", message != nullptr ? message : "libpng error");
    png_longjmp(png, 1);
}

// Warnings (unknown chunks, odd colour profiles) do not stop a decode and
// would only add noise to the log.
void onWarning(png_structp, png_const_charp) {}

// The order of calls matters: header, then conversions, then png_read_update_info, and only then
// the buffer and the rows. Each way out after png has been created destroys it.
bool runPng(PngJob* job) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job, onError, onWarning);
    if (png == nullptr) {
        std::snprintf(job->error, sizeof job->error, "libpng could not start");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(job->error, sizeof job->error, "libpng could not start");
        return false;
    }
    // Returns 0 when first called and 1 when onError jumps back. png and info get their values
    // before this point, so they are still defined after the jump.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, job, readFromMemory);
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    // Checked before any pixel memory is asked for, and while the sides are still unsigned, so the
    // casts to int below cannot overflow.
    if (width == 0 || height == 0 || width > static_cast<png_uint_32>(Image::MAX_SIDE) ||
        height > static_cast<png_uint_32>(Image::MAX_SIDE)) {
        std::snprintf(job->error, sizeof job->error, "%ux%u pixels is outside 1..%d on a side",
                      static_cast<unsigned>(width), static_cast<unsigned>(height), Image::MAX_SIDE);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    job->width = static_cast<int>(width);
    job->height = static_cast<int>(height);
    if (job->headerOnly) {
        png_destroy_read_struct(&png, &info, nullptr);
        return true;
    }

    // Every colour type ends as 8-bit RGBA, or as 8-bit channels of its own.
    const bool hasTransparencyChunk = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // Palettes become RGB, grey below 8 bits becomes 8-bit, and a tRNS chunk becomes an alpha
    // channel.
    png_set_expand(png);
    if (bitDepth == 16) {
        png_set_scale_16(png);
    }
    const bool keepChannels = job->pixels != nullptr;
    if (!keepChannels && (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)) {
        png_set_gray_to_rgb(png);
    }
    // Adds an opaque fourth byte where neither the colour type nor a tRNS chunk supplies alpha.
    // With a tRNS chunk the expansion above has already made one.
    if (!keepChannels && (colorType & PNG_COLOR_MASK_ALPHA) == 0 && !hasTransparencyChunk) {
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    // From here on the channel count and row size describe the converted rows, not the stored
    // ones.
    png_read_update_info(png, info);
    const int channels = keepChannels ? png_get_channels(png, info) : Image::BYTES_PER_PIXEL;
    // The buffer is sized from these numbers, so a longer row would be written past its end. An
    // RGB row 100 pixels wide must be exactly 300 bytes.
    if (channels < 1 || channels > 4 ||
        png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * static_cast<png_size_t>(channels)) {
        std::snprintf(job->error, sizeof job->error,
                      "unexpected row layout after conversion to 8-bit channels");
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }

    std::uint8_t* target = nullptr;
    if (keepChannels) {
        static constexpr TexturePixels::Format kByChannels[] = {
            TexturePixels::Format::L8, TexturePixels::Format::LA88, TexturePixels::Format::RGB888,
            TexturePixels::Format::RGBA8888};
        job->pixels->format = kByChannels[channels - 1];
        job->pixels->width = job->width;
        job->pixels->height = job->height;
        job->pixels->bytes.assign(
            static_cast<std::size_t>(width) * height * static_cast<std::size_t>(channels), 0);
        target = job->pixels->bytes.data();
    } else {
        *job->image = Image(job->width, job->height);
        target = job->image->getMutableData();
    }
    // The pixel buffer has its final size by now, so the pointers into it stay valid while libpng
    // writes.
    job->rows->resize(height);
    const std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    for (png_uint_32 y = 0; y < height; ++y) {
        (*job->rows)[y] = target + y * stride;
    }
    png_read_image(png, job->rows->data());
    // Reads the chunks after the pixels up to the end marker, so a file cut off there fails too.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

bool PngDecoder::isPng(const std::uint8_t* data, std::size_t size) {
    // The length is tested first because png_sig_cmp reads 8 bytes.
    return data != nullptr && size >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

bool PngDecoder::readSize(const std::uint8_t* data, std::size_t size, int& width, int& height,
                          std::string& error) {
    if (!isPng(data, size)) {
        error = "no PNG signature";
        return false;
    }
    PngJob job;
    job.data = data;
    job.size = size;
    job.headerOnly = true;
    if (!runPng(&job)) {
        error = job.error;
        return false;
    }
    width = job.width;
    height = job.height;
    return true;
}

namespace {

// Decodes into whichever of `image` and `pixels` is given.
bool decodeInto(const std::uint8_t* data, std::size_t size, Image* image, TexturePixels* pixels,
                std::string& error) {
    if (!PngDecoder::isPng(data, size)) {
        error = "no PNG signature";
        return false;
    }
    std::vector<png_bytep> rows;
    PngJob job;
    job.data = data;
    job.size = size;
    job.image = image;
    job.pixels = pixels;
    job.rows = &rows;
    if (!runPng(&job)) {
        error = job.error;
        return false;
    }
    return true;
}

}  // namespace

bool PngDecoder::decode(const std::uint8_t* data, std::size_t size, Image& out, std::string& error) {
    Image image;
    if (!decodeInto(data, size, &image, nullptr, error)) {
        return false;
    }
    out = std::move(image);
    return true;
}

bool PngDecoder::decodeForUpload(const std::uint8_t* data, std::size_t size, TexturePixels& out,
                                 std::string& error) {
    TexturePixels pixels;
    if (!decodeInto(data, size, nullptr, &pixels, error)) {
        return false;
    }
    // Done only here; decode() hands out straight alpha.
    pixels.premultiply();
    out = std::move(pixels);
    return true;
}

}  // namespace engine
