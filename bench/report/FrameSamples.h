#pragma once
// A set of timings in microseconds with the figures the report gives of
// each: count, mean, 50th and 99th percentile and maximum. The percentile is
// the nearest-rank one (the value at rank ceil(share * count)), so p99 of
// fewer than a hundred samples is the maximum; an empty set answers 0.

#include <cstddef>
#include <vector>

class FrameSamples {
public:
    void add(double us) { values_.push_back(us); }
    [[nodiscard]] std::size_t count() const { return values_.size(); }
    [[nodiscard]] bool empty() const { return values_.empty(); }
    [[nodiscard]] double mean() const;
    [[nodiscard]] double percentile(double share) const;
    [[nodiscard]] double p50() const { return percentile(0.5); }
    [[nodiscard]] double p99() const { return percentile(0.99); }
    [[nodiscard]] double max() const;
    [[nodiscard]] double total() const;

private:
    std::vector<double> values_;
};
