/*
 * Turns the node tree into GL calls and keeps the GL copies of textures. render() rebuilds the
 * queue from the underlays and the visible nodes, then submit() uploads textures met for the first
 * time, sends vertices and indices, and walks the commands. A texture's handle names a slot and
 * its generation; resolve() follows it to a GL name, and upload() fills the slot with a texture of
 * its own or a place in a shared page. TextureCache listeners report textures that load or go.
 * After a context loss the slots survive without GL names, and contextRestored() fills them again.
 * Creating a renderer needs a current GLES 2 context.
 */
#include "engine/render/Renderer.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/GlyphAtlasSet.h"
#include "engine/res/Texture2D.h"
#include "engine/res/TextureCache.h"
#include "engine/res/TexturePixels.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace engine {

namespace {

// Holds a borrowed pointer: the unique_ptr returned by create() owns the renderer, and the
// destructor sets this back to null.
Renderer*& currentRenderer() {
    static Renderer* renderer = nullptr;
    return renderer;
}

// Process-wide, so a handle from an earlier renderer never matches a slot of
// a later one.
std::uint32_t nextGeneration() {
    static std::uint32_t generation = 0;
    // Numbers start at 1, and 0 is stepped over when the 32 bits wrap.
    if (++generation == 0) {
        ++generation;
    }
    return generation;
}

// Process-wide too: a texture's place in a page of an earlier renderer or
// context never matches a page of a later one.
std::uint32_t nextPageNumber() {
    static std::uint32_t number = 0;
    // 0 has to be left out because an atlasPage or place.page of 0 means that a texture is in no
    // page.
    if (++number == 0) {
        ++number;
    }
    return number;
}

// Linear filtering reads half a texel past a picture's edge; a copy of the
// edge around it in the page makes that read what clamping to the edge gives.
constexpr int kAtlasPadding = 1;

// One uniform carries the whole mapping to clip space: xy is the scale, zw the offset. submit()
// works both out from the viewport.
constexpr const char* kVertexShader = R"(#version 100
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform vec4 u_projection;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

// Texel and vertex colour are both premultiplied, so their product is too and fits the ONE,
// ONE_MINUS_SRC_ALPHA blend without another multiplication.
constexpr const char* kColorFragmentShader = R"(#version 100
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// An alpha-only texture reads as black with an alpha, so the colour shader would draw it black.
// Here just the alpha is taken and scales all four channels of the vertex colour.
constexpr const char* kAlphaFragmentShader = R"(#version 100
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord).a;
}
)";

// Every blend function a frame can ask for: the node kinds use the first two,
// particle files map onto these too.
constexpr BlendFunc kBlends[] = {RenderQueue::BLEND_PREMULTIPLIED, RenderQueue::BLEND_ADDITIVE};

// GLES 2 wants the internal format to equal the pixel format, so the one format field serves for
// both arguments of glTexImage2D.
struct GlFormat {
    GLenum format;
    GLenum type;
};

