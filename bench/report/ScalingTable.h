#pragma once
// The engine's micro-benchmarks at 1,000, 10,000 and 100,000 items, read
// from Google Benchmark's CSV output: every case run at all three sizes
// becomes one row, its name with the size replaced by "N", so the report
// shows how each cost grows. A case run at only some of the sizes is kept
// with the sizes it has; a case with none of them is left out.

#include <array>
#include <string>
#include <vector>

class ScalingTable {
public:
    static constexpr std::array<long, 3> SIZES = {1000, 10000, 100000};

    struct Case {
        std::string executable;
        // The case's name with the size as "N", e.g. "BM_Actions/N".
        std::string name;
        // Real time per iteration in microseconds at each size; < 0 when not run.
        std::array<double, 3> us = {-1.0, -1.0, -1.0};
        std::string error;
    };

    // Adds the cases of one executable's CSV output.
    void addCsv(const std::string& executable, const std::string& csv);
    [[nodiscard]] const std::vector<Case>& cases() const { return cases_; }
    // Cost per item at 100,000 over cost per item at 1,000: 1 is flat, 100
    // grows with the square. < 0 without both sizes.
    [[nodiscard]] static double growth(const Case& c);

private:
    std::vector<Case> cases_;
};
