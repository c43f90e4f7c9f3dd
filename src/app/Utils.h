#pragma once
// Small static helpers shared by the launch code and the activities: the
// content scale factor of the 479-point-high design grid and a
// point-in-polygon test for touch areas. No state; never instantiated.

#include "engine/base/Vec2.h"

class Utils {
public:
    // The height every layout is authored for.
    static constexpr float DESIGN_HEIGHT = 479.0f;
    // The width every clip is shown at.
    static constexpr float DESIGN_WIDTH = 852.0f;

    // Design resolution = the visible size (no-border), content scale
    // factor = 479 / visible height. A zero height leaves the factor as it is.
    static void setScaleFactor();
    [[nodiscard]] static float getScaleFactor();
    // Even-odd ray cast of (x, y), rounded to whole numbers, against the
    // polygon of `count` corners; false for fewer than three corners or a
    // null polygon.
    [[nodiscard]] static bool checkPoint(const engine::Vec2* polygon, double x, double y, int count);

    virtual ~Utils() = default;
    Utils() = delete;
};