// The return after the switch is for a value outside the listed formats; it keeps the function
// defined for it.
GlFormat glFormat(TexturePixels::Format format) {
    using Format = TexturePixels::Format;
    switch (format) {
        case Format::RGBA8888:
            return {GL_RGBA, GL_UNSIGNED_BYTE};
        case Format::RGB888:
            return {GL_RGB, GL_UNSIGNED_BYTE};
        case Format::RGBA4444:
            return {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
        case Format::RGBA5551:
            return {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
        case Format::RGB565:
            return {GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
        case Format::A8:
            return {GL_ALPHA, GL_UNSIGNED_BYTE};
        case Format::L8:
            return {GL_LUMINANCE, GL_UNSIGNED_BYTE};
        case Format::LA88:
            return {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE};
    }
    return {GL_RGBA, GL_UNSIGNED_BYTE};
}

void setTextureParameters() {
    // The GL's default minifying filter reads mipmaps. These textures have only level 0 and would
    // count as incomplete, sampling as black, without this setting.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Non-power-of-two textures in GLES 2 need edge clamping.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

Renderer* Renderer::current() { return currentRenderer(); }

// Registration comes last. If an earlier step fails, the half-built renderer is destroyed while
// current() is still null, so its destructor leaves the TextureCache listeners alone, and GL names
// that are still 0 are ignored by the glDelete calls.
std::unique_ptr<Renderer> Renderer::create() {
    if (currentRenderer() != nullptr) {
        log("Renderer::create: a renderer exists already (one per process); destroy it first. No renderer");
        return nullptr;
    }
    if (glGetString(GL_VERSION) == nullptr) {
        log("Renderer::create: no GLES 2 context is current; make one current first. No renderer");
        return nullptr;
    }
    std::unique_ptr<Renderer> renderer(new Renderer());
    std::string error;
    if (!renderer->createGlObjects(error)) {
        log("Renderer::create: %s; no renderer", error.c_str());
        return nullptr;
    }
    renderer->warmUp();
    currentRenderer() = renderer.get();
    TextureCache::setGoneListener(&Renderer::onTextureGone, renderer.get());
    TextureCache::setLoadedListener(&Renderer::onTextureLoaded, renderer.get());
    return renderer;
}

// The queue only borrows the atlas set, which is why the destructor clears that pointer before it
// destroys the set.
Renderer::Renderer() : glyphAtlases_(std::make_unique<GlyphAtlasSet>()) {
    queue_.setGlyphAtlases(glyphAtlases_.get());
}

Renderer::~Renderer() {
    // The pages go first, while their slots can still be freed.
    queue_.setGlyphAtlases(nullptr);
    glyphAtlases_.reset();
    // From here on a texture that goes no longer reaches forgetTexture(), so the loops below
    // settle the remaining slots and pages themselves. The check spares the listeners of another
    // renderer when this one was never registered.
    if (currentRenderer() == this) {
        currentRenderer() = nullptr;
        TextureCache::setGoneListener(nullptr, nullptr);
        TextureCache::setLoadedListener(nullptr, nullptr);
    }
    for (Slot& slot : slots_) {
        if (!slot.used) {
            continue;
        }
        // A slot in a shared page holds the page's GL name. Deleting it here would take the page
        // from its other pictures; the loop over atlasPages_ deletes each page once.
        if (slot.id != 0 && slot.atlasPage == 0 && !contextLost_) {
            glDeleteTextures(1, &slot.id);
        }
        TextureCache::addTextureMemory(-static_cast<long long>(slot.bytes));
        // Textures can outlive the renderer, so they must not keep a handle or page coordinates
        // that belong to it.
        slot.texture->setRenderHandle(TextureHandle{});
        slot.texture->setAtlasPlace(AtlasPlace{});
    }
    for (AtlasPage& page : atlasPages_) {
        if (!contextLost_) {
            glDeleteTextures(1, &page.id);
        }
        TextureCache::addTextureMemory(-static_cast<long long>(page.bytes));
    }
    // Drops the references taken in setUnderlays(). This has to follow the loop over the slots,
    // which still writes to these textures.
    for (Texture2D* texture : underlayTextures_) {
        texture->release();
    }
    if (!contextLost_) {
        for (ShaderProgram& program : programs_) {
            program.destroy();
        }
        glDeleteBuffers(1, &vertexBuffer_);
        glDeleteBuffers(1, &indexBuffer_);
        glDeleteTextures(1, &whiteTexture_);
    }
}

// A side of 0 or less lifts the limit. On a GL that allows 4096, a side of 1024 gives 1024 and a
// side of 8192 gives 4096. The wish is stored apart from the result so that createGlObjects() can
// apply it to a new context. Textures already uploaded are left as they are.
void Renderer::limitTextureSize(int side) {
    GLint glLimit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &glLimit);
    textureSizeLimit_ = side > 0 ? side : 0;
    maxTextureSize_ =
        textureSizeLimit_ > 0 ? std::min(textureSizeLimit_, static_cast<int>(glLimit)) : glLimit;
}

// Runs in create() and again in contextRestored(), so it sets up everything that dies with a
// context apart from the textures in the slots.
bool Renderer::createGlObjects(std::string& error) {
    // Remembered so that inOwnContext() can tell later whether GL calls would reach this
    // renderer's objects.
    glContext_ = eglGetCurrentContext();
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
    if (textureSizeLimit_ > 0) {
        maxTextureSize_ = std::min(maxTextureSize_, textureSizeLimit_);
    }
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport_);
    std::string shaderError;
    if (!programs_[static_cast<int>(ShaderKind::Color)].build(kVertexShader, kColorFragmentShader,
                                                              shaderError) ||
        !programs_[static_cast<int>(ShaderKind::Alpha)].build(kVertexShader, kAlphaFragmentShader,
                                                              shaderError)) {
        error = "a shader does not build (" + shaderError + ")";
        return false;
    }
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    setTextureParameters();
    // Sampling this one texel gives 1 in all channels, so untextured shapes go through the colour
    // shader with their vertex colour unchanged.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    if (glGetError() != GL_NO_ERROR) {
        error = "the GL refuses its first buffers";
        return false;
    }
    return true;
}

void Renderer::warmUp() {
    // Drivers finish a program for a blend state on its first draw; one
    // covered-up pixel per combination now spares the first real frame.
    const RenderVertex triangle[3] = {{-1.0f, -1.0f, 0.0f, 0.0f, {0, 0, 0, 0}},
                                      {1.0f, -1.0f, 0.0f, 0.0f, {0, 0, 0, 0}},
                                      {-1.0f, 1.0f, 0.0f, 0.0f, {0, 0, 0, 0}}};
    const std::uint16_t indices[3] = {0, 1, 2};
    glEnable(GL_SCISSOR_TEST);
    // Limits the clipped half of the draws below to a single pixel in the corner.
    glScissor(0, 0, 1, 1);
    glEnable(GL_BLEND);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof triangle, triangle, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STREAM_DRAW);
    glEnableVertexAttribArray(ShaderProgram::ATTRIBUTE_POSITION);
    glEnableVertexAttribArray(ShaderProgram::ATTRIBUTE_TEX_COORD);
    glEnableVertexAttribArray(ShaderProgram::ATTRIBUTE_COLOR);
    const auto stride = static_cast<GLsizei>(sizeof(RenderVertex));
    // With a buffer bound, the last argument is a byte offset into it, not an address; null means
    // the start of the vertex.
    glVertexAttribPointer(ShaderProgram::ATTRIBUTE_POSITION, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(ShaderProgram::ATTRIBUTE_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(RenderVertex, u)));
    // GL_TRUE scales the bytes, so 255 arrives in the shader as 1.0.
    glVertexAttribPointer(ShaderProgram::ATTRIBUTE_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(RenderVertex, color)));
    // A software rasteriser builds its code for each kind of texture it
    // reads too: each upload format, with a side of a power of two or not
    // (its wrapping differs). One texel and three of each, drawn by the
    // shader that reads that format; the alpha shader reads A8 only.
    using Format = TexturePixels::Format;
    constexpr Format kFormats[] = {Format::RGBA8888, Format::RGB888, Format::RGBA4444, Format::RGBA5551,
                                   Format::RGB565,   Format::A8,     Format::L8,       Format::LA88};
    constexpr int kSides[] = {1, 3};
    GLuint texels[std::size(kFormats)][std::size(kSides)] = {};
    glGenTextures(static_cast<GLsizei>(std::size(kFormats) * std::size(kSides)), &texels[0][0]);
    // Sized for the largest case, 3 by 3 texels of 4 bytes. The smaller formats read the front
    // part of the same bytes.
    const std::uint8_t white[3 * 3 * 4] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                           255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                           255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    // Rows are packed without gaps. Three RGB texels take 9 bytes, where the default alignment of
    // 4 would make the GL step 12 bytes from row to row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (std::size_t f = 0; f < std::size(kFormats); ++f) {
        const GlFormat gl = glFormat(kFormats[f]);
        for (std::size_t k = 0; k < std::size(kSides); ++k) {
            glBindTexture(GL_TEXTURE_2D, texels[f][k]);
            setTextureParameters();
            glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(gl.format), kSides[k], kSides[k], 0, gl.format,
                         gl.type, white);
        }
    }
    // Inside a clip and not: drawn whole, the clear triangle leaves every
    // pixel as it was under both blends.
    for (int clipped = 0; clipped < 2; ++clipped)
        for (int kind = 0; kind < 2; ++kind) {
            if (clipped == 1) {
                glEnable(GL_SCISSOR_TEST);
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            const ShaderProgram& program = programs_[kind];
            glUseProgram(program.id());
            glUniform4f(program.projectionLocation(), 1.0f, 1.0f, 0.0f, 0.0f);
            glUniform1i(program.textureLocation(), 0);
            for (const BlendFunc& blend : kBlends) {
                glBlendFunc(blend.src, blend.dst);
                for (std::size_t f = 0; f < std::size(kFormats); ++f) {
                    // Lets A8 through for the alpha shader only, and the other seven formats for
                    // the colour shader only. With two blends, two sides and both scissor states
                    // that makes 2 x 2 x 2 x 8 = 64 draws.
                    if ((kFormats[f] == Format::A8) != (kind == static_cast<int>(ShaderKind::Alpha))) {
                        continue;
                    }
                    for (const GLuint texture : texels[f]) {
                        glBindTexture(GL_TEXTURE_2D, texture);
                        glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, nullptr);
                    }
                }
            }
        }
    // Waits for the draws to be carried out, so that the drivers' work falls here and not into the
    // first frame.
    glFinish();
    glDeleteTextures(static_cast<GLsizei>(std::size(kFormats) * std::size(kSides)), &texels[0][0]);
    // The last pass left the scissor on, so this clears just the corner pixel. The test goes off
    // only afterwards.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

