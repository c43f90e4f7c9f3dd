#pragma once
// The process-wide 48-bit linear-congruential generator. Its draws equal the C
// library's srand48/lrand48/drand48 sequence for the same seed, so a run seeded
// the same way repeats exactly.

#include <cstdint>

namespace engine {

class Random {
public:
    static Random& shared();

    // As srand48: the high 32 bits of the state are the seed, the low 16 are 0x330E.
    void seed(long value);
    // As lrand48: a non-negative value below 2^31.
    [[nodiscard]] long nextLong();
    // As drand48: a value in [0, 1).
    [[nodiscard]] double nextDouble();
    // A value in [low, high] (both included); high < low gives low.
    [[nodiscard]] int nextInt(int low, int high);

    [[nodiscard]] std::uint64_t state() const { return state_; }

private:
    std::uint64_t advance();

    std::uint64_t state_ = 0x1234ABCD330EULL;
};

}  // namespace engine
