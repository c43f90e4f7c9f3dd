/*
 * Places rectangles by keeping a list of maximal free boxes, which may overlap one another. pack()
 * lists the atlas sizes worth trying, smallest first, and calls packInto() for each with every
 * rule, returning the first success. packInto() puts each piece into the free box with the lowest
 * score and lets splitFree() cut the claimed area out of the list. No piece is moved once placed,
 * so an attempt fails as soon as one piece finds no box.
 */
#include "tools/RectPacker.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <numeric>

namespace {

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};

// Shared edges count as inside, so two equal boxes contain each other.
bool contains(const Box& outer, const Box& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// Boxes that only touch do not overlap, so neighbours may share an edge.
bool overlaps(const Box& a, const Box& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// What is left of each free box that `used` cuts, as up to four maximal boxes.
void splitFree(std::vector<Box>& free, const Box& used) {
    std::vector<Box> next;
    next.reserve(free.size() + 4);
    for (const Box& box : free) {
        if (!overlaps(box, used)) {
            next.push_back(box);
            continue;
        }
        // Each remainder keeps the full height or width of the box, so remainders overlap at the
        // corners. A box of 100x80 at 0,0 with 30x20 used in its corner leaves 70x80 at 30,0 and
        // 60 rows of full width at 0,20.
        if (used.x > box.x) {
            next.push_back({box.x, box.y, used.x - box.x, box.h});
        }
        if (used.x + used.w < box.x + box.w) {
            next.push_back({used.x + used.w, box.y, box.x + box.w - used.x - used.w, box.h});
        }
        if (used.y > box.y) {
            next.push_back({box.x, box.y, box.w, used.y - box.y});
        }
        if (used.y + used.h < box.y + box.h) {
            next.push_back({box.x, used.y + used.h, box.w, box.y + box.h - used.y - used.h});
        }
    }
    // Boxes inside other boxes add nothing.
    std::vector<Box> pruned;
    pruned.reserve(next.size());
    for (std::size_t i = 0; i < next.size(); ++i) {
        bool inside = false;
        for (std::size_t j = 0; j < next.size() && !inside; ++j) {
            inside = i != j && contains(next[j], next[i]) &&
                     (!contains(next[i], next[j]) || j < i);  // of two equal boxes, keep the first
        }
        if (!inside) {
            pruned.push_back(next[i]);
        }
    }
    free = std::move(pruned);
}

}  // namespace

std::optional<std::vector<RectPacker::Placement>> RectPacker::packInto(const std::vector<Piece>& pieces,
                                                                       int width, int height, int padding,
                                                                       Rule rule, bool mayTurn) {
    // Every piece claims its padding on the right and below; the border gets
    // the same padding on all four sides.
    std::vector<Box> free = {{padding, padding, width - padding, height - padding}};
    // Nothing is left inside the border. With a padding of 2, a 64-pixel side has 62 free; a piece
    // of 60 claims all of it and still ends 2 pixels before the edge.
    if (free[0].w <= 0 || free[0].h <= 0) {
        return std::nullopt;
    }
    // Largest first: big pieces place badly late.
    std::vector<std::size_t> order(pieces.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorts indices by longer side, then by area; pieces equal in both keep the order given, so
    // the same input packs the same way each time.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int sideA = std::max(pieces[a].width, pieces[a].height);
        const int sideB = std::max(pieces[b].width, pieces[b].height);
        if (sideA != sideB) {
            return sideA > sideB;
        }
        return std::int64_t{pieces[a].width} * pieces[a].height >
               std::int64_t{pieces[b].width} * pieces[b].height;
    });
    // Filled by piece index rather than in sorted order, so the results line up with `pieces`.
    std::vector<Placement> placements(pieces.size());
    for (std::size_t index : order) {
        const int w = pieces[index].width + padding;
        const int h = pieces[index].height + padding;
        // INT_MAX also marks that no box has taken the piece yet.
        int bestShort = INT_MAX;
        int bestLong = INT_MAX;
        Box best;
        bool bestRotated = false;
        for (const Box& box : free) {
            for (const bool rotated : {false, true}) {
                if (rotated && !mayTurn) {
                    continue;
                }
                const int pw = rotated ? h : w;
                const int ph = rotated ? w : h;
                if (pw > box.w || ph > box.h) {
                    continue;
                }
                // The score to lower first, then the tie-break.
                int shortSide = std::min(box.w - pw, box.h - ph);
                int longSide = std::max(box.w - pw, box.h - ph);
                // A 30x20 claim in a 100x80 box at 0,0 leaves 70 and 60. ShortSide scores it 60
                // then 70, LongSide 70 then 60, Area 7400 then 60, and BottomLeft 20, its lower
                // edge, then 0, its x.
                switch (rule) {
                    case Rule::ShortSide:
                        break;
                    case Rule::LongSide:
                        std::swap(shortSide, longSide);
                        break;
                    case Rule::Area:
                        longSide = shortSide;
                        shortSide = box.w * box.h - pw * ph;
                        break;
                    case Rule::BottomLeft:
                        shortSide = box.y + ph;
                        longSide = box.x;
                        break;
                }
                // A turn must win outright: unturned pieces are cheaper to draw and read.
                if (shortSide < bestShort || (shortSide == bestShort && longSide < bestLong)) {
                    bestShort = shortSide;
                    bestLong = longSide;
                    best = {box.x, box.y, pw, ph};
                    bestRotated = rotated;
                }
            }
        }
        // One piece without a place ends the attempt; pack() then moves on to another rule, to
        // upright pieces or to a larger size.
        if (bestShort == INT_MAX) {
            return std::nullopt;
        }
        placements[index] = {best.x, best.y, bestRotated && w != h};
        splitFree(free, best);
    }
    return placements;
}

