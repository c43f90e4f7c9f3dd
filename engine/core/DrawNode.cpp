/*
 * Validates shapes and appends them to the node's primitive list in call order; no pixels are
 * produced. The two rectangle calls and the vector overload go through the pointer form of
 * drawPolygon, so its checks cover them too, while dots and lines check their own input. A refused
 * shape is logged and leaves the list as it was.
 */
#include "engine/core/DrawNode.h"

#include "engine/base/Log.h"

#include <cmath>
#include <utility>

namespace engine {

namespace {

bool isFinite(const Vec2& point) { return std::isfinite(point.x) && std::isfinite(point.y); }

}  // namespace

DrawNode* DrawNode::create() {
    auto* node = new DrawNode();
    node->init();
    node->autorelease();
    return node;
}

void DrawNode::drawPolygon(const Vec2* points, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
    if (points == nullptr) {
        log("DrawNode::drawPolygon: no points given; nothing drawn");
        return;
    }
    if (count < 3) {
        log("DrawNode::drawPolygon: %d points given, a polygon needs at least 3; nothing drawn", count);
        return;
    }
    // Written as a negated >= so that NaN, which fails every ordered comparison, is refused too;
    // the second test catches infinity.
    if (!(borderWidth >= 0.0f) || !std::isfinite(borderWidth)) {
        log("DrawNode::drawPolygon: border width %g is not zero or positive; nothing drawn",
            static_cast<double>(borderWidth));
        return;
    }
    // All corners are checked before the primitive is built, so one bad corner rejects the whole
    // polygon, not just that point.
    for (int i = 0; i < count; ++i) {
        if (!isFinite(points[i])) {
            log("DrawNode::drawPolygon: point %d is not a number; nothing drawn", i);
            return;
        }
    }
    Primitive polygon;
    polygon.kind = Primitive::Kind::Polygon;
    // Copies the corners, so the caller's array need not outlive the call.
    polygon.points.assign(points, points + count);
    polygon.color = fillColor;
    polygon.borderWidth = borderWidth;
    polygon.borderColor = borderColor;
    primitives_.push_back(std::move(polygon));
}

void DrawNode::drawPolygon(const std::vector<Vec2>& points, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
    // An empty vector becomes null, so it is reported as having no points, not as having too few.
    drawPolygon(points.empty() ? nullptr : points.data(), static_cast<int>(points.size()), fillColor,
                borderWidth, borderColor);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    // The corners go round the edge in order so that the sides do not cross: (0, 0) and (4, 2)
    // give (0, 0), (4, 0), (4, 2), (0, 2).
    const Vec2 corners[] = {origin, {destination.x, origin.y}, destination, {origin.x, destination.y}};
    drawPolygon(corners, 4, color, 0.0f, color);
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    const Vec2 corners[] = {origin, {destination.x, origin.y}, destination, {origin.x, destination.y}};
    drawPolygon(corners, 4, Color4F{0.0f, 0.0f, 0.0f, 0.0f}, 1.0f, color);
}

void DrawNode::drawDot(const Vec2& position, float radius, const Color4F& color) {
    if (!isFinite(position) || !std::isfinite(radius) || radius < 0.0f) {
        log("DrawNode::drawDot: centre (%g, %g) or radius %g is not usable; nothing drawn",
            static_cast<double>(position.x), static_cast<double>(position.y), static_cast<double>(radius));
        return;
    }
    Primitive dot;
    dot.kind = Primitive::Kind::Dot;
    dot.points = {position};
    dot.color = color;
    dot.radius = radius;
    primitives_.push_back(std::move(dot));
}

void DrawNode::drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color, float lineWidth) {
    if (!isFinite(origin) || !isFinite(destination) || !std::isfinite(lineWidth) || lineWidth < 0.0f) {
        log("DrawNode::drawLine: an end or the width %g is not usable; nothing drawn",
            static_cast<double>(lineWidth));
        return;
    }
    Primitive line;
    line.kind = Primitive::Kind::Line;
    line.points = {origin, destination};
    line.color = color;
    line.lineWidth = lineWidth;
    primitives_.push_back(std::move(line));
}

}  // namespace engine
