#pragma once
// A node that holds simple shapes in its own space: filled polygons with an
// optional border, rectangles, dots and lines, in the order drawn. Its draw
// hook turns them into untextured triangles: a polygon as a fan from its
// first corner (so convex polygons fill exactly), a border and a line as one
// band per edge, a dot as a many-sided polygon. The node's opacity fades every
// shape.
//
// It does not antialias or compute a bounding box, and leaves its content
// size alone: whoever places it decides what it covers.

#include "engine/base/Color.h"
#include "engine/base/Vec2.h"
#include "engine/core/Node.h"

#include <cstddef>
#include <vector>

namespace engine {

class DrawNode : public Node {
public:
    struct Primitive {
        enum class Kind { Polygon, Dot, Line };
        Kind kind = Kind::Polygon;
        // A polygon's corners in order; a dot's centre; a line's two ends.
        std::vector<Vec2> points;
        // A polygon's or dot's fill; a line's colour.
        Color4F color;
        float radius = 0.0f;       // dots
        float lineWidth = 0.0f;    // lines
        float borderWidth = 0.0f;  // polygons; 0 draws no border
        Color4F borderColor;
    };

    static DrawNode* create();

    // `count` corners from `points`; refused (logged, nothing drawn) for fewer
    // than three, null points, a negative border or a coordinate that is not a
    // number.
    void drawPolygon(const Vec2* points, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    void drawPolygon(const std::vector<Vec2>& points, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    // The rectangle with corners `origin` and `destination`, filled.
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    // Its outline only: a polygon with a clear fill and a border of width 1.
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawDot(const Vec2& position, float radius, const Color4F& color);
    void drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color, float lineWidth = 1.0f);
    void clear() { primitives_.clear(); }

    [[nodiscard]] const std::vector<Primitive>& getPrimitives() const { return primitives_; }

    void draw(RenderQueue& queue) override;

protected:
    DrawNode() = default;

private:
    std::vector<Primitive> primitives_;
};

}  // namespace engine
