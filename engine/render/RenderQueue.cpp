/*
 * Builds one frame's list of draw and clip commands in plain memory and drops shapes that cannot
 * show. A shape is first tested by cannotShow(), then commandFor() extends the last command or
 * opens a new one, and the shape's vertices and indices go to the end of the shared arrays.
 * Commands are ranges in those arrays, so only the last one can grow. Clips are kept twice, as
 * commands for the renderer and as nested bounds for the culling. The visible area has to be set
 * before the shapes and clips it should judge, and it outlives clear().
 */
#include "engine/render/RenderQueue.h"

#include "engine/base/Log.h"
#include "engine/res/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Adding 127 before the division rounds to the nearest value instead of down: channel 255 at
// opacity 128 gives (32640 + 127) / 255 = 128, so white stays equal to its alpha.
Color4B RenderQueue::premultiply(const Color3B& color, std::uint8_t opacity) {
    const auto scale = [opacity](std::uint8_t channel) {
        return static_cast<std::uint8_t>((channel * opacity + 127) / 255);
    };
    return Color4B{scale(color.r), scale(color.g), scale(color.b), opacity};
}

// NaN and infinite inputs count as 0, so no undefined float-to-integer conversion can happen.
// Colour {1, 0.5, 0, 0.5} becomes bytes 128, 64, 0, 128.
Color4B RenderQueue::premultiply(const Color4F& color) {
    const auto byte = [](float value) {
        return static_cast<std::uint8_t>(
            std::lround(std::clamp(std::isfinite(value) ? value : 0.0f, 0.0f, 1.0f) * 255.0f));
    };
    const float alpha = std::clamp(std::isfinite(color.a) ? color.a : 0.0f, 0.0f, 1.0f);
    return Color4B{byte(color.r * alpha), byte(color.g * alpha), byte(color.b * alpha), byte(alpha)};
}

// Starts a new frame. The visible area, its slack and the glyph atlases stay as they were; the
// vectors keep their capacity, so a similar frame needs no new allocation.
void RenderQueue::clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    // Has to be reset together with clipBounds_: popClip() takes a bound off whenever this count
    // is above zero.
    clipDepth_ = 0;
    quads_ = 0;
    shapes_ = 0;
    culled_ = 0;
    clipBounds_.clear();
}

// A negative, NaN or infinite slack counts as 0. For an 800 wide area at x 0 with slack 2,
// visible_ runs from -2 to 802 and serves the culling, while frame_ keeps 0 to 800 for the test of
// a covering quad.
void RenderQueue::setVisibleArea(const Rect& worldRect, float slack) {
    slack_ = std::isfinite(slack) && slack > 0.0f ? slack : 0.0f;
    visible_ = Bounds{worldRect.getMinX() - slack_, worldRect.getMinY() - slack_,
                      worldRect.getMaxX() + slack_, worldRect.getMaxY() + slack_};
    frame_ = Bounds{worldRect.getMinX(), worldRect.getMinY(), worldRect.getMaxX(), worldRect.getMaxY()};
    hasVisibleArea_ = true;
}

