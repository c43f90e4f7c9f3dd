/*
 * Records shapes and replays them as triangles. The draw calls check their input and append a
 * primitive in node space, so bad values are stopped before they are stored; rectangles go through
 * drawPolygon. The draw hook then walks the stored list in order, fades the colours, applies the
 * node's world transform and hands fans and bands to the render queue. Nothing is consumed by
 * drawing: the shapes stay and are sent again at the next draw until clear() empties the list.
 */
#include "engine/core/DrawNode.h"

#include "engine/base/Log.h"
#include "engine/render/RenderQueue.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace engine {

namespace {

bool isFinite(const Vec2& point) { return std::isfinite(point.x) && std::isfinite(point.y); }

// Sides of a dot: enough that a large dot still looks round.
int dotSides(float radius) { return std::clamp(static_cast<int>(radius * 2.0f), 12, 64); }

// Opacity scales alpha before premultiplying, so the colour channels shrink with it, as
// BLEND_PREMULTIPLIED expects. Alpha 0.5 at opacity 51 becomes 0.5 * 0.2 = 0.1.
Color4B faded(const Color4F& color, std::uint8_t opacity) {
    Color4F c = color;
    c.a *= static_cast<float>(opacity) / 255.0f;
    return RenderQueue::premultiply(c);
}

// A band of `width` centred on the segment, in world points.
void addBand(RenderQueue& queue, const AffineTransform& world, const Vec2& from, const Vec2& to, float width,
             const Color4B& color) {
    const Vec2 along = to - from;
    const float length = along.length();
    // Written as negated comparisons so that NaN is turned away too. A zero length, as with two
    // equal neighbouring corners, would otherwise divide by zero below.
    if (!(length > 0.0f) || !(width > 0.0f)) {
        return;
    }
    // The segment turned a quarter turn and scaled to half the width. From (0, 0) to (10, 0) with
    // width 2, the factor is 2 / 2 / 10 = 0.1 and the side is (0, 1), so the band spans y from -1
    // to 1.
    const Vec2 side = Vec2(-along.y, along.x) * (width / 2.0f / length);
    const Vec2 corners[4] = {from - side, to - side, from + side, to + side};
    RenderVertex quad[4];
    for (int i = 0; i < 4; ++i) {
        // The width is added before the transform, so a scaled node gets thicker lines.
        const Vec2 p = world.apply(corners[i]);
        quad[i] = RenderVertex{p.x, p.y, 0.5f, 0.5f, color};
    }
    queue.addQuad(nullptr, RenderQueue::BLEND_PREMULTIPLIED, ShaderKind::Color, quad);
}

void addFan(RenderQueue& queue, const AffineTransform& world, const std::vector<Vec2>& points,
            const Color4B& color) {
    // Indices are 16 bits wide and the queue caps the vertices of one command, so a larger outline
    // is skipped whole and not split.
    if (points.size() < 3 || points.size() > RenderQueue::MAX_VERTICES_PER_COMMAND) {
        return;
    }
    std::vector<RenderVertex> vertices;
    vertices.reserve(points.size());
    for (const Vec2& point : points) {
        const Vec2 p = world.apply(point);
        vertices.push_back(RenderVertex{p.x, p.y, 0.5f, 0.5f, color});
    }
    std::vector<std::uint16_t> indices;
    indices.reserve((points.size() - 2) * 3);
    // Each step makes the triangle (0, i, i + 1). Four corners give (0, 1, 2) and (0, 2, 3): n
    // corners make n - 2 triangles, which is what the reserve above counts.
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        indices.push_back(0);
        indices.push_back(static_cast<std::uint16_t>(i));
        indices.push_back(static_cast<std::uint16_t>(i + 1));
    }
    queue.addTriangles(nullptr, RenderQueue::BLEND_PREMULTIPLIED, ShaderKind::Color, vertices.data(),
                       vertices.size(), indices.data(), indices.size());
}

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
    // The negated test catches NaN, and isfinite adds infinity, which would pass it.
    if (!(borderWidth >= 0.0f) || !std::isfinite(borderWidth)) {
        log("DrawNode::drawPolygon: border width %g is not zero or positive; nothing drawn",
            static_cast<double>(borderWidth));
        return;
    }
    // The corners are checked before anything is stored, so one bad corner refuses the whole
    // polygon and leaves the list unchanged.
    for (int i = 0; i < count; ++i) {
        if (!isFinite(points[i])) {
            log("DrawNode::drawPolygon: point %d is not a number; nothing drawn", i);
            return;
        }
    }
    Primitive polygon;
    polygon.kind = Primitive::Kind::Polygon;
    // Copies the corners, so the caller's array need not outlive this call.
    polygon.points.assign(points, points + count);
    polygon.color = fillColor;
    polygon.borderWidth = borderWidth;
    polygon.borderColor = borderColor;
    primitives_.push_back(std::move(polygon));
}

