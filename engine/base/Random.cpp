/*
 * Steps a 48-bit linear congruential state once per draw and derives each result from it, so a
 * seed fixes the whole sequence.
 */
#include "engine/base/Random.h"

namespace engine {

namespace {
constexpr std::uint64_t kMultiplier = 0x5DEECE66DULL;
constexpr std::uint64_t kIncrement = 0xB;
constexpr std::uint64_t kMask = (1ULL << 48) - 1;
}  // namespace

Random& Random::shared() {
    static Random generator;
    return generator;
}

void Random::seed(long value) {
    state_ = ((static_cast<std::uint64_t>(static_cast<std::uint32_t>(value)) << 16) | 0x330EULL) & kMask;
}

std::uint64_t Random::advance() {
    state_ = (kMultiplier * state_ + kIncrement) & kMask;
    return state_;
}

// Keeps the top 31 of 48 bits, so the result is never negative.
long Random::nextLong() { return static_cast<long>(advance() >> 17); }

double Random::nextDouble() { return static_cast<double>(advance()) / static_cast<double>(1ULL << 48); }

int Random::nextInt(int low, int high) {
    // Returns without a draw, leaving the sequence where it was.
    if (high <= low) {
        return low;
    }
    // Widened first because `high - low` can overflow int. For 1 to 6 the span is 6, and a draw of
    // 20 gives 1 + 2 = 3.
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low + 1);
    return static_cast<int>(low + static_cast<std::int64_t>(static_cast<std::uint64_t>(nextLong()) % span));
}

}  // namespace engine
