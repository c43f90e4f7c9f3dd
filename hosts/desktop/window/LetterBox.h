#pragma once
// Where a picture of fixed size lies in a window of any size: as large as
// fits with its proportions kept, centred, the rest of the window bars. It
// also takes points of the window back to the picture's pixels, so that a
// click lands where it was seen. All sizes are in one space (the window's
// pixels, or its logical points on a scaled desktop).

struct LetterBox {
    // The picture's rectangle in the window, origin at the top left.
    double left = 0.0;
    double top = 0.0;
    double width = 0.0;
    double height = 0.0;

    // A window or a picture below one unit wide or high is taken as one,
    // so a collapsed window still has a (tiny) picture and no division by 0.
    [[nodiscard]] static LetterBox fit(double pictureWidth, double pictureHeight, double windowWidth,
                                       double windowHeight);

    struct Point {
        double x = 0.0;
        double y = 0.0;
    };
    // A window point as a pixel of the picture (origin at its top left), and
    // whether it lies on the picture; off it, the nearest edge pixel.
    [[nodiscard]] bool toPicture(double windowX, double windowY, double pictureWidth, double pictureHeight,
                                 Point& out) const;
};