// --- textures -----------------------------------------------------------------

void Renderer::onTextureGone(void* user, const TextureHandle& handle) {
    // The user pointer is the renderer that create() handed to TextureCache along with this
    // function.
    static_cast<Renderer*>(user)->forgetTexture(handle);
}

void Renderer::onTextureLoaded(void* user, Texture2D* texture) {
    auto* renderer = static_cast<Renderer*>(user);
    // GL calls act on whichever context is current. An upload made in another one would store a
    // name in the slot that means nothing in this renderer's context.
    if (renderer->contextLost_ || !renderer->inOwnContext()) {
        return;  // uploaded when first drawn, or when the context is back
    }
    // resolve() is called for its side effect, the slot and the upload; both the flag and the
    // returned name are unused.
    bool alphaOnly = false;
    renderer->resolve(texture, alphaOnly);
}

// On a thread without a current context EGL answers EGL_NO_CONTEXT, which does not match a context
// recorded earlier.
bool Renderer::inOwnContext() const { return eglGetCurrentContext() == glContext_; }

// Frees the slot behind a handle. The generation guards against reuse: if slot 3 was given out
// with generation 7 and now holds generation 9, the handle {3, 7} changes nothing.
void Renderer::forgetTexture(const TextureHandle& handle) {
    if (handle.slot >= slots_.size()) {
        return;
    }
    Slot& slot = slots_[handle.slot];
    if (!slot.used || slot.generation != handle.generation) {
        return;  // a handle from another renderer, or already forgotten
    }
    if (slot.atlasPage != 0) {
        leaveAtlas(slot);
    } else if (slot.id != 0 && !contextLost_) {
        glDeleteTextures(1, &slot.id);
    }
    // A slot in a shared page has 0 bytes of its own, so the page's memory is not taken off here;
    // leaveAtlas() does that when the page itself goes.
    TextureCache::addTextureMemory(-static_cast<long long>(slot.bytes));
    slot = Slot{};
    // The used flag checked above makes sure an index enters this list once; twice would give two
    // textures the same slot.
    freeSlots_.push_back(handle.slot);
}

