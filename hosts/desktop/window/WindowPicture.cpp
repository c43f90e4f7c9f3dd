/*
 * Draws the app's frame in two passes: first into an offscreen texture, then from that texture
 * into the window, with a shaded strip and a line of text on top. One shader and one vertex buffer
 * serve the frame, the strip and the text, which differ only in the bound texture, the colour and
 * the blending. draw runs the whole path and calls prepare first, which makes whatever GL objects
 * do not exist yet. A name of 0 means "not made", and both the loss of the context and the rebuild
 * after it rest on that.
 */
#include "hosts/desktop/window/WindowPicture.h"

#include "engine/app/Director.h"
#include "engine/core/FontFace.h"
#include "engine/render/ShaderProgram.h"
#include "hosts/sim/SimPictures.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr const char* kVertexShader = R"(#version 100
attribute vec2 a_position;
attribute vec2 a_texCoord;
varying vec2 v_texCoord;
void main() {
    v_texCoord = a_texCoord;
    gl_Position = vec4(a_position, 0.0, 1.0);
})";

constexpr const char* kFragmentShader = R"(#version 100
precision mediump float;
uniform sampler2D u_texture;
uniform vec4 u_color;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * u_color;
})";

// The engine's program binds its attributes where the renderer wants them.
constexpr GLuint ATTRIBUTE_POSITION = engine::ShaderProgram::ATTRIBUTE_POSITION;
constexpr GLuint ATTRIBUTE_TEX_COORD = engine::ShaderProgram::ATTRIBUTE_TEX_COORD;
// The text's height as a share of the frame's height on the window, and
// never smaller than can be read.
constexpr double TEXT_SHARE = 0.032;
constexpr int MIN_TEXT_PIXELS = 9;

// Works on the texture bound at the time. GLES 2 needs clamping and a filter without mipmaps for
// sizes that are not powers of two; with other settings such a texture samples as black.
void setTextureParameters() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

WindowPicture::WindowPicture(SimPictures& pictures) : pictures_(pictures) {}

WindowPicture::~WindowPicture() { releaseGlObjects(); }

// Deletes need the context that made the objects to be current. After contextLost the names held
// here are 0, so the guards skip their deletes, and the destructor can run without a context. It
// ends in contextLost, which also reaches pictures_.
void WindowPicture::releaseGlObjects() {
    if (framebuffer_ != 0) {
        glDeleteFramebuffers(1, &framebuffer_);
    }
    const GLuint textures[] = {frameTexture_, textTexture_, whiteTexture_};
    for (GLuint texture : textures) {
        if (texture != 0) {
            glDeleteTextures(1, &texture);
        }
    }
    if (vertexBuffer_ != 0) {
        glDeleteBuffers(1, &vertexBuffer_);
    }
    program_.destroy();
    contextLost();
}

void WindowPicture::contextLost() {
    framebuffer_ = frameTexture_ = textTexture_ = whiteTexture_ = vertexBuffer_ = 0;
    program_.forget();
    frameWidth_ = frameHeight_ = 0;
    textLine_.clear();
    textPixelSize_ = textWidth_ = textHeight_ = 0;
    pictures_.dropContext();
}

