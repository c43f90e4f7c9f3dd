/*
 * Encodes a canvas through libpng into a byte vector that appendBytes() grows as libpng hands over
 * data. encode() first looks at the alpha values to choose between three and four bytes a pixel,
 * then writes header, rows and end in that order. Failures inside libpng come back through setjmp
 * and yield an empty vector.
 */
#include "tools/PngWriter.h"

#include "tools/Canvas.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>

namespace {

// The io pointer is the vector that encode() gave to png_set_write_fn().
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Memory needs no flushing, but without a function here libpng would fall back on its own, which
// treats the io pointer as a FILE.
void flushNothing(png_structp) {}

}  // namespace

std::vector<std::uint8_t> PngWriter::encode(const Canvas& canvas, std::string& error) {
    std::vector<std::uint8_t> out;
    if (canvas.width() <= 0 || canvas.height() <= 0) {
        error = "a picture needs at least one pixel";
        return out;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        // Accepts null for a struct that was not created, so both failures can share this path.
        png_destroy_write_struct(&png, &info);
        error = "libpng could not start";
        return out;
    }
    // libpng reports failure by jumping here; nothing below owns anything
    // that a jump would leak besides the two structs.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "libpng failed to encode";
        return {};
    }
    const std::vector<std::uint8_t>& pixels = canvas.pixels();
    const std::uint8_t* in = pixels.data();
    const std::size_t count = pixels.size() / 4;
    bool opaque = true;
    // Stops at the first pixel that is not fully opaque.
    for (std::size_t i = 0; i < count && opaque; ++i) {
        opaque = in[i * 4 + 3] == 255;
    }
    std::vector<std::uint8_t> rgb;
    if (opaque) {
        rgb.resize(count * 3);
        std::uint8_t* out3 = rgb.data();
        for (std::size_t i = 0; i < count; ++i) {
            std::memcpy(out3 + i * 3, in + i * 4, 3);
        }
    }
    // Has to come before png_write_info(), which already produces output.
    png_set_write_fn(png, &out, appendBytes, flushNothing);
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_IHDR(png, info, static_cast<png_uint_32>(canvas.width()),
                 static_cast<png_uint_32>(canvas.height()), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::size_t stride = static_cast<std::size_t>(canvas.width()) * (opaque ? 3 : 4);
    const std::uint8_t* rows = opaque ? rgb.data() : pixels.data();
    for (int row = 0; row < canvas.height(); ++row) {
        png_write_row(png, const_cast<png_bytep>(rows + stride * static_cast<std::size_t>(row)));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}