// Returns false with the slot untouched when the picture does not qualify or no page can be made,
// and upload() then gives it a GL texture of its own. On success the slot, the texture's place and
// the page's member count are all set.
bool Renderer::placeInAtlas(Slot& slot, const TexturePixels& pixels) {
    Texture2D& texture = *slot.texture;
    // Both sides must be within the limit for shared pictures, and a whole page must fit this GL's
    // largest texture. Only the two formats with 8 bits per channel share pages.
    const bool fits =
        sharedPages_ && pixels.width <= ATLAS_MAX_SIDE && pixels.height <= ATLAS_MAX_SIDE &&
        ATLAS_PAGE_SIDE <= maxTextureSize_ &&
        (pixels.format == TexturePixels::Format::RGBA8888 || pixels.format == TexturePixels::Format::RGB888);
    // Pixels drawn into at run time change under the page's other pictures.
    if (!fits || texture.getKeptPixels() != nullptr || pixels.bytes.size() < pixels.byteSize()) {
        return false;
    }
    // Room for the copied edge on both sides: a 30 by 20 picture takes 32 by 22 texels of the
    // page.
    const int width = pixels.width + 2 * kAtlasPadding;
    const int height = pixels.height + 2 * kAtlasPadding;
    const auto format = static_cast<std::uint8_t>(pixels.format);
    AtlasPage* page = nullptr;
    int x = 0;
    int y = 0;
    // A page is one GL texture with one format, so only pages of the picture's format are asked.
    // The first with room wins, and insert() has then already reserved the spot at x, y.
    for (AtlasPage& candidate : atlasPages_) {
        if (candidate.format == format && candidate.packer.insert(width, height, x, y)) {
            page = &candidate;
            break;
        }
    }
    const GlFormat gl = glFormat(pixels.format);
    if (page == nullptr) {
        // Clears errors left from earlier calls, so the check after glTexImage2D speaks of this
        // page alone.
        while (glGetError() != GL_NO_ERROR) {
        }
        AtlasPage fresh;
        fresh.format = format;
        glGenTextures(1, &fresh.id);
        glBindTexture(GL_TEXTURE_2D, fresh.id);
        setTextureParameters();
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(gl.format), ATLAS_PAGE_SIDE, ATLAS_PAGE_SIDE, 0,
                     gl.format, gl.type, nullptr);
        // Nothing has been counted or stored yet at this point, so deleting the GL texture undoes
        // the attempt completely.
        if (glGetError() != GL_NO_ERROR || !fresh.packer.insert(width, height, x, y)) {
            glDeleteTextures(1, &fresh.id);
            return false;
        }
        fresh.number = nextPageNumber();
        fresh.bytes = static_cast<std::size_t>(ATLAS_PAGE_SIDE) * ATLAS_PAGE_SIDE *
                      static_cast<std::size_t>(TexturePixels::bytesPerPixel(pixels.format));
        TextureCache::addTextureMemory(static_cast<long long>(fresh.bytes));
        // The pointer is taken after the push, since growing the vector can move the pages.
        atlasPages_.push_back(std::move(fresh));
        page = &atlasPages_.back();
    }
    // The picture with its edge rows and columns repeated once around it.
    const auto bpp = static_cast<std::size_t>(TexturePixels::bytesPerPixel(pixels.format));
    const std::size_t rowBytes = static_cast<std::size_t>(pixels.width) * bpp;
    std::vector<std::uint8_t> padded(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                                     bpp);
    for (int row = 0; row < height; ++row) {
        // For a picture 20 rows high, padded rows 0 and 1 both take picture row 0, and padded rows
        // 20 and 21 both take row 19.
        const int from = std::clamp(row - kAtlasPadding, 0, pixels.height - 1);
        const std::uint8_t* source = pixels.bytes.data() + static_cast<std::size_t>(from) * rowBytes;
        std::uint8_t* target =
            padded.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width) * bpp;
        std::memcpy(target + kAtlasPadding * bpp, source, rowBytes);
        for (int pad = 0; pad < kAtlasPadding; ++pad) {
            // The first texel of the row is repeated on the left and the last one on the right. As
            // whole rows are treated this way, the corners of the border are filled too.
            std::memcpy(target + static_cast<std::size_t>(pad) * bpp, source, bpp);
            std::memcpy(target + (static_cast<std::size_t>(width - 1 - pad)) * bpp, source + rowBytes - bpp,
                        bpp);
        }
    }
    // Only the reserved rectangle is written, so the page's other pictures keep their texels.
    glBindTexture(GL_TEXTURE_2D, page->id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, gl.format, gl.type, padded.data());
    ++page->members;
    const auto side = static_cast<float>(ATLAS_PAGE_SIDE);
    AtlasPlace place;
    place.page = page->number;
    // The place leaves out the border. A 30 wide picture reserved at x 64 runs from 65 to 95, both
    // divided by the page's side.
    place.u0 = static_cast<float>(x + kAtlasPadding) / side;
    place.v0 = static_cast<float>(y + kAtlasPadding) / side;
    place.u1 = static_cast<float>(x + kAtlasPadding + pixels.width) / side;
    place.v1 = static_cast<float>(y + kAtlasPadding + pixels.height) / side;
    texture.setAtlasPlace(place);
    // All members of a page carry the same GL name, so code that deletes by slot.id has to look at
    // slot.atlasPage first.
    slot.id = page->id;
    slot.atlasPage = page->number;
    slot.bytes = 0;  // the page counts them
    return true;
}

// Takes a slot out of its page. The spot it leaves is not given back to the packer; the room
// returns only when the last member goes and the whole page is deleted.
void Renderer::leaveAtlas(Slot& slot) {
    for (auto page = atlasPages_.begin(); page != atlasPages_.end(); ++page) {
        if (page->number != slot.atlasPage) {
            continue;
        }
        if (--page->members <= 0) {
            if (!contextLost_) {
                glDeleteTextures(1, &page->id);
            }
            TextureCache::addTextureMemory(-static_cast<long long>(page->bytes));
            // Erasing invalidates the iterator, so the loop must end right after; the break below
            // does that.
            atlasPages_.erase(page);
        }
        break;
    }
    slot.atlasPage = 0;
    slot.id = 0;
    if (slot.texture != nullptr) {
        slot.texture->setAtlasPlace(AtlasPlace{});
    }
}

// Counts drawable textures, not GL objects: three pictures in one shared page count as three, and
// a texture that failed to upload has id 0 and is left out.
std::size_t Renderer::getTextureCount() const {
    return static_cast<std::size_t>(std::count_if(
        slots_.begin(), slots_.end(), [](const Slot& slot) { return slot.used && slot.id != 0; }));
}

// Gives the GL name for a texture: the white texel for null, the slot's name if the handle is
// still valid, otherwise a new slot that is uploaded now. A texture that failed keeps its slot
// with id 0, so later frames get 0 back without another attempt.
unsigned int Renderer::resolve(Texture2D* texture, bool& alphaOnly) {
    alphaOnly = false;
    if (texture == nullptr) {
        return whiteTexture_;
    }
    const TextureHandle handle = texture->getRenderHandle();
    if (handle.slot < slots_.size()) {
        Slot& slot = slots_[handle.slot];
        // The generation rejects handles of a reused slot, and the pointer rejects a handle that
        // belongs to a different texture.
        if (slot.used && slot.generation == handle.generation && slot.texture == texture) {
            // Pixels are uploaded again only when their version has moved on. The test for id 0
            // keeps failed textures from being retried here.
            if (slot.id != 0 && slot.pixelsVersion != texture->getPixelsVersion()) {
                upload(slot);  // drawn into since (a glyph atlas)
            }
            alphaOnly = slot.alphaOnly;
            return slot.id;  // 0 for a texture that cannot be drawn
        }
    }
    std::uint32_t index = 0;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    // Taken after emplace_back(), which can move the slots and would leave an earlier reference
    // dangling.
    Slot& slot = slots_[index];
    slot = Slot{};
    slot.used = true;
    slot.generation = nextGeneration();
    slot.texture = texture;
    // Stored before the upload and whatever its result, so that the next call finds this slot even
    // if the upload fails.
    texture->setRenderHandle(TextureHandle{index, slot.generation});
    upload(slot);
    alphaOnly = slot.alphaOnly;
    return slot.id;
}

