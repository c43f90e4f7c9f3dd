/*
 * Paints clip frames in two steps: the constructor draws what stays the same once, as RGB and as
 * planar YUV, and blocksOf then lists the rectangles that differ for one frame number. yuvFrame
 * and rgbFrame each copy their still picture and lay that same list over it, which keeps the two
 * forms in step. Sizes and positions are kept even, because one chroma sample covers a 2 x 2 block
 * of pixels. The painting methods are const and take the frame number, so frames can be asked for
 * in any order.
 */
#include "tools/ClipPainter.h"

#include "tools/BitmapFont.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

struct Yuv {
    std::uint8_t y, u, v;
};

// Integer BT.601 with the weights scaled by 256; the 128 added before each shift rounds to
// nearest. White gives 220 * 255 + 128 = 56228, shifted to 219, plus 16 = 235. The chroma weights
// add up to 0, so greys land on 128.
Yuv yuvOf(Rgba c) {
    const int r = c.r, g = c.g, b = c.b;
    return Yuv{static_cast<std::uint8_t>(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16),
               static_cast<std::uint8_t>(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128),
               static_cast<std::uint8_t>(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128)};
}

// Clears the lowest bit, so it rounds down for negative values too: 7 becomes 6 and -3 becomes -4.
int even(int v) { return v & ~1; }

}  // namespace

ClipPainter::ClipPainter(const std::string& name, int frameCount, int width, int height)
    : width_(std::max(2, even(width))),
      height_(std::max(2, even(height))),
      frameCount_(std::max(1, frameCount)),
      paper_(Canvas::colourFor(name.c_str())),
      ink_(Canvas::inkFor(paper_)),
      unlit_(Canvas::shaded(paper_, -0.35)),
      still_(width_, height_) {
    still_.fill(paper_);
    const int border = even(std::max(2, height_ / 60));
    still_.frameRect(0, 0, width_, height_, border, ink_);
    // The clip's name in up to two lines at the top.
    const std::string title = name.ends_with(".mp4") ? name.substr(0, name.size() - 4) : name;
    const int titleScale = std::max(2, even(height_ / 120));
    // At least one character per line, however narrow the picture; what does not fit in two lines
    // is left out.
    const std::size_t perLine =
        static_cast<std::size_t>(std::max(1, (width_ - 4 * border) / (BitmapFont::ADVANCE * titleScale)));
    for (std::size_t at = 0, line = 0; at < title.size() && line < 2; at += perLine, ++line) {
        BitmapFont::draw(still_, 2 * border, 2 * border + static_cast<int>(line) * 9 * titleScale,
                         title.substr(at, perLine), titleScale, ink_);
    }

    // The still picture once in YUV: chroma from the mean of each 2 x 2 block.
    stillYuv_.resize(static_cast<std::size_t>(width_) * height_ * 3 / 2);
    std::uint8_t* luma = stillYuv_.data();
    // The planes lie one after another in a single buffer: 640 x 360 would give 230400 luma bytes,
    // then 57600 for each chroma plane.
    std::uint8_t* cb = luma + static_cast<std::size_t>(width_) * height_;
    std::uint8_t* cr = cb + static_cast<std::size_t>(width_ / 2) * (height_ / 2);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            luma[static_cast<std::size_t>(y) * width_ + x] = yuvOf(still_.pixel(x, y)).y;
        }
    }
    for (int y = 0; y < height_ / 2; ++y) {
        for (int x = 0; x < width_ / 2; ++x) {
            int r = 0, g = 0, b = 0;
            for (int i = 0; i < 4; ++i) {
                // Bit 0 of i picks the column and bit 1 the row within the block.
                const Rgba p = still_.pixel(2 * x + (i & 1), 2 * y + (i >> 1));
                r += p.r;
                g += p.g;
                b += p.b;
            }
            const Yuv mean = yuvOf(Rgba{static_cast<std::uint8_t>(r / 4), static_cast<std::uint8_t>(g / 4),
                                        static_cast<std::uint8_t>(b / 4), 255});
            cb[static_cast<std::size_t>(y) * (width_ / 2) + x] = mean.u;
            cr[static_cast<std::size_t>(y) * (width_ / 2) + x] = mean.v;
        }
    }
}

std::string ClipPainter::timeCode(int frame) {
    const int seconds = frame / FPS;
    // Exact because 25 divides 100, giving 4 hundredths per frame: frame 1537 is 61 seconds and 12
    // frames, so "1:01.48".
    const int hundredths = (frame % FPS) * (100 / FPS);
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d.%02d", seconds / 60, seconds % 60, hundredths);
    return text;
}

