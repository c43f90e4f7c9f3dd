#pragma once
// The command list one frame is built into. Nodes append what they draw, in
// world points, through their draw hook; the renderer turns the list into GL
// calls. Consecutive triangles that share texture, blend function and shader
// fall into one command, so each command is one draw call. Clip rectangles
// (in world points) nest; a node's clips end after its children.
//
// Shapes that cannot show cost no draw call: one wholly outside the visible
// area or the innermost clip, or one whose vertices are all clear under a
// blend that leaves the frame as it is for a clear source, is dropped here.
// So is everything beneath an opaque quad that covers the whole visible area
// (a game's background over the clip and the placeholder): "over" with an
// opaque source replaces the frame's pixels, so what came before cannot show.
//
// A texture the renderer placed in a shared page batches with the page's
// other pictures: its coordinates are turned into the page's here.
//
// Knows nothing of GL: building a frame needs no context.

#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/Vec2.h"
#include "engine/core/ParticleEmitterConfig.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class GlyphAtlasSet;
class Texture2D;

struct RenderVertex {
    float x = 0.0f;
    float y = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    // Premultiplied by its own alpha.
    Color4B color;
};

enum class ShaderKind : std::uint8_t {
    // Texture colour times vertex colour.
    Color,
    // Vertex colour times texture alpha: glyphs and alpha-only textures.
    Alpha,
};

struct RenderCommand {
    enum class Kind : std::uint8_t { Draw, PushClip, PopClip };
    Kind kind = Kind::Draw;
    ShaderKind shader = ShaderKind::Color;
    // nullptr: a plain white texel, for untextured shapes.
    Texture2D* texture = nullptr;
    BlendFunc blend;
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
    std::uint32_t firstIndex = 0;
    // Indices count from firstVertex.
    std::uint32_t indexCount = 0;
    Rect clip;  // PushClip, world points
};

class RenderQueue {
public:
    // Textures hold premultiplied pixels: "over" is ONE, ONE_MINUS_SRC_ALPHA.
    static constexpr BlendFunc BLEND_PREMULTIPLIED{1, 0x0303};
    static constexpr BlendFunc BLEND_ADDITIVE{1, 1};
    // Indices are 16-bit in GLES 2.
    static constexpr std::uint32_t MAX_VERTICES_PER_COMMAND = 65532;

    // A node's tint and opacity, or a shape's colour, as vertex colour.
    [[nodiscard]] static Color4B premultiply(const Color3B& color, std::uint8_t opacity);
    [[nodiscard]] static Color4B premultiply(const Color4F& color);

    void clear();

    // Corners in the order bottom-left, bottom-right, top-left, top-right.
    void addQuad(Texture2D* texture, const BlendFunc& blend, ShaderKind shader,
                 const RenderVertex (&corners)[4]);
    // Triangles; `indices` count from the first of `vertices`.
    void addTriangles(Texture2D* texture, const BlendFunc& blend, ShaderKind shader,
                      const RenderVertex* vertices, std::size_t vertexCount, const std::uint16_t* indices,
                      std::size_t indexCount);

    // The part of the world the frame shows, in world points; a margin of
    // `slack` points keeps shapes that touch a pixel the scissor rounds out to.
    // Until set, everything counts as visible.
    void setVisibleArea(const Rect& worldRect, float slack);

    // A command queued before its texture was placed in a shared page: its
    // coordinates turned into the page's now.
    void moveIntoPage(std::size_t commandIndex);

    void pushClip(const Rect& worldRect);
    void popClip();
    [[nodiscard]] int getClipDepth() const { return clipDepth_; }

    // Where labels find their glyphs; set by the renderer, null without one.
    void setGlyphAtlases(GlyphAtlasSet* atlases) { glyphAtlases_ = atlases; }
    [[nodiscard]] GlyphAtlasSet* getGlyphAtlases() const { return glyphAtlases_; }

    [[nodiscard]] const std::vector<RenderVertex>& getVertices() const { return vertices_; }
    [[nodiscard]] const std::vector<std::uint16_t>& getIndices() const { return indices_; }
    [[nodiscard]] const std::vector<RenderCommand>& getCommands() const { return commands_; }
    [[nodiscard]] int getQuadCount() const { return quads_; }
    // Quads and shapes dropped since clear() because they cannot show.
    [[nodiscard]] int getCulledCount() const { return culled_; }

private:
    RenderCommand& commandFor(Texture2D* texture, const BlendFunc& blend, ShaderKind shader,
                              std::size_t vertexCount);
    [[nodiscard]] bool cannotShow(const RenderVertex* vertices, std::size_t count,
                                  const BlendFunc& blend) const;
    // An opaque, unclipped, axis-aligned quad over every pixel of the frame.
    [[nodiscard]] bool hidesAllBeneath(const Texture2D* texture, const BlendFunc& blend, ShaderKind shader,
                                       const RenderVertex (&corners)[4]) const;

    struct Bounds {
        float minX, minY, maxX, maxY;
    };

    std::vector<RenderVertex> vertices_;
    std::vector<std::uint16_t> indices_;
    std::vector<RenderCommand> commands_;
    int clipDepth_ = 0;
    int quads_ = 0;
    // Quads and triangle shapes queued: what a covering quad leaves out.
    int shapes_ = 0;
    int culled_ = 0;
    bool hasVisibleArea_ = false;
    float slack_ = 0.0f;
    Bounds visible_{0.0f, 0.0f, 0.0f, 0.0f};
    // The visible area itself, without the slack.
    Bounds frame_{0.0f, 0.0f, 0.0f, 0.0f};
    // The visible area cut by each open clip in turn; back() bounds what shows.
    std::vector<Bounds> clipBounds_;
    GlyphAtlasSet* glyphAtlases_ = nullptr;
};

}  // namespace engine
