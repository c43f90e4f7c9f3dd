#pragma once
// Draws the placeholder figure of one sprite frame, as an artist's frame
// would hold it: a figure on a transparent frame of the untrimmed size,
// covering a given share of it (a third unless its sheet is short of room),
// in the colour of its subject (the character or prop the frame shows, so
// all of a character's animations look alike and differ from the others'),
// labelled with the animation's name and the frame number. The figure bobs
// and a marker moves with the frame number, so a playing animation shows.

#include "tools/Canvas.h"

#include <string>

// The drawn part of a frame: everything outside it is transparent.
struct FrameArt {
    Canvas pixels{0, 0};
    // Its top-left corner in the untrimmed frame.
    int x = 0;
    int y = 0;
};

class FramePainter {
public:
    static constexpr double FIGURE_SHARE = 1.0 / 3.0;

    // "int07_grimble_hit012.png" -> "int07_grimble_hit".
    [[nodiscard]] static std::string animationOf(const std::string& frameName);
    // The trailing digits of the name as written ("012"); empty when none.
    [[nodiscard]] static std::string numberOf(const std::string& frameName);
    // The first word of the animation that is not a step tag ("int07",
    // "in12", "act18", ...), lower case: "grimble".
    [[nodiscard]] static std::string subjectOf(const std::string& frameName);

    // `share` is the part of the frame's area that the figure's box covers.
    [[nodiscard]] static FrameArt paint(const std::string& frameName, int width, int height,
                                        double share = FIGURE_SHARE);
    // The whole untrimmed frame, for comparing with what a sheet gives back.
    [[nodiscard]] static Canvas paintUntrimmed(const std::string& frameName, int width, int height,
                                               double share = FIGURE_SHARE);
};
