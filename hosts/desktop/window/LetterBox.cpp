/*
 * Maps between window and picture space: fit makes the rectangle, and toPicture reads it to take a
 * point back.
 */
#include "hosts/desktop/window/LetterBox.h"

#include <algorithm>

LetterBox LetterBox::fit(double pictureWidth, double pictureHeight, double windowWidth, double windowHeight) {
    pictureWidth = std::max(pictureWidth, 1.0);
    pictureHeight = std::max(pictureHeight, 1.0);
    windowWidth = std::max(windowWidth, 1.0);
    windowHeight = std::max(windowHeight, 1.0);
    // The tighter side decides: a 1280 x 720 picture in a 1000 x 1000 window gets 0.78125, so 1000
    // x 562.5 with bars of 218.75 above and below.
    const double scale = std::min(windowWidth / pictureWidth, windowHeight / pictureHeight);
    LetterBox box;
    box.width = pictureWidth * scale;
    box.height = pictureHeight * scale;
    box.left = (windowWidth - box.width) * 0.5;
    box.top = (windowHeight - box.height) * 0.5;
    return box;
}

bool LetterBox::toPicture(double windowX, double windowY, double pictureWidth, double pictureHeight,
                          Point& out) const {
    const double u = (windowX - left) / width;
    const double v = (windowY - top) / height;
    // The right and bottom edges count as outside.
    const bool inside = u >= 0.0 && u < 1.0 && v >= 0.0 && v < 1.0;
    out.x = std::clamp(u, 0.0, 1.0) * pictureWidth;
    out.y = std::clamp(v, 0.0, 1.0) * pictureHeight;
    return inside;
}
