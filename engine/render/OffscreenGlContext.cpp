/*
 * Sets up a GLES 2 context that needs no window and draws into a texture-backed framebuffer.
 * `create` goes from display to configuration to context to framebuffer; a step that fails puts
 * its reason in `error` and yields null. Drawing later goes through `makeCurrent`, which selects
 * both the context and the framebuffer. The destructor takes down the GL objects first and the
 * context after them.
 */
#include "engine/render/OffscreenGlContext.h"

#include "engine/base/Log.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

constexpr const char* kInstallHint =
    "pictures need EGL with Mesa's surfaceless platform and a GLES 2 driver; install libegl-mesa0, "
    "libgl1-mesa-dri, libegl-dev and libgles-dev (scripts/install-deps)";

// Matches whole words in a space-separated list, since one extension's name may begin another's:
// "EGL_KHR_image" must not be found in "EGL_KHR_image_base". A null list, which `eglQueryString`
// gives on failure, counts as having no extensions.
bool hasExtension(const char* list, const char* name) {
    if (list == nullptr) {
        return false;
    }
    const std::size_t length = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length) {
        const bool startsWord = p == list || p[-1] == ' ';
        const bool endsWord = p[length] == ' ' || p[length] == '\0';
        if (startsWord && endsWord) {
            return true;
        }
    }
    return false;
}

EGLDisplay surfacelessDisplay(std::string& error) {
    // Without a display this asks for the client extensions, which must be known before a platform
    // display can be requested.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        error = std::string(kInstallHint) + " (this EGL has no EGL_MESA_platform_surfaceless)";
        return EGL_NO_DISPLAY;
    }
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) {
        error = std::string(kInstallHint) + " (no eglGetPlatformDisplayEXT)";
        return EGL_NO_DISPLAY;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    // Initialising a display that is already initialised succeeds, so a second context can come
    // through here while the first is alive.
    if (display == EGL_NO_DISPLAY || eglInitialize(display, nullptr, nullptr) != EGL_TRUE) {
        error = std::string(kInstallHint) + " (the surfaceless display does not initialise)";
        return EGL_NO_DISPLAY;
    }
    return display;
}

}  // namespace

std::unique_ptr<OffscreenGlContext> OffscreenGlContext::create(int width, int height, std::string& error) {
    EGLDisplay display = surfacelessDisplay(error);
    if (display == EGL_NO_DISPLAY) {
        return nullptr;
    }
    // Owned from here on, so every early return below runs the destructor on whatever has been
    // built so far.
    std::unique_ptr<OffscreenGlContext> result(new OffscreenGlContext());
    result->display_ = display;

    // The extension is what allows a context to be made current with EGL_NO_SURFACE. The API has
    // to be bound before `eglCreateContext`, which creates a context for whichever API is bound on
    // this thread.
    if (!hasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context") ||
        eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE) {
        error = std::string(kInstallHint) + " (no surfaceless GLES contexts)";
        return nullptr;
    }
    // The surface type is named because EGL otherwise looks for window configurations, which a
    // surfaceless display has no use for. The colour sizes are minimums, not exact values.
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT,
                                       EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    // EGL reports success even when nothing matches, so the count is checked as well.
    if (eglChooseConfig(display, configAttributes, &config, 1, &configs) != EGL_TRUE || configs < 1) {
        error = std::string(kInstallHint) + " (no RGBA8 GLES 2 configuration)";
        return nullptr;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        error = std::string(kInstallHint) + " (a GLES 2 context is refused)";
        return nullptr;
    }
    // Stored before it is made current, so that the destructor destroys it if the next step fails.
    result->context_ = context;
    if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) != EGL_TRUE) {
        error = std::string(kInstallHint) + " (the context cannot be made current)";
        return nullptr;
    }
    if (!result->createFramebuffer(width, height, error)) {
        return nullptr;
    }
    return result;
}

// Needs the context to be current, as all its GL calls act on the current one. `width_` and
// `height_` may end up smaller or larger than what was asked for.
bool OffscreenGlContext::createFramebuffer(int width, int height, std::string& error) {
    GLint maxTexture = 0;
    GLint maxRenderbuffer = 0;
    GLint maxViewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRenderbuffer);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
    // The lower bound of 1 keeps the range valid for `std::clamp` even if a query leaves its zero
    // in place. With limits of 4096, a request for 0x5000 becomes 1x4096.
    const int limitX = std::max(1, std::min({maxTexture, maxRenderbuffer, maxViewport[0]}));
    const int limitY = std::max(1, std::min({maxTexture, maxRenderbuffer, maxViewport[1]}));
    const int clampedWidth = std::clamp(width, 1, limitX);
    const int clampedHeight = std::clamp(height, 1, limitY);
    if (clampedWidth != width || clampedHeight != height) {
        log("OffscreenGlContext: a %dx%d framebuffer is outside what this GL allows (1..%dx%d); using %dx%d",
            width, height, limitX, limitY, clampedWidth, clampedHeight);
    }
    width_ = clampedWidth;
    height_ = clampedHeight;

    // A texture as the colour buffer: RGBA8 renderbuffers are an extension in
    // GLES 2, RGBA textures are not.
    glGenTextures(1, &colorTexture_);
    glBindTexture(GL_TEXTURE_2D, colorTexture_);
    // GLES 2 can sample a texture whose sides are not powers of two only without mipmaps and with
    // clamped edges; the default filter and wrap modes meet neither condition.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The null pointer only reserves storage; the pixels are undefined until something clears or
    // draws them.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "pictures need a GLES 2 driver that renders into RGBA textures; this one refuses a " +
                std::to_string(width_) + "x" + std::to_string(height_) +
                " framebuffer (install libgl1-mesa-dri)";
        return false;
    }
    // A context first made current without a surface starts with an empty viewport, so nothing
    // would show until this is set.
    glViewport(0, 0, width_, height_);
    return true;
}

// Call before drawing whenever another context may have been current on this thread. The
// framebuffer is bound again because there is no surface to fall back on; the viewport is left as
// it was last set.
bool OffscreenGlContext::makeCurrent() {
    if (eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) != EGL_TRUE) {
        log("OffscreenGlContext::makeCurrent: EGL refuses (error 0x%x); nothing drawn", eglGetError());
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    return true;
}

OffscreenGlContext::~OffscreenGlContext() {
    if (context_ != nullptr) {
        // GL names can be deleted only while their context is current. If EGL refuses, they are
        // left to go with the context.
        if (eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE) {
            if (framebuffer_ != 0) {
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
                glDeleteFramebuffers(1, &framebuffer_);
            }
            if (colorTexture_ != 0) {
                glDeleteTextures(1, &colorTexture_);
            }
        }
        // EGL puts off destroying a context that is still current, so it is let go first.
        // Afterwards this thread has no current context, and another one still alive needs its
        // `makeCurrent` before it draws.
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
    }
    // The display stays initialised: it is the same one for every context of
    // the process, and terminating it would pull it from under any other
    // context still alive.
    eglReleaseThread();
}

}  // namespace engine
