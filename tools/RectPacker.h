#pragma once
// Packs rectangles into one atlas the way sprite-sheet packers do: maximal
// free rectangles, each piece placed by one of the usual rules (least
// leftover short side, long side or area, or lowest position), turned 90
// degrees where that fits better, with padding between pieces and along the
// border. The atlas is the smallest power-of-two size, up to a limit, that
// one of the rules fills with every piece; rules that turn pieces are tried
// first, then the same rules upright.

#include <optional>
#include <vector>

class RectPacker {
public:
    struct Piece {
        int width = 0;
        int height = 0;
    };
    struct Placement {
        // Top-left corner in the atlas; a turned piece covers height x width.
        int x = 0;
        int y = 0;
        bool rotated = false;
    };
    struct Result {
        int width = 0;
        int height = 0;
        // In the order of the pieces given.
        std::vector<Placement> placements;
    };

    // nullopt when the pieces do not fit an atlas of maxSide x maxSide.
    [[nodiscard]] static std::optional<Result> pack(const std::vector<Piece>& pieces, int maxSide,
                                                    int padding);
    enum class Rule { ShortSide, LongSide, Area, BottomLeft };

    // One try at a fixed atlas size.
    [[nodiscard]] static std::optional<std::vector<Placement>> packInto(const std::vector<Piece>& pieces,
                                                                        int width, int height, int padding,
                                                                        Rule rule = Rule::ShortSide,
                                                                        bool mayTurn = true);
};
