/*
 * Keeps the pixel buffer and the two sides in step: the buffer holds width * height * 4 bytes, or
 * nothing when the sides are 0. Reads and writes of one pixel are checked against the sides, so an
 * empty image reads as transparent black and ignores writes.
 */
#include "engine/res/Image.h"

#include <algorithm>

namespace engine {

Image::Image(int width, int height) {
    if (width <= 0 || height <= 0) {
        return;
    }
    width_ = width;
    height_ = height;
    // Widened before multiplying: 30000 x 30000 x 4 is 3.6 billion bytes, more than an int holds.
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * BYTES_PER_PIXEL, 0);
}

Color4B Image::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return Color4B{0, 0, 0, 0};
    }
    const std::uint8_t* p = pixels_.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                              static_cast<std::size_t>(x)) *
                                                 BYTES_PER_PIXEL;
    return Color4B{p[0], p[1], p[2], p[3]};
}

void Image::setPixel(int x, int y, const Color4B& color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    std::uint8_t* p = pixels_.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                        static_cast<std::size_t>(x)) *
                                           BYTES_PER_PIXEL;
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    p[3] = color.a;
}

void Image::flipVertically() {
    const std::size_t stride = static_cast<std::size_t>(width_) * BYTES_PER_PIXEL;
    // An odd height leaves its middle row in place; height 0 starts with bottom at -1 and swaps
    // nothing.
    for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(pixels_.begin() + static_cast<std::ptrdiff_t>(top * stride),
                         pixels_.begin() + static_cast<std::ptrdiff_t>((top + 1) * stride),
                         pixels_.begin() + static_cast<std::ptrdiff_t>(bottom * stride));
    }
}

std::vector<std::uint8_t> Image::takeData() {
    width_ = 0;
    height_ = 0;
    std::vector<std::uint8_t> pixels;
    // Swapping with a new vector leaves pixels_ empty, matching the zeroed sides.
    pixels.swap(pixels_);
    return pixels;
}

}  // namespace engine