void DrawNode::drawPolygon(const std::vector<Vec2>& points, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
    drawPolygon(points.empty() ? nullptr : points.data(), static_cast<int>(points.size()), fillColor,
                borderWidth, borderColor);
}

// Any two opposite corners will do; swapping them changes the winding but not the area covered.
// With a border width of 0 the border colour passed here has no effect.
void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    const Vec2 corners[] = {origin, {destination.x, origin.y}, destination, {origin.x, destination.y}};
    drawPolygon(corners, 4, color, 0.0f, color);
}

// The zero alpha makes draw() skip the fan. Bands are centred on the edges, so the outline reaches
// 0.5 outside the rectangle and 0.5 inside.
void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    const Vec2 corners[] = {origin, {destination.x, origin.y}, destination, {origin.x, destination.y}};
    drawPolygon(corners, 4, Color4F{0.0f, 0.0f, 0.0f, 0.0f}, 1.0f, color);
}

void DrawNode::drawDot(const Vec2& position, float radius, const Color4F& color) {
    // A radius of 0 is accepted and stored, but draw() emits nothing for it.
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
    // A width of 0 is likewise kept here and dropped later by addBand.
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

void DrawNode::draw(RenderQueue& queue) {
    const std::uint8_t opacity = getDisplayedOpacity();
    if (primitives_.empty() || opacity == 0) {
        return;
    }
    // Shapes are stored in node space and transformed at each draw, so moving the node needs no
    // change to the list.
    const AffineTransform world = getNodeToWorldTransform();
    for (const Primitive& primitive : primitives_) {
        switch (primitive.kind) {
            case Primitive::Kind::Polygon: {
                const Color4B fill = faded(primitive.color, opacity);
                if (fill.a > 0) {
                    addFan(queue, world, primitive.points, fill);
                }
                // Queued after the fill so that the border lies on top of it. Fill and border are
                // faded and tested separately, which lets either one be fully transparent.
                const Color4B border = faded(primitive.borderColor, opacity);
                if (primitive.borderWidth > 0.0f && border.a > 0) {
                    const std::size_t n = primitive.points.size();
                    for (std::size_t i = 0; i < n; ++i) {
                        // The modulo closes the outline: with four corners, edge 3 runs from
                        // corner 3 back to corner 0.
                        addBand(queue, world, primitive.points[i], primitive.points[(i + 1) % n],
                                primitive.borderWidth, border);
                    }
                }
                break;
            }
            case Primitive::Kind::Dot: {
                const Color4B fill = faded(primitive.color, opacity);
                if (fill.a == 0 || primitive.points.empty() || !(primitive.radius > 0.0f)) {
                    break;
                }
                // Based on the radius in node space, before any world scale: radius 3 gives 6,
                // raised to 12 sides; 20 gives 40; 100 gives 200, cut to 64.
                const int sides = dotSides(primitive.radius);
                std::vector<Vec2> ring;
                ring.reserve(static_cast<std::size_t>(sides));
                for (int i = 0; i < sides; ++i) {
                    const float angle =
                        2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(sides);
                    ring.push_back(primitive.points[0] +
                                   Vec2(std::cos(angle), std::sin(angle)) * primitive.radius);
                }
                addFan(queue, world, ring, fill);
                break;
            }
            case Primitive::Kind::Line: {
                const Color4B color = faded(primitive.color, opacity);
                if (color.a > 0 && primitive.points.size() >= 2) {
                    addBand(queue, world, primitive.points[0], primitive.points[1], primitive.lineWidth,
                            color);
                }
                break;
            }
        }
    }
}

}  // namespace engine
