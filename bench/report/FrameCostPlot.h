#pragma once
// The frame-cost chart of the performance report: one row per measured
// part of the episode (an activity's game or lead-in), each with two bars,
// without drawing and with drawing. A bar runs from 0 to the maximum frame
// cost and is shaded in three: dark to the 50th percentile, middle to the
// 99th, light to the maximum. Vertical lines mark the targets, a legend at
// the top names the shades and the lines.
//
// Frame costs span microseconds (a frame without drawing) to tens of
// milliseconds (a software-rasterised frame), so the cost axis is
// logarithmic, from MIN_US to MAX_US; a figure outside is drawn at the edge.

#include "tools/Canvas.h"

#include <string>
#include <vector>

class FrameCostPlot {
public:
    static constexpr double MIN_US = 0.1;
    static constexpr double MAX_US = 100000.0;
    static constexpr int WIDTH = 1500;

    struct Costs {
        double p50 = 0.0;
        double p99 = 0.0;
        double max = 0.0;
    };
    struct Row {
        std::string label;
        Costs headless;
        Costs drawn;
    };
    struct Line {
        std::string label;
        double us = 0.0;
        Rgba colour;
    };

    void addRow(Row row) { rows_.push_back(std::move(row)); }
    void addLine(Line line) { lines_.push_back(std::move(line)); }

    [[nodiscard]] Canvas draw() const;
    // The chart as a PNG at `path`, whole or not at all; false with `error`.
    [[nodiscard]] bool write(const std::string& path, std::string& error) const;

    // Where the chart puts things, for the drawing and for checking it.
    [[nodiscard]] int xFor(double us) const;
    [[nodiscard]] int rowTop(std::size_t row) const;
    [[nodiscard]] int height() const;
    // Bar 0 is the headless one, bar 1 the drawn one.
    [[nodiscard]] int barTop(std::size_t row, int bar) const { return rowTop(row) + bar * (BAR_HEIGHT + 2); }

    static constexpr int BAR_HEIGHT = 9;
    // The shades of a bar: headless blue, drawn orange, darker for lower percentiles.
    [[nodiscard]] static Rgba shade(int bar, int part);

private:
    static constexpr int LEFT = 300;
    static constexpr int RIGHT = 40;
    static constexpr int TOP = 150;
    static constexpr int ROW_HEIGHT = 2 * BAR_HEIGHT + 10;
    static constexpr int BOTTOM = 70;

    void drawLegend(Canvas& canvas) const;
    void drawAxis(Canvas& canvas) const;

    std::vector<Row> rows_;
    std::vector<Line> lines_;
};
