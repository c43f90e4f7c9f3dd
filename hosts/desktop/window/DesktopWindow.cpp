#include "hosts/desktop/window/DesktopWindow.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

constexpr Uint32 SUBSYSTEMS = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
constexpr const char* NO_DISPLAY =
    "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset); run it in a desktop session, or set "
    "DISPLAY";

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

}  // namespace

std::unique_ptr<DesktopWindow> DesktopWindow::open(const DesktopWindowOptions& options, std::string& error) {
    // A click on a window without focus is a touch too, as on a tablet.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Mouse and touch each reach the app once, not once more as the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Asked without a display, SDL's drivers each try their way and some
    // print of it; a person is owed one line. A driver named outright (a
    // console's, a test's) is tried all the same.
    if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY") && !isSet("SDL_VIDEODRIVER")) {
        error = NO_DISPLAY;
        return nullptr;
    }
    if (SDL_InitSubSystem(SUBSYSTEMS) != 0) {
        error = std::string("no display to open a window on (") + SDL_GetError() +
                "); run it in a desktop session, or set DISPLAY";
        return nullptr;
    }
    // Without a display SDL falls back on drivers that draw where nobody
    // sees; those only when asked for by name (as tests do).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const std::string current = driver != nullptr ? driver : "";
    if ((current == "offscreen" || current == "dummy") && (asked == nullptr || current != asked)) {
        SDL_QuitSubSystem(SUBSYSTEMS);
        error = NO_DISPLAY;
        return nullptr;
    }
    std::unique_ptr<DesktopWindow> window(new DesktopWindow());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    int width = std::max(1, options.width);
    int height = std::max(1, options.height);
    int x = static_cast<int>(SDL_WINDOWPOS_CENTERED);
    int y = static_cast<int>(SDL_WINDOWPOS_CENTERED);
    SDL_Rect screen{};
    if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // Made as large as the screen from the start: without a window
        // manager to enlarge it, a full-screen window would keep its size
        // while SDL reports the screen's.
        if (SDL_GetDisplayBounds(0, &screen) == 0) {
            x = screen.x;
            y = screen.y;
            width = screen.w;
            height = screen.h;
        }
    }
    window->window_ = SDL_CreateWindow(options.title.c_str(), x, y, width, height, flags);
    if (window->window_ == nullptr) {
        error = std::string("cannot open a window with OpenGL ES 2 (") + SDL_GetError() +
                "); this display or its driver has no GLES 2";
        return nullptr;
    }
    if (!window->createContext(error)) {
        return nullptr;
    }
    return window;
}

DesktopWindow::~DesktopWindow() {
    dropContext();
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    SDL_QuitSubSystem(SUBSYSTEMS);
}

bool DesktopWindow::createContext(std::string& error) {
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
        error = std::string("cannot make an OpenGL ES 2 context for the window (") + SDL_GetError() + ")";
        return false;
    }
    if (!makeCurrent()) {
        error = std::string("cannot make the window's GL context current (") + SDL_GetError() + ")";
        dropContext();
        return false;
    }
    // In step with the display where it can be; the frames are paced by the
    // clock either way.
    SDL_GL_SetSwapInterval(1);
    return true;
}

std::uint32_t DesktopWindow::id() const { return SDL_GetWindowID(window_); }

void DesktopWindow::size(int& width, int& height) const { SDL_GetWindowSize(window_, &width, &height); }

void DesktopWindow::drawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

void DesktopWindow::resize(int width, int height) {
    SDL_SetWindowSize(window_, std::max(1, width), std::max(1, height));
}

void DesktopWindow::setFullscreen(bool fullscreen) {
    SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool DesktopWindow::makeCurrent() {
    return context_ != nullptr && SDL_GL_MakeCurrent(window_, context_) == 0;
}

void DesktopWindow::dropContext() {
    if (context_ == nullptr) {
        return;
    }
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
}

bool DesktopWindow::restoreContext(std::string& error) {
    if (context_ != nullptr) {
        return makeCurrent();
    }
    return createContext(error);
}

void DesktopWindow::swap() {
    if (context_ != nullptr) {
        SDL_GL_SwapWindow(window_);
    }
}

engine::Image DesktopWindow::readBack() const {
    int width = 0;
    int height = 0;
    drawableSize(width, height);
    if (context_ == nullptr || width <= 0 || height <= 0) {
        return engine::Image();
    }
    engine::Image picture(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, picture.getMutableData());
    // GL rows run bottom-up; the window shows no alpha.
    picture.flipVertically();
    std::uint8_t* pixels = picture.getMutableData();
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < count; ++i) {
        pixels[i * 4 + 3] = 255;
    }
    return picture;
}
