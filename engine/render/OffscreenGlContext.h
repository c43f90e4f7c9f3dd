#pragma once
// A GLES 2 context with no window and no display: Mesa's surfaceless EGL
// platform, with an off-screen framebuffer of the asked size bound, so that
// headless runs draw exactly what a device would. Only one thing can go
// wrong for a caller, and `create` says how to fix it.

#include <memory>
#include <string>

namespace engine {

class OffscreenGlContext {
public:
    // nullptr, with `error` naming the fix, when EGL, Mesa's surfaceless
    // platform or a GLES 2 context is not to be had. A size beyond the GL's
    // limits is clamped to them (one log line); below 1 it becomes 1.
    [[nodiscard]] static std::unique_ptr<OffscreenGlContext> create(int width, int height,
                                                                    std::string& error);

    // Makes the context current on this thread and binds its framebuffer.
    bool makeCurrent();
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }

    OffscreenGlContext(const OffscreenGlContext&) = delete;
    OffscreenGlContext& operator=(const OffscreenGlContext&) = delete;
    // Destroys the context and every GL object in it.
    ~OffscreenGlContext();

private:
    OffscreenGlContext() = default;
    bool createFramebuffer(int width, int height, std::string& error);

    void* display_ = nullptr;
    void* context_ = nullptr;
    unsigned int framebuffer_ = 0;
    unsigned int colorTexture_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace engine
