#pragma once
// Decoded pixels: RGBA8888, straight (not premultiplied) alpha, rows from the
// top of the picture down, no padding between rows. The one pixel layout that
// decoders produce and renderers consume. Holds no file name and loads
// nothing itself: PngDecoder and PvrDecoder fill it.

#include "engine/base/Color.h"

#include <cstdint>
#include <vector>

namespace engine {

class Image {
public:
    static constexpr int BYTES_PER_PIXEL = 4;
    // The largest side any decoder accepts: beyond it a header is taken to be
    // damaged or hostile, and nothing is allocated for it.
    static constexpr int MAX_SIDE = 8192;

    Image() = default;
    // Transparent black pixels; an empty image when either side is not positive.
    Image(int width, int height);

    [[nodiscard]] int getWidth() const { return width_; }
    [[nodiscard]] int getHeight() const { return height_; }
    [[nodiscard]] bool isEmpty() const { return pixels_.empty(); }
    [[nodiscard]] const std::vector<std::uint8_t>& getData() const { return pixels_; }
    [[nodiscard]] std::uint8_t* getMutableData() { return pixels_.data(); }

    // (0, 0) is the top-left pixel; outside the image: transparent black.
    [[nodiscard]] Color4B getPixel(int x, int y) const;
    void setPixel(int x, int y, const Color4B& color);

    void flipVertically();
    // Hands the pixels over and leaves the image empty.
    [[nodiscard]] std::vector<std::uint8_t> takeData();

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace engine