// Gets a slot's pixels into the GL in one of three ways: a place in a shared page, new storage of
// its own, or new contents for storage that already fits. On failure it returns false and marks
// the slot as failed.
bool Renderer::upload(Slot& slot) {
    Texture2D& texture = *slot.texture;
    if (texture.getPixelsWide() > maxTextureSize_ || texture.getPixelsHigh() > maxTextureSize_) {
        // A slot that failed before stays quiet, so repeated attempts, as after a restored
        // context, do not repeat the message.
        if (!slot.failed) {
            log("Renderer: '%s' is %dx%d, beyond this GL's largest texture side of %d; it draws as nothing",
                texture.getName().c_str(), texture.getPixelsWide(), texture.getPixelsHigh(), maxTextureSize_);
        }
        slot.failed = true;
        return false;
    }
    TexturePixels scratch;
    const TexturePixels* pixels = texture.pixelsForUpload(scratch);
    if (pixels == nullptr) {
        slot.failed = true;  // the texture said why
        return false;
    }
    // Only a slot without a GL texture may go into a page; one that has its own keeps it. A8
    // pictures are not accepted by placeInAtlas(), hence alphaOnly is false.
    if (slot.id == 0 && placeInAtlas(slot, *pixels)) {
        slot.failed = false;
        slot.alphaOnly = false;
        slot.width = pixels->width;
        slot.height = pixels->height;
        slot.format = static_cast<std::uint8_t>(pixels->format);
        slot.pixelsVersion = texture.getPixelsVersion();
        texture.setOpaque(pixels->isOpaque());
        ++stats_.textureUploads;
        // Comes after isOpaque() and the size fields have been read, as the pixels may be gone
        // afterwards.
        texture.releasePixels();
        return true;
    }
    const GlFormat format = glFormat(pixels->format);
    // Drop errors left by others, so the check below is about this upload.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint id = slot.id;
    // If size or format differ, the same GL name gets new storage through glTexImage2D, so the
    // slot's id stays the same.
    const bool sameShape = id != 0 && slot.width == pixels->width && slot.height == pixels->height &&
                           slot.format == static_cast<std::uint8_t>(pixels->format);
    if (id == 0) {
        glGenTextures(1, &id);
    }
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (sameShape) {
        // New contents only: the GL keeps the storage it has.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, pixels->width, pixels->height, format.format, format.type,
                        pixels->bytes.data());
    } else {
        setTextureParameters();
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format.format), pixels->width, pixels->height, 0,
                     format.format, format.type, pixels->bytes.data());
    }
    if (const GLenum glError = glGetError(); glError != GL_NO_ERROR) {
        log("Renderer: the GL refuses '%s' (%dx%d %s, error 0x%x); it draws as nothing",
            texture.getName().c_str(), pixels->width, pixels->height,
            TexturePixels::formatName(pixels->format), glError);
        // The slot must not keep the deleted name. Its old byte count is taken off as well, since
        // an earlier version of the picture may have been counted.
        glDeleteTextures(1, &id);
        TextureCache::addTextureMemory(-static_cast<long long>(slot.bytes));
        slot.id = 0;
        slot.bytes = 0;
        slot.failed = true;
        return false;
    }
    // Only the change is counted: going from 4096 to 16384 bytes adds 12288. The casts come before
    // the subtraction because the unsigned difference would wrap when a texture shrinks.
    TextureCache::addTextureMemory(static_cast<long long>(pixels->byteSize()) -
                                   static_cast<long long>(slot.bytes));
    slot.id = id;
    slot.failed = false;
    slot.bytes = pixels->byteSize();
    // Makes submit() use the alpha shader for this texture, whatever shader the command asked for.
    slot.alphaOnly = pixels->format == TexturePixels::Format::A8;
    slot.width = pixels->width;
    slot.height = pixels->height;
    slot.format = static_cast<std::uint8_t>(pixels->format);
    slot.pixelsVersion = texture.getPixelsVersion();
    // Pixels drawn into at run time (glyph pages, clip pictures) change, so
    // only pictures that stay as loaded are looked at once.
    if (texture.getKeptPixels() == nullptr) {
        texture.setOpaque(pixels->isOpaque());
    }
    ++stats_.textureUploads;
    texture.releasePixels();
    return true;
}

// --- the context ------------------------------------------------------------------

void Renderer::contextLost() {
    // The GL names died with the context, so they are set to 0 and not deleted. Slots stay used
    // with their generation and texture, which keeps the textures' handles valid for
    // contextRestored().
    contextLost_ = true;
    for (Slot& slot : slots_) {
        slot.id = 0;
        TextureCache::addTextureMemory(-static_cast<long long>(slot.bytes));
        slot.bytes = 0;
        slot.width = 0;
        slot.height = 0;
        slot.atlasPage = 0;
        if (slot.texture != nullptr) {
            // The pages are gone, and a picture may land elsewhere later. With the place empty,
            // shapes are queued with the picture's own coordinates again.
            slot.texture->setAtlasPlace(AtlasPlace{});
        }
    }
    for (const AtlasPage& page : atlasPages_) {
        TextureCache::addTextureMemory(-static_cast<long long>(page.bytes));
    }
    atlasPages_.clear();
    // Clears the programs without GL calls, unlike destroy() in the destructor.
    for (ShaderProgram& program : programs_) {
        program.forget();
    }
    vertexBuffer_ = 0;
    indexBuffer_ = 0;
    whiteTexture_ = 0;
}

// Needs the new context to be current. If the objects cannot be made, contextLost_ stays true and
// render() goes on refusing to draw.
void Renderer::contextRestored() {
    std::string error;
    if (!createGlObjects(error)) {
        log("Renderer::contextRestored: %s; nothing will be drawn", error.c_str());
        return;
    }
    contextLost_ = false;
    warmUp();
    // Takes in textures that had failed before the loss too, since the new context can have other
    // limits.
    for (Slot& slot : slots_) {
        if (slot.used && slot.id == 0) {
            upload(slot);
        }
    }
}

// --- a frame ----------------------------------------------------------------------

