// The atlas packer: pieces inside the atlas, apart by the padding, turned
// only when asked to fit, refused when they cannot fit at all.
#include "tools/RectPacker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The right and bottom edges are exclusive: a piece at x 2 that is 60 wide ends at x1 62.
struct Placed {
    int x0, y0, x1, y1;
};

TEST(RectPackerTest, PiecesStayInsideTheAtlasAndApart) {
    std::vector<RectPacker::Piece> mixed;
    // A fixed seed and unsigned arithmetic that wraps give the same 60 sizes on each run, with
    // sides from 8 to 197.
    std::uint32_t seed = 7;
    for (int i = 0; i < 60; ++i) {
        seed = seed * 1664525u + 1013904223u;
        mixed.push_back({8 + static_cast<int>(seed % 190), 8 + static_cast<int>((seed >> 8) % 190)});
    }
    const std::vector<std::vector<RectPacker::Piece>> cases = {
        mixed,
        std::vector<RectPacker::Piece>(30, {60, 250}),
        std::vector<RectPacker::Piece>(25, {490, 276}),
        {{1, 1}},
    };
    constexpr int padding = 2;
    for (const auto& pieces : cases) {
        SCOPED_TRACE(pieces.size());
        const std::optional<RectPacker::Result> result = RectPacker::pack(pieces, 2048, padding);
        ASSERT_TRUE(result.has_value());
        // A power of two shares no bit with the number below it: 512 & 511 is 0, while 500 & 499
        // is not.
        EXPECT_EQ(result->width & (result->width - 1), 0);
        EXPECT_EQ(result->height & (result->height - 1), 0);
        std::vector<Placed> placed;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const RectPacker::Placement& p = result->placements[i];
            // Placements give the corner and the turn, so a turned piece has its sides swapped
            // here.
            const int w = p.rotated ? pieces[i].height : pieces[i].width;
            const int h = p.rotated ? pieces[i].width : pieces[i].height;
            EXPECT_GE(p.x, padding);
            EXPECT_GE(p.y, padding);
            EXPECT_LE(p.x + w + padding, result->width);
            EXPECT_LE(p.y + h + padding, result->height);
            placed.push_back({p.x, p.y, p.x + w, p.y + h});
        }
        for (std::size_t i = 0; i < placed.size(); ++i) {
            for (std::size_t j = i + 1; j < placed.size(); ++j) {
                const Placed& a = placed[i];
                const Placed& b = placed[j];
                // A gap of the padding's width along one axis is enough.
                const bool apart = a.x1 + padding <= b.x0 || b.x1 + padding <= a.x0 ||
                                   a.y1 + padding <= b.y0 || b.y1 + padding <= a.y0;
                EXPECT_TRUE(apart) << "pieces " << i << " and " << j;
            }
        }
    }
}

TEST(RectPackerTest, TurnsAPieceOnlyWhenThatFitsAndRefusesWhatCannotFit) {
    // At 300 wide the piece cannot stand in a 64-wide atlas; turned, it takes 40 by 300 and fits.
    const auto turned = RectPacker::packInto({{300, 40}}, 64, 512, 2);
    ASSERT_TRUE(turned.has_value());
    EXPECT_TRUE((*turned)[0].rotated);
    const auto upright = RectPacker::packInto({{40, 300}}, 64, 512, 2);
    ASSERT_TRUE(upright.has_value());
    EXPECT_FALSE((*upright)[0].rotated);

    // 3000 exceeds 2048 whichever way the piece lies.
    EXPECT_FALSE(RectPacker::pack({{3000, 10}}, 2048, 2).has_value());
    // Two sides of 1100 make 2200, so no two of these pieces fit side by side or one above the
    // other.
    EXPECT_FALSE(RectPacker::pack(std::vector<RectPacker::Piece>(5, {1100, 1100}), 2048, 2).has_value());
}

}  // namespace
