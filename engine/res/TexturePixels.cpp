/*
 * Describes the pixel formats and converts pixel buffers in place into the form the renderer
 * uploads. Both fromImage overloads fill an RGBA8888 buffer from an Image and run premultiply on
 * it once. The size of a pixel comes from bytesPerPixel, on which the size, premultiply, opacity
 * and flip code all rely. premultiply and isOpaque work on the whole pixels that are both stored
 * and covered by width and height, so a short buffer is handled as far as it goes, while
 * flipVertically leaves one untouched.
 */
#include "engine/res/TexturePixels.h"

#include <algorithm>

namespace engine {

namespace {

// Adding 127 before the division rounds to the nearest value instead of down: 255 at alpha 128
// gives (32640 + 127) / 255 = 128. Alpha 255 returns the value unchanged and alpha 0 gives 0.
std::uint8_t scale8(unsigned value, unsigned alpha) {
    return static_cast<std::uint8_t>((value * alpha + 127) / 255);
}

}  // namespace

int TexturePixels::bytesPerPixel(Format format) {
    switch (format) {
        case Format::RGBA8888:
            return 4;
        case Format::RGB888:
            return 3;
        case Format::RGBA4444:
        case Format::RGBA5551:
        case Format::RGB565:
        case Format::LA88:
            return 2;
        case Format::A8:
        case Format::L8:
            return 1;
    }
    // Reached only by a value outside the enum. The result must never be 0, since premultiply and
    // isOpaque divide by it.
    return 4;
}

const char* TexturePixels::formatName(Format format) {
    switch (format) {
        case Format::RGBA8888:
            return "RGBA8888";
        case Format::RGB888:
            return "RGB888";
        case Format::RGBA4444:
            return "RGBA4444";
        case Format::RGBA5551:
            return "RGBA5551";
        case Format::RGB565:
            return "RGB565";
        case Format::A8:
            return "A8";
        case Format::L8:
            return "L8";
        case Format::LA88:
            return "LA88";
    }
    return "?";
}

bool TexturePixels::hasAlpha(Format format) {
    return format == Format::RGBA8888 || format == Format::RGBA4444 || format == Format::RGBA5551 ||
           format == Format::A8 || format == Format::LA88;
}

std::size_t TexturePixels::byteSize() const {
    // Each factor is widened first, so the product is not computed in int. The result follows from
    // the dimensions and may differ from bytes.size().
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
           static_cast<std::size_t>(bytesPerPixel(format));
}

// Must run only once per buffer: a second pass would multiply the colours by alpha again and
// darken every partly transparent pixel.
void TexturePixels::premultiply() {
    std::uint8_t* p = bytes.data();
    // The smaller of the pixels stored and the pixels declared: 10 bytes of RGBA8888 for a 4 x 1
    // picture give min(2, 4) = 2, and the odd 2 bytes stay as they are.
    const std::size_t count = std::min(bytes.size() / static_cast<std::size_t>(bytesPerPixel(format)),
                                       static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    switch (format) {
        case Format::RGBA8888:
            for (std::size_t i = 0; i < count; ++i, p += 4) {
                if (p[3] == 255) {
                    continue;  // most pixels of a picture, and all of a clip's: already what they would
                               // become
                }
                p[0] = scale8(p[0], p[3]);
                p[1] = scale8(p[1], p[3]);
                p[2] = scale8(p[2], p[3]);
            }
            break;
        case Format::LA88:
            for (std::size_t i = 0; i < count; ++i, p += 2) {
                p[0] = scale8(p[0], p[1]);
            }
            break;
        case Format::RGBA4444:
            for (std::size_t i = 0; i < count; ++i, p += 2) {
                // The value is put together from its bytes, low byte first, so the result does not
                // depend on the machine's byte order. For example, 0xF848 has alpha 8, and its
                // channels 15, 8 and 4 become 8, 4 and 2, which gives 0x8428.
                const unsigned v = p[0] | (unsigned{p[1]} << 8);
                const unsigned a = v & 0xF;
                // The same rounding as scale8, for channels that run from 0 to 15.
                const auto channel = [a](unsigned c) { return (c * a + 7) / 15; };
                const unsigned out = (channel((v >> 12) & 0xF) << 12) | (channel((v >> 8) & 0xF) << 8) |
                                     (channel((v >> 4) & 0xF) << 4) | a;
                p[0] = static_cast<std::uint8_t>(out & 0xFF);
                p[1] = static_cast<std::uint8_t>(out >> 8);
            }
            break;
        case Format::RGBA5551:
            // One bit of alpha: a clear pixel loses its colour, an opaque one keeps it.
            for (std::size_t i = 0; i < count; ++i, p += 2) {
                if ((p[0] & 1) == 0) {
                    p[0] = 0;
                    p[1] = 0;
                }
            }
            break;
        // A8 has no colour to scale, and the other three have no alpha to scale by.
        case Format::A8:
        case Format::RGB888:
        case Format::RGB565:
        case Format::L8:
            break;
    }
}

// With a format that has alpha but no pixels to look at, the loops do not run and the answer is
// true.
bool TexturePixels::isOpaque() const {
    if (!hasAlpha(format)) {
        return true;
    }
    const std::size_t count = std::min(bytes.size() / static_cast<std::size_t>(bytesPerPixel(format)),
                                       static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const std::uint8_t* p = bytes.data();
    // Folded with AND, not tested pixel by pixel, so the loop stays branch-free.
    unsigned all = 0xFF;
    switch (format) {
        case Format::RGBA8888:
            for (std::size_t i = 0; i < count; ++i) {
                all &= p[i * 4 + 3];
            }
            return all == 0xFF;
        case Format::LA88:
            for (std::size_t i = 0; i < count; ++i) {
                all &= p[i * 2 + 1];
            }
            return all == 0xFF;
        case Format::A8:
            for (std::size_t i = 0; i < count; ++i) {
                all &= p[i];
            }
            return all == 0xFF;
        case Format::RGBA4444:
            for (std::size_t i = 0; i < count; ++i) {
                // Alpha is the low half of the first byte. Setting the upper half, which is blue,
                // leaves only alpha able to clear a bit: 0x3F becomes 0xFF, but 0x3E becomes 0xFE
                // and the picture is not opaque.
                all &= p[i * 2] | 0xF0u;
            }
            return all == 0xFF;
        case Format::RGBA5551:
            for (std::size_t i = 0; i < count; ++i) {
                // Only bit 0 is alpha, so the other seven are forced to 1 and cannot affect the
                // result.
                all &= p[i * 2] | 0xFEu;
            }
            return all == 0xFF;
        case Format::RGB888:
        case Format::RGB565:
        case Format::L8:
            break;
    }
    return true;
}

TexturePixels TexturePixels::fromImage(const Image& image) {
    TexturePixels pixels;
    pixels.format = Format::RGBA8888;
    pixels.width = image.getWidth();
    pixels.height = image.getHeight();
    pixels.bytes = image.getData();
    pixels.premultiply();
    return pixels;
}

TexturePixels TexturePixels::fromImage(Image&& image) {
    TexturePixels pixels;
    pixels.format = Format::RGBA8888;
    pixels.width = image.getWidth();
    pixels.height = image.getHeight();
    // The size has been read by now, so it does not depend on what takeData leaves in the image.
    pixels.bytes = image.takeData();
    pixels.premultiply();
    return pixels;
}

void TexturePixels::swapRedAndBlue(std::vector<std::uint8_t>& bytes) {
    // Written as i + 3 < size because size - 3 would wrap for a buffer of fewer than 3 bytes. An
    // incomplete last pixel is left alone. The bytes 10, 20, 30, 40 become 30, 20, 10, 40.
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
        std::swap(bytes[i], bytes[i + 2]);
    }
}

void TexturePixels::flipVertically() {
    const std::size_t stride =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(bytesPerPixel(format));
    // Without this check a short buffer would make the swaps below run past its end.
    if (bytes.size() < stride * static_cast<std::size_t>(height)) {
        return;
    }
    // Rows are swapped in pairs from the outside in. With 5 rows, 0 swaps with 4 and 1 with 3, and
    // row 2 stays; with 0 or 1 rows nothing happens.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(bytes.begin() + static_cast<std::ptrdiff_t>(top * stride),
                         bytes.begin() + static_cast<std::ptrdiff_t>((top + 1) * stride),
                         bytes.begin() + static_cast<std::ptrdiff_t>(bottom * stride));
    }
}

}  // namespace engine