bool WindowPicture::prepare(int frameWidth, int frameHeight, std::string& error) {
    // The program's id stands for the vertex buffer and the white texel too: the three are made
    // together and forgotten together.
    if (program_.id() == 0) {
        if (!program_.build(kVertexShader, kFragmentShader, error)) {
            error = "the window's shader does not build (" + error + ")";
            return false;
        }
        colorLocation_ = glGetUniformLocation(program_.id(), "u_color");
        glGenBuffers(1, &vertexBuffer_);
        glGenTextures(1, &whiteTexture_);
        glBindTexture(GL_TEXTURE_2D, whiteTexture_);
        setTextureParameters();
        // One white texel times u_color gives a flat colour, so the strip needs no shader of its
        // own.
        const std::uint8_t white[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    }
    // The target has to match the frame's size exactly, so a change in either side throws it away
    // and the next block makes another.
    if (framebuffer_ != 0 && (frameWidth_ != frameWidth || frameHeight_ != frameHeight)) {
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteTextures(1, &frameTexture_);
        framebuffer_ = frameTexture_ = 0;
    }
    if (framebuffer_ == 0) {
        glGenTextures(1, &frameTexture_);
        glBindTexture(GL_TEXTURE_2D, frameTexture_);
        setTextureParameters();
        // Null data only reserves the storage; its pixels are undefined until the pictures are
        // drawn into it.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, frameWidth, frameHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frameTexture_, 0);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            error = "the GL cannot draw into a " + std::to_string(frameWidth) + " x " +
                    std::to_string(frameHeight) + " target; try a smaller --size";
            // With the names back at 0, the next draw tries again instead of using an incomplete
            // target.
            glDeleteFramebuffers(1, &framebuffer_);
            glDeleteTextures(1, &frameTexture_);
            framebuffer_ = frameTexture_ = 0;
            return false;
        }
        frameWidth_ = frameWidth;
        frameHeight_ = frameHeight;
    }
    return true;
}

void WindowPicture::updateText(const std::string& line, int pixelSize, int maxWidth) {
    if (line == textLine_ && pixelSize == textPixelSize_ && textTexture_ != 0) {
        return;
    }
    textLine_ = line;
    // The size asked for is kept, not the smaller one a long line may end up with, so an unchanged
    // long line still matches on the next frame.
    textPixelSize_ = pixelSize;
    std::shared_ptr<engine::FontFace> face = engine::FontFace::get("", static_cast<float>(pixelSize));
    // A line wider than the frame is set smaller rather than cut.
    const float natural = face->measure(line);
    // At 23 pixels a line measuring 1500 with 1228 allowed is set at 23 * 1228 / 1500, about 18.8.
    if (natural > static_cast<float>(maxWidth) && natural > 0.0f) {
        face = engine::FontFace::get("", std::max(1.0f, pixelSize * static_cast<float>(maxWidth) / natural));
    }
    // Rounded up so that a partly covered last column or row has room, and at least 1 so that the
    // texture is never empty.
    const int width = std::max(1, static_cast<int>(std::ceil(face->measure(line))));
    const int height = std::max(1, static_cast<int>(std::ceil(face->getLineHeight())));
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    face->rasterise(line, 0.0f, face->getAscender(), width, height, alpha.data());
    // White, premultiplied: the coverage in every channel.
    std::vector<std::uint8_t> rgba(alpha.size() * 4);
    for (std::size_t i = 0; i < alpha.size(); ++i) {
        std::fill_n(rgba.begin() + static_cast<std::ptrdiff_t>(i * 4), 4, alpha[i]);
    }
    if (textTexture_ == 0) {
        glGenTextures(1, &textTexture_);
    }
    glBindTexture(GL_TEXTURE_2D, textTexture_);
    setTextureParameters();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    textWidth_ = width;
    textHeight_ = height;
}

