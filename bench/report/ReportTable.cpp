/*
 * Cells are escaped as they enter, headers in the constructor and rows in addRow(), so markdown()
 * measures and pads the very text it prints. addRow() also brings every row to the header's cell
 * count, which lets markdown() use one list of widths for headers and rows alike. The static
 * helpers keep no state, and ratio() formats through number().
 */
#include "bench/report/ReportTable.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cstdio>

ReportTable::ReportTable(std::vector<std::string> headers) : headers_(std::move(headers)) {
    for (std::string& header : headers_) {
        header = escaped(header);
    }
}

void ReportTable::addRow(std::vector<std::string> cells) {
    if (cells.size() > headers_.size()) {
        engine::log("ReportTable::addRow: %zu cells for %zu columns; the extra cells are left out",
                    cells.size(), headers_.size());
        cells.resize(headers_.size());
    }
    // Changes nothing for a row just cut; a short row gains empty cells, which escaped() then
    // turns into single spaces.
    cells.resize(headers_.size());
    for (std::string& cell : cells) {
        cell = escaped(cell);
    }
    rows_.push_back(std::move(cells));
}

std::string ReportTable::escaped(const std::string& cell) {
    std::string out;
    for (const char c : cell) {
        if (c == '|') {
            out += "\\|";
        } else if (c == '\n') {
            // A line break would end the Markdown row early, so it becomes a space.
            out += ' ';
        } else {
            out += c;
        }
    }
    return out.empty() ? std::string(" ") : out;
}

std::string ReportTable::markdown() const {
    std::vector<std::size_t> widths;
    for (const std::string& header : headers_) {
        widths.push_back(std::max<std::size_t>(3, header.size()));
    }
    for (const auto& row : rows_) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            widths[i] = std::max(widths[i], row[i].size());
        }
    }
    const auto line = [&](const std::vector<std::string>& cells) {
        std::string out = "|";
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // The subtraction cannot wrap below zero: widths[i] is the maximum over that column,
            // header included.
            out += " " + cells[i] + std::string(widths[i] - cells[i].size(), ' ') + " |";
        }
        return out + "\n";
    };
    std::string out = line(headers_);
    out += "|";
    for (const std::size_t width : widths) {
        out += std::string(width + 2, '-') + "|";
    }
    out += "\n";
    for (const auto& row : rows_) {
        out += line(row);
    }
    return out;
}

std::string ReportTable::number(double value, int digits) {
    char text[64];
    // Negative digits would make printf fall back to six decimals, hence the clamp to 0; output
    // past 63 characters is cut.
    std::snprintf(text, sizeof text, "%.*f", std::max(0, digits), value);
    return text;
}

std::string ReportTable::ratio(double figure, double target) {
    return target == 0.0 ? std::string("-") : number(figure / target, 2);
}

bool ReportTable::meets(double figure, double target, bool floor) {
    return floor ? figure >= target : figure <= target;
}

std::string ReportTable::mark(bool met) { return met ? "met" : "**MISSED**"; }
