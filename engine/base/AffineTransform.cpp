/*
 * Works out a rectangle's image as an upright box, and the inverse by way of the determinant.
 */
#include "engine/base/AffineTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {

Rect AffineTransform::apply(const Rect& r) const {
    // A rotation can make any corner the extreme one: with a=0, b=1, c=-1, d=0, a 4 by 2 rectangle
    // at the origin comes to span x -2..0 and y 0..4.
    Vec2 corners[4] = {apply(Vec2(r.getMinX(), r.getMinY())), apply(Vec2(r.getMaxX(), r.getMinY())),
                       apply(Vec2(r.getMinX(), r.getMaxY())), apply(Vec2(r.getMaxX(), r.getMaxY()))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::invert() const {
    float determinant = a * d - b * c;
    if (std::fabs(determinant) < 1e-12f) {
        log("AffineTransform::invert: transform is singular (a scale of 0?); identity used instead");
        return IDENTITY;
    }
    float inv = 1.0f / determinant;
    // A scale of 2 with tx=6 has determinant 4 and inverts to a scale of 0.5 with tx=-3.
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

}  // namespace engine