// Draws with the bound texture and the current blending. The program must be in use, both
// attribute arrays enabled and windowWidth_ and windowHeight_ set, as draw does before its first
// call.
void WindowPicture::drawQuad(double left, double top, double width, double height, bool flipV,
                             const float color[4]) {
    // Window pixels (top left origin) to clip space.
    const auto x = [this](double px) { return static_cast<float>(2.0 * px / windowWidth_ - 1.0); };
    // Clip space points up while window rows count down: in a window 720 high, row 0 gives 1 and
    // row 720 gives -1.
    const auto y = [this](double py) { return static_cast<float>(1.0 - 2.0 * py / windowHeight_); };
    // GL stores a drawn target bottom row first, so the frame needs its top edge at 1. The text
    // was uploaded top row first and takes 0 there.
    const float t0 = flipV ? 1.0f : 0.0f;
    const float t1 = flipV ? 0.0f : 1.0f;
    // Four corners in strip order, each as x, y, s, t: 16 bytes a corner, with the texture
    // coordinates 8 bytes in.
    const float vertices[] = {x(left), y(top),          0.0f, t0, x(left + width), y(top),          1.0f, t0,
                              x(left), y(top + height), 0.0f, t1, x(left + width), y(top + height), 1.0f, t1};
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STREAM_DRAW);
    glVertexAttribPointer(ATTRIBUTE_POSITION, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glVertexAttribPointer(ATTRIBUTE_TEX_COORD, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glUniform4fv(colorLocation_, 1, color);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// A failure in prepare or in the pictures returns before the window is cleared, and box_ keeps its
// last value.
bool WindowPicture::draw(int windowWidth, int windowHeight, const std::string& line, std::string& error) {
    const engine::Size frame = engine::Director::getInstance()->getFrameSize();
    const int frameWidth = std::max(1, static_cast<int>(std::lround(frame.width)));
    const int frameHeight = std::max(1, static_cast<int>(std::lround(frame.height)));
    if (!prepare(frameWidth, frameHeight, error)) {
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    const bool drawn = pictures_.draw(error);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!drawn) {
        return false;
    }

    // At least 1, since drawQuad divides by both.
    windowWidth_ = std::max(1, windowWidth);
    windowHeight_ = std::max(1, windowHeight);
    // A 960 x 640 frame in a 1280 x 720 window is scaled by 1.125 to 1080 x 720, with 100 pixels
    // of bar on the left and right.
    box_ = LetterBox::fit(frameWidth, frameHeight, windowWidth_, windowHeight_);
    glViewport(0, 0, windowWidth_, windowHeight_);
    // A scissor left on would limit the clear as well, and the bars are nothing but this black
    // clear showing around the frame.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program_.id());
    glUniform1i(program_.textureLocation(), 0);
    glActiveTexture(GL_TEXTURE0);
    glEnableVertexAttribArray(ATTRIBUTE_POSITION);
    glEnableVertexAttribArray(ATTRIBUTE_TEX_COORD);
    // The renderer's colour attribute is not ours; a stale array on it is
    // harmless but is switched off so nothing reads past our buffer.
    glDisableVertexAttribArray(2);

    // The frame is premultiplied and cleared to transparent: over black it
    // is its own colour, so it is copied, not blended.
    const float opaque[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, frameTexture_);
    drawQuad(box_.left, box_.top, box_.width, box_.height, true, opaque);

    // A box 720 high gives 23 pixel text. One 265 high gives 8, below the minimum, so the line and
    // its strip are left out.
    const int pixelSize = static_cast<int>(std::lround(box_.height * TEXT_SHARE));
    if (!line.empty() && pixelSize >= MIN_TEXT_PIXELS) {
        updateText(line, pixelSize, static_cast<int>(box_.width * 0.96));
        glEnable(GL_BLEND);
        // Suits premultiplied colour: the source is added as it is, and what lies beneath is
        // weakened by its alpha. The strip's black at 0.6 leaves 40 percent of the frame showing.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Text 24 high gets a strip of 36 along the box's bottom edge, with 6 pixels free above
        // and below.
        const double stripHeight = textHeight_ * 1.5;
        const double stripTop = box_.top + box_.height - stripHeight;
        const float shade[4] = {0.0f, 0.0f, 0.0f, 0.6f};
        glBindTexture(GL_TEXTURE_2D, whiteTexture_);
        drawQuad(box_.left, stripTop, box_.width, stripHeight, false, shade);
        glBindTexture(GL_TEXTURE_2D, textTexture_);
        // Whole pixel positions put each texel on one window pixel; between pixels the linear
        // filter would blur the letters.
        drawQuad(std::round(box_.left + (box_.width - textWidth_) * 0.5),
                 std::round(stripTop + (stripHeight - textHeight_) * 0.5), textWidth_, textHeight_, false,
                 opaque);
    }
    // The state left for whoever draws next in this context: blending on, the texture coordinate
    // array off, the position array still on.
    glDisableVertexAttribArray(ATTRIBUTE_TEX_COORD);
    glEnable(GL_BLEND);
    return true;
}
