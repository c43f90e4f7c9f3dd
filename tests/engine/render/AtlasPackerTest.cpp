// The shelf packer behind the renderer's shared pages: places stay inside the
// page and never overlap, a full page says so, and an emptied page is whole
// again.

#include "engine/render/AtlasPacker.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Place {
    int x, y, w, h;
};

bool overlap(const Place& a, const Place& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(AtlasPackerTest, PlacesOfMixedSizesStayInsideAndApartUntilThePageIsFull) {
    engine::AtlasPacker packer(128);
    std::vector<Place> places;
    // Props and their glows, as an activity loads them.
    const int sizes[][2] = {{62, 62}, {72, 72}, {30, 10}, {62, 62}, {12, 40}, {72, 72}, {5, 5}, {62, 62}};
    int refused = 0;
    for (int round = 0; round < 6; ++round) {
        for (const auto& size : sizes) {
            Place p{0, 0, size[0], size[1]};
            if (!packer.insert(p.w, p.h, p.x, p.y)) {
                ++refused;
                continue;
            }
            ASSERT_GE(p.x, 0);
            ASSERT_GE(p.y, 0);
            ASSERT_LE(p.x + p.w, 128);
            ASSERT_LE(p.y + p.h, 128);
            for (const Place& other : places) {
                ASSERT_FALSE(overlap(p, other)) << p.x << "," << p.y << " " << p.w << "x" << p.h;
            }
            places.push_back(p);
        }
    }
    EXPECT_GT(refused, 0) << "six rounds cannot fit in one 128 x 128 page";
    EXPECT_GE(places.size(), 4u);

    int x = 0;
    int y = 0;
    EXPECT_FALSE(packer.insert(129, 1, x, y));
    EXPECT_FALSE(packer.insert(0, 4, x, y));
    packer.reset();
    ASSERT_TRUE(packer.insert(128, 128, x, y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

}  // namespace
