/*
 * Turns the collected rows and target lines into one picture and saves it as a PNG. Heights grow
 * with the number of rows while the width is fixed, and everything placed along the cost axis goes
 * through xFor(), so ticks, bars and target lines agree. Drawing is layered: background, axis,
 * legend, then bars over the grid and target lines over the bars. write() renders and encodes
 * first, and touches the disk only once it has a PNG.
 */
#include "bench/report/FrameCostPlot.h"

#include "tools/BitmapFont.h"
#include "tools/PngWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

constexpr Rgba BACKGROUND{255, 255, 255, 255};
constexpr Rgba INK{30, 30, 30, 255};
constexpr Rgba GRID{225, 225, 225, 255};
constexpr int LABEL_SCALE = 2;

// Costs from 1000 up are shown in milliseconds, so 10000 gives "10 MS"; below 1 the value is
// rounded to one decimal, which keeps the 0.1 tick short.
std::string microseconds(double us) {
    char text[32];
    if (us >= 1000.0) {
        std::snprintf(text, sizeof text, "%g MS", us / 1000.0);
    } else {
        std::snprintf(text, sizeof text, "%g US", us < 1.0 ? std::round(us * 10.0) / 10.0 : us);
    }
    return text;
}

}  // namespace

Rgba FrameCostPlot::shade(int bar, int part) {
    // Shade 0 runs to p50, 1 to p99, 2 to the maximum.
    static constexpr Rgba HEADLESS[3] = {{20, 70, 160, 255}, {70, 130, 215, 255}, {170, 200, 240, 255}};
    static constexpr Rgba DRAWN[3] = {{170, 80, 0, 255}, {240, 140, 30, 255}, {250, 205, 150, 255}};
    const int index = std::clamp(part, 0, 2);
    return bar == 0 ? HEADLESS[index] : DRAWN[index];
}

// The axis spans six decades over 1160 pixels, about 193 each: 100 us is three decades above
// MIN_US, so it lands at 300 + 580 = 880. Clamping first keeps log10 away from zero and negative
// costs, which land on the left edge.
int FrameCostPlot::xFor(double us) const {
    const double span = std::log10(MAX_US) - std::log10(MIN_US);
    const double at = (std::log10(std::clamp(us, MIN_US, MAX_US)) - std::log10(MIN_US)) / span;
    return LEFT + static_cast<int>(std::lround(at * (WIDTH - LEFT - RIGHT)));
}

int FrameCostPlot::rowTop(std::size_t row) const { return TOP + static_cast<int>(row) * ROW_HEIGHT; }

int FrameCostPlot::height() const { return rowTop(rows_.size()) + BOTTOM; }

void FrameCostPlot::drawAxis(Canvas& canvas) const {
    const int bottom = rowTop(rows_.size());
    // The small slack lets the last tick through when repeated multiplication by ten ends slightly
    // above MAX_US.
    for (double us = MIN_US; us <= MAX_US * 1.001; us *= 10.0) {
        const int x = xFor(us);
        canvas.fillRect(x, TOP - 6, 1, bottom - TOP + 12, GRID);
        const std::string text = microseconds(us);
        BitmapFont::draw(canvas, x - BitmapFont::textWidth(text, LABEL_SCALE) / 2, bottom + 12, text,
                         LABEL_SCALE, INK);
    }
    const std::string title = "FRAME COST (LOG SCALE)";
    // On a log axis the geometric mean is the middle, here 100 us.
    BitmapFont::draw(canvas, xFor(std::sqrt(MIN_US * MAX_US)) - BitmapFont::textWidth(title, LABEL_SCALE) / 2,
                     bottom + 40, title, LABEL_SCALE, INK);
    // Painted after the ticks because the MIN_US grid line falls on this same column.
    canvas.fillRect(LEFT, TOP - 6, 1, bottom - TOP + 12, INK);
}