void Renderer::setUnderlays(std::vector<Underlay> underlays) {
    // Old textures are matched by their position in the list. underlays_ and underlayTextures_ are
    // filled in step, one entry each, because addUnderlays() reads both with the same index; a
    // skipped picture enters neither.
    std::vector<Texture2D*> previous = std::move(underlayTextures_);
    underlayTextures_.clear();
    underlays_.clear();
    for (Underlay& underlay : underlays) {
        if (underlay.pixels.isEmpty()) {
            continue;  // an empty picture shows nothing
        }
        const std::size_t place = underlayTextures_.size();
        Texture2D* reused = place < previous.size() ? previous[place] : nullptr;
        TexturePixels* kept = reused != nullptr ? reused->getKeptPixels() : nullptr;
        if (kept != nullptr && kept->width == underlay.pixels.getWidth() &&
            kept->height == underlay.pixels.getHeight()) {
            // A clip's next frame: new contents for the same GL texture,
            // uploaded when (and if) it is drawn.
            *kept = TexturePixels::fromImage(std::move(underlay.pixels));
            reused->markPixelsChanged();
            // Moves the reference to the new list. Without this the loop at the end would release
            // a texture that is still in use.
            previous[place] = nullptr;
            underlayTextures_.push_back(reused);
        } else {
            Texture2D* texture =
                Texture2D::createWithPixels(TexturePixels::fromImage(std::move(underlay.pixels)), "underlay");
            if (texture == nullptr) {
                continue;
            }
            // Matched by a release when a later call no longer reuses the texture, or in the
            // destructor.
            texture->retain();
            underlayTextures_.push_back(texture);
        }
        // The pixels were moved out above. An empty image keeps underlays_ down to what is still
        // needed, such as the rectangle.
        underlay.pixels = Image();
        underlays_.push_back(std::move(underlay));
    }
    // Releases what was not taken over: old textures whose size did not match and those beyond the
    // end of the new list.
    for (Texture2D* texture : previous) {
        if (texture != nullptr) {
            texture->release();
        }
    }
}

// Width and height come out as at least 1, even for an empty frame, so the divisions in submit()
// have a divisor that is not zero.
Renderer::Viewport Renderer::computeViewport() {
    const Director* director = Director::getInstance();
    const Size frame = director->getFrameSize();
    Viewport v;
    int width = std::max(1, static_cast<int>(std::lround(frame.width)));
    int height = std::max(1, static_cast<int>(std::lround(frame.height)));
    const int maxWidth = std::max(1, maxViewport_[0]);
    const int maxHeight = std::max(1, maxViewport_[1]);
    // A frame that is too large is cut, not shrunk: scale and origin are still worked out from the
    // full frame below. The flag limits the message to once per renderer.
    if (width > maxWidth || height > maxHeight) {
        if (!viewportClampLogged_) {
            log("Renderer: a %dx%d frame is beyond this GL's largest viewport %dx%d; drawing %dx%d", width,
                height, maxWidth, maxHeight, std::min(width, maxWidth), std::min(height, maxHeight));
            viewportClampLogged_ = true;
        }
        width = std::min(width, maxWidth);
        height = std::min(height, maxHeight);
    }
    v.width = width;
    v.height = height;
    v.scaleX = director->getScaleX();
    v.scaleY = director->getScaleY();
    // The design area is centred in the frame: cut at the edges when it is
    // larger (no border), bordered when smaller.
    const Size design = director->getDesignResolutionSize();
    // In a frame 1000 wide at scale 2, a design width of 400 gives (1000 - 800) / 2 = 100, a
    // border on each side; a width of 600 gives -100, so 100 pixels are cut off on each side.
    v.originX = (frame.width - design.width * v.scaleX) / 2.0f;
    v.originY = (frame.height - design.height * v.scaleY) / 2.0f;
    return v;
}

void Renderer::addUnderlays() {
    // Frame pixels (top-left origin) back to world points.
    for (std::size_t i = 0; i < underlays_.size(); ++i) {
        const Rect& r = underlays_[i].framePixels;
        const float left = (r.getMinX() - viewport_.originX) / viewport_.scaleX;
        const float right = (r.getMaxX() - viewport_.originX) / viewport_.scaleX;
        // Frame rows count down from the top while world points count up, so y is turned round
        // first. With height 600, origin 0 and scale 2, a top edge at row 100 lies at (600 - 100)
        // / 2 = 250.
        const float top =
            (static_cast<float>(viewport_.height) - r.getMinY() - viewport_.originY) / viewport_.scaleY;
        const float bottom =
            (static_cast<float>(viewport_.height) - r.getMaxY() - viewport_.originY) / viewport_.scaleY;
        const Color4B white{255, 255, 255, 255};
        // The picture's first row is its top one, so v is 0 along the top edge and 1 along the
        // bottom.
        const RenderVertex quad[4] = {{left, bottom, 0.0f, 1.0f, white},
                                      {right, bottom, 1.0f, 1.0f, white},
                                      {left, top, 0.0f, 0.0f, white},
                                      {right, top, 1.0f, 0.0f, white}};
        // Queued before the scene is visited, so the underlays lie beneath all nodes.
        queue_.addQuad(underlayTextures_[i], RenderQueue::BLEND_PREMULTIPLIED, ShaderKind::Color, quad);
    }
}

// Draws a subtree from back to front: children with a negative z order, the node itself, then the
// other children. The first loop stops at the first child that is not negative, so it relies on
// the list being sorted, as in -2, -1, 0, 5. An invisible node hides its children too.
void Renderer::visit(Node* node) {
    if (!node->isVisible()) {
        return;
    }
    const std::vector<Node*>& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        visit(children[i]);
    }
    // Measured after the children behind the node, whose own clips are closed by then, so anything
    // above this depth was opened by the node's draw() or the children after it.
    const int clipDepth = queue_.getClipDepth();
    node->draw(queue_);
    for (; i < children.size(); ++i) {
        visit(children[i]);
    }
    // Clips a node opens hold for its children only.
    while (queue_.getClipDepth() > clipDepth) {
        queue_.popClip();
    }
}

// The order matters: the viewport gives the visible area, and that must be set before the first
// shape is queued, as culling happens while shapes are added.
const RenderQueue& Renderer::buildQueue(Scene* scene) {
    queue_.clear();
    viewport_ = computeViewport();
    const Viewport& v = viewport_;
    if (v.scaleX > 0.0f && v.scaleY > 0.0f) {
        // The frame in world points; a pixel's slack, as scissors round outwards.
        const float left = -v.originX / v.scaleX;
        const float bottom = -v.originY / v.scaleY;
        // For a viewport 1000 wide with origin 100 and scale 2, the area starts at -50 and is 500
        // wide, and one pixel of slack is 0.5 points. The smaller scale is used, as it gives the
        // larger slack.
        queue_.setVisibleArea(Rect(left, bottom, static_cast<float>(v.width) / v.scaleX,
                                   static_cast<float>(v.height) / v.scaleY),
                              1.0f / std::min(v.scaleX, v.scaleY));
    }
    addUnderlays();
    // Null asks for the director's running scene. If there is none either, the frame consists of
    // the underlays alone.
    if (scene == nullptr) {
        scene = Director::getInstance()->getRunningScene();
    }
    if (scene != nullptr) {
        visit(scene);
    }
    return queue_;
}

