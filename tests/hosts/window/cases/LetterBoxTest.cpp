// The frame in a window of any size, and window points back to the frame.

#include "hosts/desktop/window/LetterBox.h"

#include <gtest/gtest.h>

namespace {

struct Fit {
    double windowWidth, windowHeight;
    double left, top, width, height;
};

TEST(LetterBoxTest, TheFrameIsAsLargeAsFitsCentredWithBarsOnOneAxisOnly) {
    // A 1280 x 720 frame.
    const Fit fits[] = {
        {1280, 720, 0, 0, 1280, 720},             // its own size
        {3840, 2160, 0, 0, 3840, 2160},           // 4K: scaled up, no bars
        {900, 900, 0, 196.875, 900, 506.25},      // square: bars above and below
        {1600, 400, 444.4444, 0, 711.1111, 400},  // wide: bars at the sides
        {1, 1, 0, 0.21875, 1, 0.5625},            // collapsed: tiny, still centred
        {0, 0, 0, 0.21875, 1, 0.5625},            // none at all is taken as one
    };
    for (const Fit& fit : fits) {
        SCOPED_TRACE(::testing::Message() << fit.windowWidth << "x" << fit.windowHeight);
        const LetterBox box = LetterBox::fit(1280, 720, fit.windowWidth, fit.windowHeight);
        EXPECT_NEAR(box.left, fit.left, 1e-3);
        EXPECT_NEAR(box.top, fit.top, 1e-3);
        EXPECT_NEAR(box.width, fit.width, 1e-3);
        EXPECT_NEAR(box.height, fit.height, 1e-3);
    }
}

TEST(LetterBoxTest, WindowPointsMapToFramePixelsAndPointsInTheBarsToTheNearestEdge) {
    const LetterBox box = LetterBox::fit(1280, 720, 900, 900);  // bars 196.875 high
    struct Case {
        double x, y;
        bool inside;
        double frameX, frameY;
    };
    const Case cases[] = {
        {450, 450, true, 640, 360},  // the middle
        {0, 196.875, true, 0, 0},    // the frame's top left corner
        {899.99, 703.12, true, 1279.99, 719.99},
        {450, 100, false, 640, 0},    // the bar above: the top edge
        {450, 890, false, 640, 720},  // the bar below: the bottom edge
        {-5, 450, false, 0, 360},     // off the window's left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        LetterBox::Point pixel;
        EXPECT_EQ(box.toPicture(c.x, c.y, 1280, 720, pixel), c.inside);
        EXPECT_NEAR(pixel.x, c.frameX, 0.05);
        EXPECT_NEAR(pixel.y, c.frameY, 0.05);
    }
}

}  // namespace
