/*
 * Keeps the timings in the order they were added and works out each figure afresh when asked,
 * caching nothing.
 */
#include "bench/report/FrameSamples.h"

#include <algorithm>
#include <cmath>
#include <numeric>

double FrameSamples::total() const { return std::accumulate(values_.begin(), values_.end(), 0.0); }

double FrameSamples::mean() const {
    return values_.empty() ? 0.0 : total() / static_cast<double>(values_.size());
}

double FrameSamples::percentile(double share) const {
    if (values_.empty()) {
        return 0.0;
    }
    std::vector<double> sorted = values_;
    // For 150 samples and a share of 0.99 the rank is ceil(148.5) = 149, index 148. The selection
    // reorders only the copy.
    const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(sorted.size())));
    const std::size_t index = std::min(sorted.size() - 1, rank == 0 ? 0 : rank - 1);
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(index), sorted.end());
    return sorted[index];
}

double FrameSamples::max() const {
    return values_.empty() ? 0.0 : *std::max_element(values_.begin(), values_.end());
}
