#pragma once
// The pictures of a placeholder clip: its name on its own colour, and, frame
// by frame, a running time code (minutes, seconds and hundredths, so a
// picture names its position to the frame), the frame number, a light that
// shows on the first frame of every second (where the sound track ticks)
// and a bar of the progress through the clip. Frames come as planar YUV
// 4:2:0 (BT.601, limited range), ready for the encoder, or as RGB for
// comparing with a decoded picture. Only the changing parts are drawn per
// frame, on a copy of the still picture, so long clips stay cheap.

#include "tools/Canvas.h"

#include <cstdint>
#include <string>
#include <vector>

class ClipPainter {
public:
    static constexpr int FPS = 25;

    // `width` and `height` are rounded down to even numbers.
    ClipPainter(const std::string& name, int frameCount, int width, int height);

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] int frameCount() const { return frameCount_; }
    // "0:12.40" for frame 310.
    [[nodiscard]] static std::string timeCode(int frame);

    // Width x height luma bytes, then the two quarter-size chroma planes.
    void yuvFrame(int frame, std::vector<std::uint8_t>& out) const;
    [[nodiscard]] Canvas rgbFrame(int frame) const;

private:
    struct Block {
        int x, y, w, h;
        Rgba colour;
    };
    // What changes from the still picture in `frame`; all on even pixels.
    [[nodiscard]] std::vector<Block> blocksOf(int frame) const;
    void addText(std::vector<Block>& blocks, const std::string& text, int x, int y, int scale) const;

    int width_;
    int height_;
    int frameCount_;
    Rgba paper_;
    Rgba ink_;
    Rgba unlit_;
    Canvas still_;
    std::vector<std::uint8_t> stillYuv_;
};
