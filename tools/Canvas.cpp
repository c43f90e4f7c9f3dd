/*
 * Keeps a picture as one row-major block of four bytes per pixel and paints straight into it.
 * Drawing clips to the picture and then overwrites, alpha included; nothing is blended. The two
 * colour helpers keep no state: a caller derives a background from a name, then the ink from that
 * background.
 */
#include "tools/Canvas.h"

#include <algorithm>
#include <cstring>

// Negative sizes become 0 and give an empty buffer. pixels_ is sized from the clamped members, so
// they must stay declared before it.
Canvas::Canvas(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0) {}

Rgba Canvas::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return Rgba{0, 0, 0, 0};
    }
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return Rgba{p[0], p[1], p[2], p[3]};
}

void Canvas::fill(Rgba colour) { fillRect(0, 0, width_, height_, colour); }

// The far edges come from the unclipped corner, so clipping cuts and does not shift: x = -2, w = 5
// fills columns 0 to 2.
void Canvas::fillRect(int x, int y, int w, int h, Rgba colour) {
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    const int x1 = std::min(x + w, width_);
    const int y1 = std::min(y + h, height_);
    for (int row = y0; row < y1; ++row) {
        std::uint8_t* p = &pixels_[(static_cast<std::size_t>(row) * width_ + x0) * 4];
        for (int col = x0; col < x1; ++col, p += 4) {
            p[0] = colour.r;
            p[1] = colour.g;
            p[2] = colour.b;
            p[3] = colour.a;
        }
    }
}

void Canvas::frameRect(int x, int y, int w, int h, int thickness, Rgba colour) {
    fillRect(x, y, w, thickness, colour);
    fillRect(x, y + h - thickness, w, thickness, colour);
    fillRect(x, y, thickness, h, colour);
    fillRect(x + w - thickness, y, thickness, h, colour);
}

// x0 - x is the first source column still visible: at x = -3, copying starts from source column 3.
void Canvas::blit(const Canvas& source, int x, int y) {
    const int x0 = std::max(x, 0);
    const int x1 = std::min(x + source.width_, width_);
    if (x0 >= x1) {
        return;
    }
    for (int row = 0; row < source.height_; ++row) {
        const int target = y + row;
        if (target < 0 || target >= height_) {
            continue;
        }
        std::memcpy(&pixels_[(static_cast<std::size_t>(target) * width_ + x0) * 4],
                    &source.pixels_[(static_cast<std::size_t>(row) * source.width_ + (x0 - x)) * 4],
                    static_cast<std::size_t>(x1 - x0) * 4);
    }
}

// 32-bit FNV-1a, which gives the same value on every run. Seven bits of each of the three low
// bytes put the channels between 60 and 187.
Rgba Canvas::colourFor(const char* name) {
    std::uint32_t hash = 2166136261u;
    for (const char* c = name; *c != '\0'; ++c) {
        hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
    }
    // Mid-range channels keep the label readable in black or white.
    return Rgba{static_cast<std::uint8_t>(60 + (hash & 0x7F)),
                static_cast<std::uint8_t>(60 + ((hash >> 8) & 0x7F)),
                static_cast<std::uint8_t>(60 + ((hash >> 16) & 0x7F)), 255};
}

// The weights add up to 1000, so luma stays within 0 to 255; exactly 128 still gets white.
Rgba Canvas::inkFor(Rgba background) {
    const int luma = (299 * background.r + 587 * background.g + 114 * background.b) / 1000;
    return luma > 128 ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255};
}