void Renderer::render(Scene* scene) {
    // Reset before the check for a lost context, so a frame that is not drawn reports zeros and
    // not the numbers of the last one.
    stats_ = RenderStats{};
    if (contextLost_) {
        log("Renderer::render: the GL context is lost and not restored yet; nothing drawn");
        return;
    }
    buildQueue(scene);
    submit();
}

void Renderer::submit() {
    // Sends the finished queue in a fixed order: clear, late texture uploads, vertices, indices,
    // uniforms, then the commands with their clips and draws.
    const Viewport& v = viewport_;
    glViewport(0, 0, v.width, v.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // Has to come before glClear(), which would otherwise be limited to a scissor left on by
    // someone else.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);

    const std::vector<RenderVertex>& vertices = queue_.getVertices();
    const std::vector<std::uint16_t>& indices = queue_.getIndices();
    stats_.quads = queue_.getQuadCount();
    stats_.culled = queue_.getCulledCount();
    stats_.vertices = static_cast<int>(vertices.size());
    // The clear has already happened, so an empty queue still yields an empty frame.
    if (vertices.empty()) {
        return;
    }
    // Textures first drawn now (loaded before the renderer, or since a lost
    // context) are uploaded before the vertices go out, since one placed in
    // a shared page needs the page's coordinates.
    const std::vector<RenderCommand>& commands = queue_.getCommands();
    std::vector<const Texture2D*> placedNow;
    for (const RenderCommand& command : commands) {
        Texture2D* texture = command.texture;
        // A texture that already has a place was queued in page coordinates and needs no
        // correction.
        if (command.kind != RenderCommand::Kind::Draw || texture == nullptr ||
            !texture->getAtlasPlace().isNull()) {
            continue;
        }
        const TextureHandle handle = texture->getRenderHandle();
        // The same test as in resolve(). A known texture without a place has its own GL texture,
        // and upload() does not move it into a page, so it can be left for the draw loop.
        const bool known = handle.slot < slots_.size() && slots_[handle.slot].used &&
                           slots_[handle.slot].generation == handle.generation &&
                           slots_[handle.slot].texture == texture;
        if (!known) {
            bool alphaOnly = false;
            resolve(texture, alphaOnly);
            if (!texture->getAtlasPlace().isNull()) {
                placedNow.push_back(texture);
            }
        }
    }
    // Every command of such a texture was queued with its own coordinates.
    for (std::size_t i = 0; !placedNow.empty() && i < commands.size(); ++i) {
        // A texture can appear in several commands, but only the first of them finds it unplaced
        // above. This pass therefore looks at the whole list.
        if (std::find(placedNow.begin(), placedNow.end(), commands[i].texture) != placedNow.end()) {
            queue_.moveIntoPage(i);
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // vertices refers to the queue's own array, so the coordinates changed by moveIntoPage() are
    // included. Sending it any earlier would miss them.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(RenderVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    // GLES 2 has no base vertex. When the whole frame's vertices fit 16-bit
    // indices, the indices count from the frame's first vertex and the
    // attribute pointers are set once; otherwise each command moves them to
    // its own first vertex. Moving them costs the GL a revalidation per draw.
    const bool oneBase = vertices.size() <= 65536;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    if (oneBase) {
        // A copy is shifted, so the queue's indices still count from each command's first vertex
        // as its header says.
        frameIndices_.assign(indices.begin(), indices.end());
        for (const RenderCommand& command : commands) {
            if (command.kind != RenderCommand::Kind::Draw) {
                continue;
            }
            const std::size_t end =
                std::min<std::size_t>(frameIndices_.size(), command.firstIndex + command.indexCount);
            for (std::size_t i = command.firstIndex; i < end; ++i) {
                // In a command that starts at vertex 400, index 3 becomes 403. With at most 65536
                // vertices the largest result is 65535, which still fits.
                frameIndices_[i] = static_cast<std::uint16_t>(frameIndices_[i] + command.firstVertex);
            }
        }
    }
    const std::vector<std::uint16_t>& submitted = oneBase ? frameIndices_ : indices;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(submitted.size() * sizeof(std::uint16_t)),
                 submitted.data(), GL_STREAM_DRAW);
    glEnableVertexAttribArray(ShaderProgram::ATTRIBUTE_POSITION);
    glEnableVertexAttribArray(ShaderProgram::ATTRIBUTE_TEX_COORD);
    glEnableVertexAttribArray(ShaderProgram::ATTRIBUTE_COLOR);
    glActiveTexture(GL_TEXTURE0);

    // World points to clip space.
    const float sx = 2.0f * v.scaleX / static_cast<float>(v.width);
    const float sy = 2.0f * v.scaleY / static_cast<float>(v.height);
    // With width 1000, scale 2 and origin 100, sx is 0.004 and ox is -0.8, so world x -50 lands on
    // -1 and x 450 on 1, the two edges of the viewport.
    const float ox = 2.0f * v.originX / static_cast<float>(v.width) - 1.0f;
    const float oy = 2.0f * v.originY / static_cast<float>(v.height) - 1.0f;
    // Uniforms belong to a program, so both programs need them before the loop below switches
    // between them.
    for (ShaderProgram& program : programs_) {
        glUseProgram(program.id());
        glUniform4f(program.projectionLocation(), sx, sy, ox, oy);
        glUniform1i(program.textureLocation(), 0);
    }

    struct Scissor {
        int x0, y0, x1, y1;
    };
    // A stack of clips in pixels, each already cut by the one outside it, so a pop only has to
    // restore the entry below.
    std::vector<Scissor> clips;
    // These track what the GL has bound, to leave out calls that change nothing. The loop above
    // ended with the alpha program in use, and the texture starts with a value that makes the
    // first draw bind its own.
    unsigned int boundProgram = programs_[static_cast<int>(ShaderKind::Alpha)].id();
    unsigned int boundTexture = ~0u;
    BlendFunc boundBlend{0, 0};
    bool pointersSet = false;
    const auto stride = static_cast<GLsizei>(sizeof(RenderVertex));
    for (const RenderCommand& command : queue_.getCommands()) {
        if (command.kind == RenderCommand::Kind::PushClip) {
            const Rect& r = command.clip;
            // Rounded outwards so that a partly covered pixel still shows: at scale 1.5 and origin
            // 0, a clip from 3 to 5 covers 4.5 to 7.5 and becomes 4 to 8.
            Scissor s{static_cast<int>(std::floor(r.getMinX() * v.scaleX + v.originX)),
                      static_cast<int>(std::floor(r.getMinY() * v.scaleY + v.originY)),
                      static_cast<int>(std::ceil(r.getMaxX() * v.scaleX + v.originX)),
                      static_cast<int>(std::ceil(r.getMaxY() * v.scaleY + v.originY))};
            if (!clips.empty()) {
                // The GL knows a single scissor rectangle, so nesting has to be worked out here.
                const Scissor& outer = clips.back();
                s = Scissor{std::max(s.x0, outer.x0), std::max(s.y0, outer.y0), std::min(s.x1, outer.x1),
                            std::min(s.y1, outer.y1)};
            }
            // Clips from 10 to 20 and from 30 to 40 give x0 30 and x1 20. Raising x1 to 30 makes
            // the width 0, as glScissor() refuses a negative one.
            s.x1 = std::max(s.x1, s.x0);
            s.y1 = std::max(s.y1, s.y0);
            clips.push_back(s);
            glEnable(GL_SCISSOR_TEST);
            glScissor(s.x0, s.y0, s.x1 - s.x0, s.y1 - s.y0);
            ++stats_.clips;
            continue;
        }
        if (command.kind == RenderCommand::Kind::PopClip) {
            if (!clips.empty()) {
                clips.pop_back();
            }
            if (clips.empty()) {
                glDisable(GL_SCISSOR_TEST);
            } else {
                const Scissor& s = clips.back();
                glScissor(s.x0, s.y0, s.x1 - s.x0, s.y1 - s.y0);
            }
            continue;
        }
        if (!clips.empty() && (clips.back().x1 <= clips.back().x0 || clips.back().y1 <= clips.back().y0)) {
            continue;  // clipped away entirely
        }
        bool alphaOnly = false;
        // Also uploads a texture whose pixels changed since its last draw, such as a reused
        // underlay.
        const unsigned int texture = resolve(command.texture, alphaOnly);
        if (texture == 0 || command.indexCount == 0) {
            continue;
        }
        const ShaderKind shader = alphaOnly ? ShaderKind::Alpha : command.shader;
        const unsigned int program = programs_[static_cast<int>(shader)].id();
        if (program != boundProgram) {
            glUseProgram(program);
            boundProgram = program;
        }
        // Pictures of one shared page have the same GL name, so moving from one to the other needs
        // no new binding.
        if (texture != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, texture);
            boundTexture = texture;
        }
        if (!(command.blend == boundBlend)) {
            glBlendFunc(command.blend.src, command.blend.dst);
            boundBlend = command.blend;
        }
        // A byte offset into the vertex buffer. It is 0 when the indices were shifted for the
        // whole frame, and otherwise leads to the command's first vertex.
        const std::size_t base =
            static_cast<std::size_t>(oneBase ? 0 : command.firstVertex) * sizeof(RenderVertex);
        if (!oneBase || !pointersSet) {
            glVertexAttribPointer(ShaderProgram::ATTRIBUTE_POSITION, 2, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(base));
            glVertexAttribPointer(ShaderProgram::ATTRIBUTE_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(base + offsetof(RenderVertex, u)));
            glVertexAttribPointer(ShaderProgram::ATTRIBUTE_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                  reinterpret_cast<const void*>(base + offsetof(RenderVertex, color)));
            pointersSet = true;
        }
        // The last argument is a byte offset into the index buffer: first index 12 gives 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.indexCount), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(static_cast<std::size_t>(command.firstIndex) *
                                                     sizeof(std::uint16_t)));
        ++stats_.drawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
    // Hands the frame to the rasteriser now rather than when its queue fills.
    glFlush();
}

