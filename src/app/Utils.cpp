/*
 * Fits the engine's coordinates to the visible area and tests touch points against polygons. The
 * scale functions work on the shared Director; the polygon test depends on its arguments alone.
 */
#include "app/Utils.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"

#include <cmath>

void Utils::setScaleFactor() {
    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    // Written as negated comparisons so that a NaN size is turned away along with zero and
    // negative ones.
    if (!(visible.height > 0.0f) || !(visible.width > 0.0f)) {
        engine::log("Utils::setScaleFactor: the visible size is %g x %g; the scale factor stays %g",
                    visible.width, visible.height, director->getContentScaleFactor());
        return;
    }
    director->setDesignResolutionSize(visible.width, visible.height, engine::ResolutionPolicy::NO_BORDER);
    director->setContentScaleFactor(DESIGN_HEIGHT / visible.height);
}

float Utils::getScaleFactor() { return engine::Director::getInstance()->getContentScaleFactor(); }

bool Utils::checkPoint(const engine::Vec2* polygon, double x, double y, int count) {
    if (polygon == nullptr || count < 3) {
        return false;
    }
    const double px = std::round(x);
    const double py = std::round(y);
    bool inside = false;
    for (int i = 0, j = count - 1; i < count; j = i++) {
        const engine::Vec2& a = polygon[i];
        const engine::Vec2& b = polygon[j];
        // Edges with both ends on the same side of the ray are skipped. That includes horizontal
        // ones, so dy below is not zero.
        if ((static_cast<double>(a.y) > py) == (static_cast<double>(b.y) > py)) {
            continue;
        }
        // The corners' differences in single precision, as the touch tables
        // were tuned with; the crossing itself in double.
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        const double crossing = static_cast<double>(a.x) + static_cast<double>(dx) *
                                                               (py - static_cast<double>(a.y)) /
                                                               static_cast<double>(dy);
        // For the square (0,0) to (10,10) and the point (5,5), the right edge crosses at 10 and
        // toggles, the left at 0 does not: one toggle, so inside.
        if (px < crossing) {
            inside = !inside;
        }
    }
    return inside;
}
