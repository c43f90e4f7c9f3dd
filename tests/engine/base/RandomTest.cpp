/*
 * Compares Random with the C library's 48-bit generator, draw by draw, and checks the bounds of
 * nextInt.
 */
#include "engine/base/Random.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(RandomTest, DrawsEqualTheCLibrarySequenceForTheSameSeed) {
    for (long seed : {0L, 1L, 42L, 123456789L, -7L, 0x7FFFFFFFL}) {
        engine::Random random;
        random.seed(seed);
        srand48(seed);
        for (int i = 0; i < 1000; ++i) {
            ASSERT_EQ(random.nextLong(), lrand48()) << "seed " << seed << " draw " << i;
        }
        // Both generators are seeded again so the double draws start from equal states.
        random.seed(seed);
        srand48(seed);
        for (int i = 0; i < 100; ++i) {
            ASSERT_DOUBLE_EQ(random.nextDouble(), drand48()) << "seed " << seed << " draw " << i;
        }
    }
}

TEST(RandomTest, NextIntStaysInItsClosedRangeAndReachesBothEnds) {
    engine::Random random;
    random.seed(5);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        int value = random.nextInt(1, 8);
        ASSERT_GE(value, 1);
        ASSERT_LE(value, 8);
        sawLow |= value == 1;
        sawHigh |= value == 8;
    }
    EXPECT_TRUE(sawLow);
    EXPECT_TRUE(sawHigh);
    // A range of one value returns that value, and a reversed range returns its first argument.
    EXPECT_EQ(random.nextInt(3, 3), 3);
    EXPECT_EQ(random.nextInt(9, 2), 9);
}

}  // namespace
