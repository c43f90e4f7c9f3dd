#pragma once
// An RGBA8888 picture in memory, rows top-down, straight alpha, for drawing
// placeholder art: fills (rectangles, rounded rectangles, ellipses), frames
// and the bitmap font's text, plus the crops, turns and alpha bounds a
// sprite-sheet packer needs. Drawing replaces pixels (no blending) and is
// clipped at the edges, never an error.

#include <cstdint>
#include <vector>

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// A rectangle in pixels, top-left origin; empty when w or h is 0.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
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
    void fillRoundedRect(int x, int y, int w, int h, int radius, Rgba colour);
    // The ellipse inside the rectangle.
    void fillEllipse(int x, int y, int w, int h, Rgba colour);
    // Copies `source` with its top-left corner at (x, y).
    void blit(const Canvas& source, int x, int y);

    // The smallest rectangle holding every pixel with alpha above 0.
    [[nodiscard]] PixelRect opaqueBounds() const;
    [[nodiscard]] Canvas cropped(const PixelRect& rect) const;
    // Turned 90 degrees clockwise: the top-left pixel ends at the top right.
    [[nodiscard]] Canvas turnedClockwise() const;

    // A colour derived from a name, so each placeholder is told apart at a
    // glance and the same name always looks the same.
    [[nodiscard]] static Rgba colourFor(const char* name);
    // Black or white, whichever reads better on `background`.
    [[nodiscard]] static Rgba inkFor(Rgba background);
    // `colour` moved towards black (amount < 0) or white (amount > 0), 0..1.
    [[nodiscard]] static Rgba shaded(Rgba colour, double amount);

private:
    // Pixels x0 .. x1 - 1 of one row, clipped.
    void fillSpan(int x0, int x1, int y, Rgba colour);

    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};
