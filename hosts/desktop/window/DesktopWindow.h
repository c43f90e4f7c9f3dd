#pragma once
// The desktop's window: an SDL2 window with an OpenGL ES 2 context, the
// surface the app's pictures are shown on. The context can be let go and
// made anew (what a device does to a surface it takes away), and the
// window's own framebuffer can be read back, so a test sees what a person
// sees.
//
// Opening never throws: without a display, or without a GLES 2 driver, it
// answers null with one line that says so and what to do.

#include "engine/res/Image.h"

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

struct DesktopWindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string title = "Episode";
};

class DesktopWindow {
public:
    [[nodiscard]] static std::unique_ptr<DesktopWindow> open(const DesktopWindowOptions& options,
                                                             std::string& error);

    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;
    // Whatever draws in the context must have let go of its GL objects first.
    ~DesktopWindow();

    [[nodiscard]] SDL_Window* sdlWindow() const { return window_; }
    [[nodiscard]] std::uint32_t id() const;
    // Logical size: where mouse and touch positions are measured.
    void size(int& width, int& height) const;
    // Pixels of the framebuffer (larger than the logical size on a scaled desktop).
    void drawableSize(int& width, int& height) const;
    void resize(int width, int height);
    void setFullscreen(bool fullscreen);

    [[nodiscard]] bool hasContext() const { return context_ != nullptr; }
    [[nodiscard]] bool makeCurrent();
    // The context and every GL object in it are gone.
    void dropContext();
    // A new context, current; false with `error` set when none can be made.
    [[nodiscard]] bool restoreContext(std::string& error);
    // Shows what was drawn; the framebuffer's contents are undefined after.
    void swap();
    // The framebuffer as drawn since the last swap: RGBA, top row first,
    // opaque.
    [[nodiscard]] engine::Image readBack() const;

private:
    DesktopWindow() = default;
    [[nodiscard]] bool createContext(std::string& error);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};
