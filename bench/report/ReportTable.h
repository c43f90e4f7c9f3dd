#pragma once
// One table of the performance report as Markdown: a header row, then rows
// of cells, padded so the file also reads as plain text. Cells holding a '|'
// are escaped so a name cannot split a column; a row shorter than the
// header is padded with empty cells, a longer one is cut to the header's
// width (one log line), so the table always parses.
//
// The helpers format a figure against its target the same way everywhere:
// the ratio figure / target and a met / missed mark for a limit that the
// figure must stay at or under (or, for a floor, reach).

#include <string>
#include <vector>

class ReportTable {
public:
    explicit ReportTable(std::vector<std::string> headers);

    void addRow(std::vector<std::string> cells);
    [[nodiscard]] std::size_t rowCount() const { return rows_.size(); }
    [[nodiscard]] std::string markdown() const;

    // `value` with `digits` decimals.
    [[nodiscard]] static std::string number(double value, int digits);
    // figure / target with two decimals; "-" for a target of 0.
    [[nodiscard]] static std::string ratio(double figure, double target);
    // Whether `figure` meets `target`: at most it, or at least it for a floor.
    [[nodiscard]] static bool meets(double figure, double target, bool floor = false);
    [[nodiscard]] static std::string mark(bool met);

private:
    [[nodiscard]] static std::string escaped(const std::string& cell);

    std::vector<std::string> headers_;
    std::vector<std::vector<std::string>> rows_;
};