bool RenderQueue::hidesAllBeneath(const Texture2D* texture, const BlendFunc& blend, ShaderKind shader,
                                  const RenderVertex (&corners)[4]) const {
    // Untextured quads sample the white texel, which is opaque.
    if (!hasVisibleArea_ || clipDepth_ != 0 || !(blend == BLEND_PREMULTIPLIED) ||
        shader != ShaderKind::Color || (texture != nullptr && !texture->isOpaque())) {
        return false;
    }
    // Alpha is interpolated between the corners, so a single corner below 255 would let what lies
    // beneath show through.
    for (const RenderVertex& v : corners) {
        if (v.color.a != 255) {
            return false;
        }
    }
    // Corners are bottom-left, bottom-right, top-left, top-right before any
    // turn: an upright or quarter-turned rectangle keeps two pairs of edges
    // on the axes.
    const RenderVertex* c = corners;
    // The comparisons are exact on purpose of a one-sided result: a quad that is off the axes by a
    // rounding error fails here, which costs some overdraw but drops nothing that could show.
    const bool upright = c[0].x == c[2].x && c[1].x == c[3].x && c[0].y == c[1].y && c[2].y == c[3].y;
    const bool turned = c[0].y == c[2].y && c[1].y == c[3].y && c[0].x == c[1].x && c[2].x == c[3].x;
    if (!upright && !turned) {
        return false;
    }
    const float minX = std::min({c[0].x, c[1].x, c[2].x, c[3].x});
    const float maxX = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    const float minY = std::min({c[0].y, c[1].y, c[2].y, c[3].y});
    const float maxY = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    // A quarter of a pixel short of an edge still covers every pixel centre.
    const float give = slack_ * 0.25f;
    // With slack 2 the quad may fall short by 0.5: for a frame from 0 to 800, edges at 0.5 and
    // 799.5 pass, an edge at 0.6 does not.
    return minX <= frame_.minX + give && minY <= frame_.minY + give && maxX >= frame_.maxX - give &&
           maxY >= frame_.maxY - give;
}

// Reads vertices[0] before the loop, so count must be at least 1; addQuad() passes 4 and
// addTriangles() turns empty shapes away first.
bool RenderQueue::cannotShow(const RenderVertex* vertices, std::size_t count, const BlendFunc& blend) const {
    // A clear source changes nothing when the frame's own share is kept whole:
    // true of "over" and additive, whatever the texture holds, as the texel is
    // multiplied by the vertex colour.
    constexpr std::uint32_t kZero = 0;
    constexpr std::uint32_t kOne = 1;
    constexpr std::uint32_t kSrcAlpha = 0x0302;
    constexpr std::uint32_t kOneMinusSrcAlpha = 0x0303;
    // With source alpha 0 the factor ONE_MINUS_SRC_ALPHA is 1, the same as ONE, so the frame's
    // pixel comes through unchanged.
    const bool clearKeepsFrame = (blend.src == kOne || blend.src == kSrcAlpha || blend.src == kZero) &&
                                 (blend.dst == kOne || blend.dst == kOneMinusSrcAlpha);
    bool clear = clearKeepsFrame;
    Bounds b{vertices[0].x, vertices[0].y, vertices[0].x, vertices[0].y};
    for (std::size_t i = 0; i < count; ++i) {
        const RenderVertex& v = vertices[i];
        const Color4B& c = v.color;
        // Alpha 0 alone is not enough: under additive blending a vertex colour of (50, 0, 0, 0)
        // still adds red.
        clear = clear && c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0;
        b.minX = std::min(b.minX, v.x);
        b.maxX = std::max(b.maxX, v.x);
        b.minY = std::min(b.minY, v.y);
        b.maxY = std::max(b.maxY, v.y);
    }
    if (clear) {
        return true;
    }
    if (!clipBounds_.empty() || hasVisibleArea_) {
        // pushClip() has already cut the innermost bounds by the outer ones, so one rectangle is
        // enough to test. An area without width or height hides everything; a shape that just
        // touches an edge is kept.
        const Bounds& area = clipBounds_.empty() ? visible_ : clipBounds_.back();
        // Written so that a NaN corner keeps the shape (the GL decides).
        if (b.maxX < area.minX || b.minX > area.maxX || b.maxY < area.minY || b.minY > area.maxY ||
            area.maxX <= area.minX || area.maxY <= area.minY) {
            return true;
        }
    }
    return false;
}

namespace {

// 0 stands both for no texture and for a texture outside the shared pages; real page numbers are
// not 0.
std::uint32_t pageOf(const Texture2D* texture) {
    return texture != nullptr ? texture->getAtlasPlace().page : 0;
}

// Texture coordinates of a texture placed in a shared page, in that page.
// The place covers the texture alone, so coordinates beyond its edges stop
// at them, as clamping to the edge would.
void toPage(const AtlasPlace& place, RenderVertex& v) {
    // With u0 0.25 and u1 0.5, u 0.5 becomes 0.375 and u 2 stops at 0.5. A second pass would
    // shrink the result again, so this may run only once per vertex.
    v.u = place.u0 + std::clamp(v.u, 0.0f, 1.0f) * (place.u1 - place.u0);
    v.v = place.v0 + std::clamp(v.v, 0.0f, 1.0f) * (place.v1 - place.v0);
}

}  // namespace

