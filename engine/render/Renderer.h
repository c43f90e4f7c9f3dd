#pragma once
// Draws a scene with OpenGL ES 2.0, as on the device. The renderer walks the
// scene in drawing order (children below z 0, the node, the other children),
// lets each visible node append what it shows to the frame's command list,
// and submits the list: one draw call per run of quads or triangles sharing
// texture, blend function and shader. It owns every GL object: textures get
// a handle into its pool when first drawn and lose their GL copy when they
// go (the texture cache tells it); shaders, buffers and glyph atlases are its
// own. Pixels on the GL side are premultiplied, so "over" is ONE,
// ONE_MINUS_SRC_ALPHA, and the surface is cleared to transparent so that
// what lies beneath it (a host's video view, or given underlays) shows.
//
// One renderer per process at a time. Its GL objects live in the context that
// was current when it was made (or restored): that context must be current
// for every call except contextLost(), and the renderer must go before the
// context does (or hear contextLost() first), or its clean-up would delete
// another context's objects.

#include "engine/base/Rect.h"
#include "engine/render/AtlasPacker.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/TextureHandle.h"
#include "engine/res/Image.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GlyphAtlasSet;
class Node;
class Scene;
class Texture2D;
struct TexturePixels;

struct Underlay {
    Image pixels;      // straight RGBA8888, top row first
    Rect framePixels;  // where it goes, in frame pixels, origin at the frame's top left
};

struct RenderStats {
    int drawCalls = 0;
    int quads = 0;
    int vertices = 0;
    int textureUploads = 0;
    int clips = 0;
    // Quads and shapes left out because they cannot show.
    int culled = 0;
};

class Renderer {
public:
    // Needs a current GLES 2 context; compiles every shader and blend
    // combination now. nullptr and one log line when it cannot start.
    [[nodiscard]] static std::unique_ptr<Renderer> create();
    // The renderer alive now, or nullptr.
    [[nodiscard]] static Renderer* current();

    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    ~Renderer();

    // Drawn first, beneath the scene, on every frame until replaced (empty:
    // none). An underlay of the same size as the one before it at its place
    // reuses that one's GL texture; one hidden by an opaque scene is never
    // uploaded.
    void setUnderlays(std::vector<Underlay> underlays);
    // Clears to transparent and draws `scene` (nullptr: the director's running
    // scene) at the director's frame size into the current framebuffer.
    void render(Scene* scene = nullptr);
    // Waits until the GL has drawn everything submitted, as a device's swap
    // does. A host that never reads a frame back must call it once a frame,
    // or the GL queues frame after frame and the process grows without end.
    void finishFrame();
    // The frame just drawn: straight RGBA8888, top row first.
    [[nodiscard]] Image readFrame() const;
    // The context is gone with its GL objects: forget every handle, delete nothing.
    void contextLost();
    // A new context is current: rebuild every GL object before the next frame.
    void contextRestored();
    [[nodiscard]] const RenderStats& lastFrameStats() const { return stats_; }

    // Builds the command list of a scene without drawing it (for measuring
    // and tests): what render() would submit.
    const RenderQueue& buildQueue(Scene* scene);

    // GL_MAX_TEXTURE_SIZE of the context, or the smaller limit set here: a
    // device's GPU often allows less than the desktop's, and a texture beyond
    // it must show the same way here as there (drawn as nothing, one log line).
    [[nodiscard]] int getMaxTextureSize() const { return maxTextureSize_; }
    void limitTextureSize(int side);
    // Small pictures share pages (on by default); off, each texture uploaded
    // from then on gets a GL texture of its own, as when measuring what one
    // costs.
    void setSharedPages(bool on) { sharedPages_ = on; }
    [[nodiscard]] bool isContextLost() const { return contextLost_; }
    // Textures with a GL copy, glyph atlas pages included.
    [[nodiscard]] std::size_t getTextureCount() const;
    [[nodiscard]] const GlyphAtlasSet& getGlyphAtlases() const { return *glyphAtlases_; }

private:
    struct Slot {
        unsigned int id = 0;
        std::uint32_t generation = 0;
        Texture2D* texture = nullptr;  // not held: the cache says when it goes
        std::size_t bytes = 0;
        std::uint32_t pixelsVersion = 0;
        bool used = false;
        bool failed = false;
        // Alpha-only pixels (A8): drawn with the alpha shader.
        bool alphaOnly = false;
        // What the GL copy was made as: new pixels of the same shape only
        // replace its contents.
        int width = 0;
        int height = 0;
        std::uint8_t format = 0;
        // The shared page that holds the texture (id is the page's), or 0.
        std::uint32_t atlasPage = 0;
    };
    // Small pictures share pages of one format, so that pictures drawn side
    // by side from separate files batch into one draw call.
    struct AtlasPage {
        unsigned int id = 0;
        std::uint32_t number = 0;
        std::uint8_t format = 0;
        AtlasPacker packer{ATLAS_PAGE_SIDE};
        int members = 0;
        std::size_t bytes = 0;
    };
    static constexpr int ATLAS_PAGE_SIDE = 512;
    // Larger pictures keep a texture of their own: a page holds at least
    // twelve of the largest.
    static constexpr int ATLAS_MAX_SIDE = 128;
    struct Viewport {
        int width = 0;
        int height = 0;
        float scaleX = 1.0f;
        float scaleY = 1.0f;
        // Frame pixel of world point (0, 0).
        float originX = 0.0f;
        float originY = 0.0f;
    };

    Renderer();
    static void onTextureGone(void* user, const TextureHandle& handle);
    static void onTextureLoaded(void* user, Texture2D* texture);
    // The renderer's own context is current, so GL calls outside a frame
    // reach its objects.
    [[nodiscard]] bool inOwnContext() const;
    bool createGlObjects(std::string& error);
    void warmUp();
    void forgetTexture(const TextureHandle& handle);
    // The GL texture for a command, uploading on first use; 0 when it cannot
    // be drawn.
    unsigned int resolve(Texture2D* texture, bool& alphaOnly);
    bool upload(Slot& slot);
    // Puts the pixels in a shared page; false when they do not belong there
    // or no page could be had, and the texture gets its own.
    bool placeInAtlas(Slot& slot, const TexturePixels& pixels);
    void leaveAtlas(Slot& slot);
    void visit(Node* node);
    void addUnderlays();
    void submit();
    [[nodiscard]] Viewport computeViewport();

    RenderQueue queue_;
    std::unique_ptr<GlyphAtlasSet> glyphAtlases_;
    std::vector<Underlay> underlays_;
    std::vector<Texture2D*> underlayTextures_;  // held
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<AtlasPage> atlasPages_;
    // The frame's indices counted from its first vertex, when they fit.
    std::vector<std::uint16_t> frameIndices_;
    ShaderProgram programs_[2];
    unsigned int vertexBuffer_ = 0;
    unsigned int indexBuffer_ = 0;
    unsigned int whiteTexture_ = 0;
    int maxTextureSize_ = 0;
    int textureSizeLimit_ = 0;  // 0: the GL's own
    int maxViewport_[2] = {0, 0};
    bool contextLost_ = false;
    bool sharedPages_ = true;
    // The EGL context current when the GL objects were made; null where the
    // host's context is not EGL's.
    void* glContext_ = nullptr;
    bool viewportClampLogged_ = false;
    Viewport viewport_;
    RenderStats stats_;
};

}  // namespace engine