void ClipPainter::addText(std::vector<Block>& blocks, const std::string& text, int x, int y,
                          int scale) const {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char* rows = BitmapFont::glyph(text[i]);
        const int left = x + static_cast<int>(i) * BitmapFont::ADVANCE * scale;
        for (int row = 0; row < BitmapFont::GLYPH_HEIGHT; ++row) {
            for (int col = 0; col < BitmapFont::GLYPH_WIDTH; ++col) {
                // The leftmost column sits in the highest of the GLYPH_WIDTH bits, hence the
                // reversed shift.
                if ((rows[row] >> (BitmapFont::GLYPH_WIDTH - 1 - col)) & 1) {
                    blocks.push_back({left + col * scale, y + row * scale, scale, scale, ink_});
                }
            }
        }
    }
}

std::vector<ClipPainter::Block> ClipPainter::blocksOf(int frame) const {
    std::vector<Block> blocks;
    const std::string code = timeCode(frame);
    // The tighter of width and height decides. The minimum of 2 is applied last, so on a tiny
    // picture the text may stick out and is cut when painted.
    const int codeScale =
        std::max(2, even(std::min(width_ / (BitmapFont::textWidth(code, 1) + 12), height_ / 24)));
    const int codeY = even(height_ * 2 / 5 - BitmapFont::textHeight(codeScale) / 2);
    addText(blocks, code, even((width_ - BitmapFont::textWidth(code, codeScale)) / 2), codeY, codeScale);

    const std::string counter = "FRAME " + std::to_string(frame) + " / " + std::to_string(FPS) + " FPS";
    const int counterScale = std::max(2, even(codeScale / 3));
    addText(blocks, counter, even((width_ - BitmapFont::textWidth(counter, counterScale)) / 2),
            even(codeY + BitmapFont::textHeight(codeScale) + 3 * counterScale), counterScale);

    // The light of the second: lit on the frame where the sound ticks.
    const int light = even(height_ / 8);
    blocks.push_back({even(width_ - light - height_ / 20), even(height_ / 20), light, light,
                      frame % FPS == 0 ? ink_ : unlit_});

    const int bar = even(std::max(2, height_ / 30));
    // Using frame + 1 lets the last frame fill the whole width: frame 49 of 100 at width 640 gives
    // 320. The product is taken as long long, since width times frame could pass the range of int.
    const int barWidth = even(static_cast<int>(static_cast<long long>(width_) * (frame + 1) / frameCount_));
    blocks.push_back({0, height_ - bar, std::max(2, barWidth), bar, ink_});
    return blocks;
}

void ClipPainter::yuvFrame(int frame, std::vector<std::uint8_t>& out) const {
    out = stillYuv_;
    std::uint8_t* luma = out.data();
    std::uint8_t* cb = luma + static_cast<std::size_t>(width_) * height_;
    std::uint8_t* cr = cb + static_cast<std::size_t>(width_ / 2) * (height_ / 2);
    for (const Block& block : blocksOf(frame)) {
        // memset knows no picture edges, so each block is cut to the picture first and skipped
        // when nothing is left.
        const int x0 = std::max(block.x, 0);
        const int y0 = std::max(block.y, 0);
        const int x1 = std::min(block.x + block.w, width_);
        const int y1 = std::min(block.y + block.h, height_);
        if (x0 >= x1 || y0 >= y1) {
            continue;
        }
        const Yuv colour = yuvOf(block.colour);
        for (int y = y0; y < y1; ++y) {
            std::memset(luma + static_cast<std::size_t>(y) * width_ + x0, colour.y,
                        static_cast<std::size_t>(x1 - x0));
        }
        // The start is halved downwards and the end upwards, so each chroma sample the block
        // touches is set; x from 10 to 14 gives samples 5 and 6.
        for (int y = y0 / 2; y < (y1 + 1) / 2; ++y) {
            const std::size_t at = static_cast<std::size_t>(y) * (width_ / 2) + x0 / 2;
            const auto count = static_cast<std::size_t>((x1 + 1) / 2 - x0 / 2);
            std::memset(cb + at, colour.u, count);
            std::memset(cr + at, colour.v, count);
        }
    }
}

Canvas ClipPainter::rgbFrame(int frame) const {
    Canvas out = still_;
    for (const Block& block : blocksOf(frame)) {
        out.fillRect(block.x, block.y, block.w, block.h, block.colour);
    }
    return out;
}