// Only the last command is considered, because joining an earlier one would change the drawing
// order. A clip command in between therefore ends a batch. The returned reference is good until
// commands_ grows again.
RenderCommand& RenderQueue::commandFor(Texture2D* texture, const BlendFunc& blend, ShaderKind shader,
                                       std::size_t vertexCount) {
    if (!commands_.empty()) {
        RenderCommand& last = commands_.back();
        const std::uint32_t page = pageOf(texture);
        // The test for page 0 keeps two unrelated textures outside any page from being taken for
        // neighbours.
        const bool sameTexture = last.texture == texture || (page != 0 && pageOf(last.texture) == page);
        if (last.kind == RenderCommand::Kind::Draw && sameTexture && last.blend == blend &&
            last.shader == shader && last.vertexCount + vertexCount <= MAX_VERTICES_PER_COMMAND) {
            return last;
        }
    }
    RenderCommand command;
    command.kind = RenderCommand::Kind::Draw;
    command.texture = texture;
    command.blend = blend;
    command.shader = shader;
    // The ranges start at the present ends of the arrays, so the caller has to append its vertices
    // and indices before another command is opened.
    command.firstVertex = static_cast<std::uint32_t>(vertices_.size());
    command.firstIndex = static_cast<std::uint32_t>(indices_.size());
    commands_.push_back(command);
    return commands_.back();
}

void RenderQueue::addQuad(Texture2D* texture, const BlendFunc& blend, ShaderKind shader,
                          const RenderVertex (&given)[4]) {
    RenderVertex inPage[4];
    const bool paged = pageOf(texture) != 0;
    if (paged) {
        for (int i = 0; i < 4; ++i) {
            inPage[i] = given[i];
            toPage(texture->getAtlasPlace(), inPage[i]);
        }
    }
    // Culling and covering tests see the same corners that are queued; the caller's array is left
    // untouched.
    const RenderVertex(&corners)[4] = paged ? inPage : given;
    if (cannotShow(corners, 4, blend)) {
        ++culled_;
        return;
    }
    // Runs after cannotShow() and before commandFor(), so the covering quad becomes the first
    // command of the emptied list. Dropped shapes move into culled_, and clipBounds_ needs no
    // reset as it is empty without an open clip.
    if (!commands_.empty() && hidesAllBeneath(texture, blend, shader, corners)) {
        // No clip is open, so every earlier command is complete and can go.
        culled_ += shapes_;
        quads_ = 0;
        shapes_ = 0;
        vertices_.clear();
        indices_.clear();
        commands_.clear();
    }
    RenderCommand& command = commandFor(texture, blend, shader, 4);
    // Indices count from the command's first vertex. The third quad of a command has base 8 and
    // gets 8, 9, 10 and 10, 9, 11: two triangles that share the diagonal and turn the same way.
    const auto base = static_cast<std::uint16_t>(command.vertexCount);
    vertices_.insert(vertices_.end(), corners, corners + 4);
    const std::uint16_t quad[6] = {base,
                                   static_cast<std::uint16_t>(base + 1),
                                   static_cast<std::uint16_t>(base + 2),
                                   static_cast<std::uint16_t>(base + 2),
                                   static_cast<std::uint16_t>(base + 1),
                                   static_cast<std::uint16_t>(base + 3)};
    indices_.insert(indices_.end(), quad, quad + 6);
    command.vertexCount += 4;
    command.indexCount += 6;
    ++quads_;
    ++shapes_;
}

