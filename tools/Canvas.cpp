/*
 * Draws flat shapes into an in-memory image of four bytes a pixel (red, green, blue, alpha), rows
 * stored top first with no padding. The filled shapes all end in fillSpan, which clips to the
 * image, so callers may pass coordinates that lie partly or wholly outside it. Drawing overwrites
 * pixels, alpha included, and never blends, so later calls win. Cropping and turning build new
 * canvases and leave the source as it was.
 */
#include "tools/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The buffer is sized from the clamped members, so width_ and height_ must be declared before
// pixels_. A negative size gives an empty canvas.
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

// Covers x0 up to but not including x1. The early return must come before the row address is
// taken, since that index is only valid for a non-empty span inside the image.
void Canvas::fillSpan(int x0, int x1, int y, Rgba colour) {
    x0 = std::max(x0, 0);
    x1 = std::min(x1, width_);
    if (y < 0 || y >= height_ || x0 >= x1) {
        return;
    }
    // One pixel, then doubling copies: a whole pack is mostly spans, and this
    // stays quick in unoptimised builds too.
    std::uint8_t* row = &pixels_[(static_cast<std::size_t>(y) * width_ + x0) * 4];
    const std::size_t bytes = static_cast<std::size_t>(x1 - x0) * 4;
    row[0] = colour.r;
    row[1] = colour.g;
    row[2] = colour.b;
    row[3] = colour.a;
    // A chunk is never longer than what is already written, so source and target do not overlap,
    // as memcpy requires. Five pixels (20 bytes) take copies of 4, 8 and 4 bytes.
    for (std::size_t done = 4; done < bytes;) {
        const std::size_t chunk = std::min(done, bytes - done);
        std::memcpy(row + done, row, chunk);
        done += chunk;
    }
}

void Canvas::fillRect(int x, int y, int w, int h, Rgba colour) {
    const int y0 = std::max(y, 0);
    const int y1 = std::min(y + h, height_);
    for (int row = y0; row < y1; ++row) {
        fillSpan(x, x + w, row, colour);
    }
}

void Canvas::fillRoundedRect(int x, int y, int w, int h, int radius, Rgba colour) {
    radius = std::clamp(radius, 0, std::min(w, h) / 2);
    for (int row = 0; row < h; ++row) {
        // Distance into the corner band, measured from the pixel's centre.
        const double dy =
            row < radius ? radius - row - 0.5 : (row >= h - radius ? row - (h - radius) + 0.5 : 0.0);
        int inset = 0;
        if (dy > 0.0) {
            // With radius 4, row 0 has dy 3.5 and is inset by 4 - sqrt(16 - 12.25), rounded to 2;
            // row 1 is inset by 1.
            inset =
                static_cast<int>(std::lround(radius - std::sqrt(std::max(0.0, radius * radius - dy * dy))));
        }
        fillSpan(x + inset, x + w - inset, y + row, colour);
    }
}

void Canvas::fillEllipse(int x, int y, int w, int h, Rgba colour) {
    if (w <= 0 || h <= 0) {
        return;
    }
    const double rx = w / 2.0;
    const double ry = h / 2.0;
    for (int row = 0; row < h; ++row) {
        // Sampled at the row's centre: in a 4 x 4 ellipse, row 0 gives dy -0.75 and half 1.32, so
        // columns 1 and 2 are filled.
        const double dy = (row + 0.5 - ry) / ry;
        const double half = rx * std::sqrt(std::max(0.0, 1.0 - dy * dy));
        const int x0 = static_cast<int>(std::lround(rx - half));
        const int x1 = static_cast<int>(std::lround(rx + half));
        fillSpan(x + x0, x + x1, y + row, colour);
    }
}

void Canvas::frameRect(int x, int y, int w, int h, int thickness, Rgba colour) {
    fillRect(x, y, w, thickness, colour);
    fillRect(x, y + h - thickness, w, thickness, colour);
    fillRect(x, y, thickness, h, colour);
    fillRect(x + w - thickness, y, thickness, h, colour);
}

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
        // A negative x skips source columns: at x = -3 copying starts from source column 3.
        // Transparent source pixels also replace what was there.
        std::memcpy(&pixels_[(static_cast<std::size_t>(target) * width_ + x0) * 4],
                    &source.pixels_[(static_cast<std::size_t>(row) * source.width_ + (x0 - x)) * 4],
                    static_cast<std::size_t>(x1 - x0) * 4);
    }
}

// Any non-zero alpha counts as opaque. A canvas with none leaves right at -1 and returns a default
// PixelRect.
PixelRect Canvas::opaqueBounds() const {
    int left = width_, right = -1, top = height_, bottom = -1;
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* row = pixels_.data() + static_cast<std::size_t>(y) * width_ * 4;
        int first = -1;
        for (int x = 0; x < width_; ++x) {
            if (row[x * 4 + 3] != 0) {
                first = x;
                break;
            }
        }
        if (first < 0) {
            continue;
        }
        int last = first;
        for (int x = width_ - 1; x > first; --x) {
            if (row[x * 4 + 3] != 0) {
                last = x;
                break;
            }
        }
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    if (right < 0) {
        return {};
    }
    return PixelRect{left, top, right - left + 1, bottom - top + 1};
}

// Parts of the rectangle outside this canvas stay transparent.
Canvas Canvas::cropped(const PixelRect& rect) const {
    Canvas out(rect.w, rect.h);
    out.blit(*this, -rect.x, -rect.y);
    return out;
}

Canvas Canvas::turnedClockwise() const {
    Canvas out(height_, width_);
    const std::uint8_t* in = pixels_.data();
    std::uint8_t* turned = out.pixels_.data();
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x, in += 4) {
            // Pixel (x, y) moves to column height_ - 1 - y of row x, so the top row becomes the
            // right-hand column.
            std::memcpy(turned + (static_cast<std::size_t>(x) * height_ + (height_ - 1 - y)) * 4, in, 4);
        }
    }
    return out;
}

// Negative amounts move towards black, others towards white, and alpha is kept: 200 becomes 100 at
// -0.5 and 228 at 0.5.
Rgba Canvas::shaded(Rgba colour, double amount) {
    const double target = amount < 0.0 ? 0.0 : 255.0;
    const double t = std::min(std::fabs(amount), 1.0);
    auto mix = [&](std::uint8_t c) { return static_cast<std::uint8_t>(std::lround(c + (target - c) * t)); };
    return Rgba{mix(colour.r), mix(colour.g), mix(colour.b), colour.a};
}

Rgba Canvas::colourFor(const char* name) {
    // 32-bit FNV-1a, so a name gets the same colour on every run. Each channel takes seven bits
    // and lies between 60 and 187.
    std::uint32_t hash = 2166136261u;
    for (const char* c = name; *c != '\0'; ++c) {
        hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
    }
    // Mid-range channels keep the label readable in black or white.
    return Rgba{static_cast<std::uint8_t>(60 + (hash & 0x7F)),
                static_cast<std::uint8_t>(60 + ((hash >> 8) & 0x7F)),
                static_cast<std::uint8_t>(60 + ((hash >> 16) & 0x7F)), 255};
}

Rgba Canvas::inkFor(Rgba background) {
    const int luma = (299 * background.r + 587 * background.g + 114 * background.b) / 1000;
    return luma > 128 ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255};
}