// Blocks until the GL has carried out the calls made so far, where the glFlush() in submit() only
// hands them over.
void Renderer::finishFrame() {
    if (!contextLost_) {
        glFinish();
    }
}

// Reads the bound framebuffer at the size of the last viewport and returns it with the top row
// first and colours no longer premultiplied. Before the first frame the viewport has no size, and
// the result is an empty image, as with a lost context.
Image Renderer::readFrame() const {
    if (contextLost_ || viewport_.width <= 0 || viewport_.height <= 0) {
        return Image();
    }
    const int width = viewport_.width;
    const int height = viewport_.height;
    Image frame(width, height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, frame.getMutableData());
    // GL rows run bottom-up.
    frame.flipVertically();
    std::uint8_t* p = frame.getMutableData();
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < count; ++i, p += 4) {
        const unsigned alpha = p[3];
        // A colour cannot be recovered from alpha 0, and the division below would be by zero.
        if (alpha == 0) {
            p[0] = p[1] = p[2] = 0;
        } else if (alpha < 255) {
            // Undoes the premultiplication with rounding: channel 64 at alpha 128 gives (16320 +
            // 64) / 128 = 128. The cap is needed where a channel is larger than its alpha: 200 at
            // alpha 100 would give 510.
            p[0] = static_cast<std::uint8_t>(std::min(255u, (p[0] * 255u + alpha / 2) / alpha));
            p[1] = static_cast<std::uint8_t>(std::min(255u, (p[1] * 255u + alpha / 2) / alpha));
            p[2] = static_cast<std::uint8_t>(std::min(255u, (p[2] * 255u + alpha / 2) / alpha));
        }
    }
    return frame;
}

}  // namespace engine