// The checks come before the first append, so a refused shape leaves the arrays and commands as
// they were.
void RenderQueue::addTriangles(Texture2D* texture, const BlendFunc& blend, ShaderKind shader,
                               const RenderVertex* vertices, std::size_t vertexCount,
                               const std::uint16_t* indices, std::size_t indexCount) {
    if (vertices == nullptr || indices == nullptr || vertexCount == 0 || indexCount == 0) {
        return;
    }
    if (vertexCount > MAX_VERTICES_PER_COMMAND) {
        log("RenderQueue::addTriangles: %zu vertices in one shape, more than %u; the shape is not drawn",
            vertexCount, MAX_VERTICES_PER_COMMAND);
        return;
    }
    for (std::size_t i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) {
            // It would reach another shape's vertices.
            log("RenderQueue::addTriangles: index %u of a %zu-vertex shape; the shape is not drawn",
                static_cast<unsigned>(indices[i]), vertexCount);
            return;
        }
    }
    // The vertices are not in page coordinates yet, which does not matter here: the test looks at
    // positions and colours only.
    if (cannotShow(vertices, vertexCount, blend)) {
        ++culled_;
        return;
    }
    RenderCommand& command = commandFor(texture, blend, shader, vertexCount);
    const std::uint32_t base = command.vertexCount;
    const std::size_t first = vertices_.size();
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    if (pageOf(texture) != 0) {
        for (std::size_t i = first; i < vertices_.size(); ++i) {
            toPage(texture->getAtlasPlace(), vertices_[i]);
        }
    }
    for (std::size_t i = 0; i < indexCount; ++i) {
        // With 100 vertices already in the command, index 3 becomes 103. The sum fits 16 bits
        // because commandFor() keeps a command within MAX_VERTICES_PER_COMMAND.
        indices_.push_back(static_cast<std::uint16_t>(base + indices[i]));
    }
    command.vertexCount += static_cast<std::uint32_t>(vertexCount);
    command.indexCount += static_cast<std::uint32_t>(indexCount);
    ++shapes_;
}

// Meant for one call per command, and only for one queued while its texture had no page. Such a
// command joined no other texture, so a single place is right for its whole vertex range.
void RenderQueue::moveIntoPage(std::size_t commandIndex) {
    if (commandIndex >= commands_.size()) {
        return;
    }
    const RenderCommand& command = commands_[commandIndex];
    if (command.kind != RenderCommand::Kind::Draw || pageOf(command.texture) == 0) {
        return;
    }
    const AtlasPlace& place = command.texture->getAtlasPlace();
    const std::size_t end =
        std::min<std::size_t>(vertices_.size(), command.firstVertex + command.vertexCount);
    for (std::size_t i = command.firstVertex; i < end; ++i) {
        toPage(place, vertices_[i]);
    }
}

// The command carries the rectangle as given and the renderer intersects it again in pixels. For
// the culling, with slack 1, a clip from 100 to 300 and one from 200 to 400 inside it leave 199 to
// 301. Clips that do not meet give a maximum below the minimum, which cannotShow() reads as empty.
void RenderQueue::pushClip(const Rect& worldRect) {
    RenderCommand command;
    command.kind = RenderCommand::Kind::PushClip;
    command.clip = worldRect;
    commands_.push_back(command);
    ++clipDepth_;
    // Clips nest: what shows is inside every one of them.
    Bounds inner{worldRect.getMinX() - slack_, worldRect.getMinY() - slack_, worldRect.getMaxX() + slack_,
                 worldRect.getMaxY() + slack_};
    if (!clipBounds_.empty() || hasVisibleArea_) {
        const Bounds& outer = clipBounds_.empty() ? visible_ : clipBounds_.back();
        inner = Bounds{std::max(inner.minX, outer.minX), std::max(inner.minY, outer.minY),
                       std::min(inner.maxX, outer.maxX), std::min(inner.maxY, outer.maxY)};
    }
    clipBounds_.push_back(inner);
}

// A pop without an open clip adds no command, so the list holds no PopClip that lacks its
// PushClip.
void RenderQueue::popClip() {
    if (clipDepth_ == 0) {
        return;
    }
    RenderCommand command;
    command.kind = RenderCommand::Kind::PopClip;
    commands_.push_back(command);
    --clipDepth_;
    clipBounds_.pop_back();
}

}  // namespace engine
