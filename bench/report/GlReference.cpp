/*
 * Times bare GLES 2 work in a private off-screen context: a full-screen blended quad per frame,
 * and single texture uploads. open() must succeed first, as it builds the program, texture and
 * vertex buffer the loop draws with; without a context the timing calls return no samples or 0.
 * Each timed stretch ends with glFinish(), because GL calls may only queue work and the clock
 * would otherwise stop early.
 */
#include "bench/report/GlReference.h"

#include "engine/render/OffscreenGlContext.h"
#include "engine/res/TexturePixels.h"

#include <GLES2/gl2.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Returns 0 when the source does not compile. open() need not test for that: a program lacking a
// shader fails to link, and the link status is checked there.
unsigned int compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The corners run from -1 to 1, and halving and shifting maps them to texture coordinates 0 to 1.
constexpr const char* VERTEX = R"(
attribute vec2 a_position;
varying vec2 v_uv;
void main() {
    v_uv = a_position * 0.5 + 0.5;
    gl_Position = vec4(a_position, 0.0, 1.0);
})";

constexpr const char* FRAGMENT = R"(
precision mediump float;
varying vec2 v_uv;
uniform sampler2D u_texture;
void main() { gl_FragColor = texture2D(u_texture, v_uv); })";

}  // namespace

GlReference::GlReference() = default;

GlReference::~GlReference() {
    // The GL names belong to this context, so it has to be current for the deletes; the context
    // itself goes afterwards, when the member is destroyed.
    if (context_ && context_->makeCurrent()) {
        glDeleteProgram(program_);
        glDeleteTextures(1, &texture_);
        glDeleteBuffers(1, &buffer_);
    }
}

bool GlReference::open(int width, int height, std::string& error) {
    const auto start = Clock::now();
    context_ = engine::OffscreenGlContext::create(width, height, error);
    if (!context_ || !context_->makeCurrent()) {
        // A null context marks the object as closed, which the other methods test for.
        context_.reset();
        if (error.empty()) {
            error = "the off-screen GL context could not be made current";
        }
        return false;
    }
    width_ = context_->width();
    height_ = context_->height();
    const GLuint vertex = compile(GL_VERTEX_SHADER, VERTEX);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, FRAGMENT);
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    // The binding takes effect only at link time, so it comes before glLinkProgram(); drawQuad()
    // relies on location 0.
    glBindAttribLocation(program_, 0, "a_position");
    glLinkProgram(program_);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (linked == 0) {
        error = "the reference loop's shader did not link in this GL";
        context_.reset();
        return false;
    }
    // A half-transparent picture of the frame's size, so every pixel is read,
    // blended and written as a background with sprites over it would be.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) *
                                     4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // The mask keeps every byte, alpha included, at 127 or less: i = 19 gives 133 & 127 = 5.
        pixels[i] = static_cast<std::uint8_t>((i * 7) & 0x7f);
    }
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // GLES 2 samples a texture whose sides are not powers of two only with edge clamping and
    // filters without mipmaps; a frame-sized one needs both.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    const float quad[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glFinish();
    setUpUs_ = since(start);
    return true;
}

// Sets all the state it uses on every call, since uploadUs() shares the context and leaves no
// texture bound after deleting its own.
void GlReference::drawQuad() {
    glViewport(0, 0, width_, height_);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glUniform1i(glGetUniformLocation(program_, "u_texture"), 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

FrameSamples GlReference::fillLoop(int frames) {
    FrameSamples samples;
    if (!context_ || !context_->makeCurrent()) {
        return samples;
    }
    // The first frames set up the rasteriser's threads and bins.
    for (int i = 0; i < 10; ++i) {
        drawQuad();
        glFinish();
    }
    for (int i = 0; i < frames; ++i) {
        const auto start = Clock::now();
        drawQuad();
        // Inside the timed stretch, so the sample covers the rasterising and one frame's work does
        // not spill into the next.
        glFinish();
        samples.add(since(start));
    }
    return samples;
}

double GlReference::uploadUs(const engine::TexturePixels& pixels) {
    if (!context_ || pixels.isEmpty() || !context_->makeCurrent()) {
        return 0.0;
    }
    using Format = engine::TexturePixels::Format;
    // The starting pair already fits RGBA8888; the other cases change only what differs. The
    // choice is made before the clock starts.
    GLenum format = GL_RGBA;
    GLenum type = GL_UNSIGNED_BYTE;
    switch (pixels.format) {
        case Format::RGBA8888:
            break;
        case Format::RGB888:
            format = GL_RGB;
            break;
        case Format::RGBA4444:
            type = GL_UNSIGNED_SHORT_4_4_4_4;
            break;
        case Format::RGBA5551:
            type = GL_UNSIGNED_SHORT_5_5_5_1;
            break;
        case Format::RGB565:
            format = GL_RGB;
            type = GL_UNSIGNED_SHORT_5_6_5;
            break;
        case Format::A8:
            format = GL_ALPHA;
            break;
        case Format::L8:
            format = GL_LUMINANCE;
            break;
        case Format::LA88:
            format = GL_LUMINANCE_ALPHA;
            break;
    }
    const auto start = Clock::now();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows are read as tightly packed. With the default alignment of 4, an RGB888 row 3 pixels
    // wide, 9 bytes long, would be read as 12 and the rows would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GLES 2 requires the internal format to equal the pixel format, hence `format` twice.
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), pixels.width, pixels.height, 0, format, type,
                 pixels.bytes.data());
    glFinish();
    // Read before the delete, so the figure leaves out freeing the texture.
    const double us = since(start);
    glDeleteTextures(1, &texture);
    return us;
}