void FrameCostPlot::drawLegend(Canvas& canvas) const {
    BitmapFont::draw(canvas, 20, 16,
                     "FRAME COST PER ACTIVITY: P50 / P99 / MAX, WITHOUT AND WITH DRAWING (1280 X 720)",
                     LABEL_SCALE, INK);
    int x = 20;
    const int y = 50;
    const char* bars[2] = {"WITHOUT DRAWING", "DRAWN"};
    const char* parts[3] = {"TO P50", "TO P99", "TO MAX"};
    for (int bar = 0; bar < 2; ++bar) {
        BitmapFont::draw(canvas, x, y, bars[bar], LABEL_SCALE, INK);
        int px = x + BitmapFont::textWidth(bars[bar], LABEL_SCALE) + 12;
        for (int part = 0; part < 3; ++part) {
            canvas.fillRect(px, y, 24, 14, shade(bar, part));
            BitmapFont::draw(canvas, px + 30, y, parts[part], LABEL_SCALE, INK);
            px += 30 + BitmapFont::textWidth(parts[part], LABEL_SCALE) + 18;
        }
        x = px + 30;
    }
    int lx = 20;
    int ly = 84;
    for (const Line& line : lines_) {
        const int width = 30 + BitmapFont::textWidth(line.label, LABEL_SCALE) + 30;
        // An entry that would pass the right margin starts a new line, 24 pixels lower, at the
        // left margin.
        if (lx + width > WIDTH - 20) {
            lx = 20;
            ly += 24;
        }
        canvas.fillRect(lx, ly + 6, 24, 3, line.colour);
        BitmapFont::draw(canvas, lx + 30, ly, line.label, LABEL_SCALE, INK);
        lx += width;
    }
}

Canvas FrameCostPlot::draw() const {
    Canvas canvas(WIDTH, height());
    canvas.fill(BACKGROUND);
    drawAxis(canvas);
    drawLegend(canvas);
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        const Row& r = rows_[row];
        if (row % 2 == 1) {
            // The stripe stops at LEFT, since the grid is already drawn to its right and would be
            // covered.
            canvas.fillRect(0, rowTop(row) - 4, LEFT, ROW_HEIGHT, {245, 245, 245, 255});
        }
        const int labelScale = BitmapFont::textWidth(r.label, LABEL_SCALE) <= LEFT - 16 ? LABEL_SCALE : 1;
        BitmapFont::draw(canvas, LEFT - 8 - BitmapFont::textWidth(r.label, labelScale),
                         rowTop(row) + BAR_HEIGHT + 1 - BitmapFont::textHeight(labelScale) / 2, r.label,
                         labelScale, INK);
        const Costs* costs[2] = {&r.headless, &r.drawn};
        for (int bar = 0; bar < 2; ++bar) {
            const Costs& c = *costs[bar];
            // A part with no samples has a maximum of 0 and gets no bar, rather than a sliver at
            // the left edge.
            if (c.max <= 0.0) {
                continue;
            }
            // Widest first, so each narrower part paints over the start of the last.
            const double ends[3] = {c.p50, c.p99, c.max};
            // With 10, 100 and 1000 us the right ends are 687, 880 and 1073, so light is painted
            // first, then middle, then dark.
            for (int part = 2; part >= 0; --part) {
                const int right = xFor(ends[part]);
                // Bars start one pixel right of the axis line; a cost at or below MIN_US would
                // give a width of -1, so one pixel is the least drawn.
                canvas.fillRect(LEFT + 1, barTop(row, bar), std::max(1, right - LEFT - 1), BAR_HEIGHT,
                                shade(bar, part));
            }
        }
    }
    const int bottom = rowTop(rows_.size());
    for (const Line& line : lines_) {
        const int x = xFor(line.us);
        for (int y = TOP - 6; y < bottom + 6; y += 8) {
            canvas.fillRect(x - 1, y, 3, 5, line.colour);
        }
    }
    return canvas;
}

bool FrameCostPlot::write(const std::string& path, std::string& error) const {
    const std::vector<std::uint8_t> png = PngWriter::encode(draw(), error);
    if (png.empty()) {
        return false;
    }
    // The bytes go to a neighbouring file first, so a failed write leaves an earlier chart at
    // `path` untouched. The inner block closes the stream before the rename.
    const std::string part = path + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        // A failed open or write leaves the stream in a failed state, so this one test catches
        // those as well as the flush.
        if (!out.flush()) {
            error = "cannot write " + part + "; check that its folder exists and is writable";
            std::error_code ignored;
            std::filesystem::remove(part, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(part, path, ec);
    if (ec) {
        error = "cannot replace " + path + ": " + ec.message();
        return false;
    }
    return true;
}
