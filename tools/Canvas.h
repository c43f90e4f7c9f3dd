#pragma once
// An RGBA8888 picture in memory, rows top-down, for drawing placeholder art:
// fills, frames and the bitmap font's text. Drawing outside the picture is
// clipped, never an error.

#include <cstdint>
#include <vector>

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

class Canvas {
public:
    Canvas(int width, int height);

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    [[nodiscard]] Rgba pixel(int x, int y) const;

    void fill(Rgba colour);
    void fillRect(int x, int y, int w, int h, Rgba colour);
    // A `thickness`-wide outline just inside the rectangle.
    void frameRect(int x, int y, int w, int h, int thickness, Rgba colour);
    // Copies `source` with its top-left corner at (x, y).
    void blit(const Canvas& source, int x, int y);

    // A colour derived from a name, so each placeholder is told apart at a
    // glance and the same name always looks the same.
    [[nodiscard]] static Rgba colourFor(const char* name);
    // Black or white, whichever reads better on `background`.
    [[nodiscard]] static Rgba inkFor(Rgba background);

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};