std::optional<RectPacker::Result> RectPacker::pack(const std::vector<Piece>& pieces, int maxSide,
                                                   int padding) {
    // With no pieces the area stays 0, and the result is the first size with room inside the
    // border: 4x4 for a padding of 2.
    std::int64_t area = 0;
    int longest = 1;
    for (const Piece& piece : pieces) {
        area += std::int64_t{piece.width + padding} * (piece.height + padding);
        // The shorter side counts, because a piece may lie either way but neither atlas side can
        // be less than that. A 100x20 piece with a padding of 2 asks for 24 here; packInto() finds
        // out whether its 100 fits.
        longest = std::max(longest, std::min(piece.width, piece.height) + 2 * padding);
    }
    // Power-of-two sizes by area, wider before taller, from the first that
    // could hold the pieces at all.
    std::vector<std::pair<int, int>> sizes;
    for (int w = 1; w <= maxSide; w *= 2) {
        for (int h = 1; h <= maxSide; h *= 2) {
            // Neither side may be more than twice the other.
            if (std::int64_t{w} * h >= area && w >= longest && h >= longest && h <= 2 * w && w <= 2 * h) {
                sizes.emplace_back(w, h);
            }
        }
    }
    std::sort(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) {
        const std::int64_t areaA = std::int64_t{a.first} * a.second;
        const std::int64_t areaB = std::int64_t{b.first} * b.second;
        // At equal area the wider comes first, 512x256 before 256x512.
        return areaA != areaB ? areaA < areaB : a.first > b.first;
    });
    // Size is the outermost loop, so a smaller atlas wins whichever rule fills it. Each size gets
    // up to eight attempts.
    for (const auto& [w, h] : sizes) {
        for (const bool mayTurn : {true, false}) {
            for (const Rule rule : {Rule::ShortSide, Rule::LongSide, Rule::Area, Rule::BottomLeft}) {
                if (std::optional<std::vector<Placement>> placements =
                        packInto(pieces, w, h, padding, rule, mayTurn)) {
                    return Result{w, h, std::move(*placements)};
                }
            }
        }
    }
    return std::nullopt;
}
