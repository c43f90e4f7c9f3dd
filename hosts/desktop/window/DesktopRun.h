#pragma once
// The app played in a window: one simulated device (the run harness) whose
// frames are shown in the window, whose input comes from the desk and whose
// media are the desktop's. Each step is one app frame of 1/60 s: the
// window's events, the frame's tilt sample, the media's turn, the frame,
// then the picture. `runPaced` steps by the wall clock; a test calls `step`
// itself and needs no clock at all.
//
// Going to the background (F1, or the window minimised) loses the window's
// focus first and then enters the background; coming back enters the
// foreground first and then regains the focus. A minimised window also
// gives up its GL context, as a device's surface goes, and the renderer
// rebuilds everything in the new one on the way back.

#include "hosts/desktop/window/DesktopInput.h"
#include "hosts/desktop/window/FramePacer.h"
#include "hosts/desktop/window/WindowMedia.h"
#include "hosts/desktop/window/WindowPicture.h"
#include "hosts/sim/SimPictures.h"

#include <memory>
#include <string>

namespace engine {
class ApplicationDelegate;
class Image;
}  // namespace engine
class DesktopWindow;
class RunHarness;

class DesktopRun {
public:
    // `harness` and `window` must outlive the run; `media` may be null.
    DesktopRun(RunHarness& harness, DesktopWindow& window, std::unique_ptr<WindowMedia> media = nullptr);
    DesktopRun(const DesktopRun&) = delete;
    DesktopRun& operator=(const DesktopRun&) = delete;
    ~DesktopRun();

    // Launches `app` (which must outlive the run) and shows its first
    // picture; false with `error` set when it cannot.
    [[nodiscard]] bool start(engine::ApplicationDelegate& app, std::string& error);
    // One app frame with what happened at the desk before it, then the
    // picture. False once the run is over (the window closed, the app
    // ended, or the picture failed: see `error()`).
    bool step();
    // Steps by the wall clock until the run is over; the exit status of
    // `episode play` (0 ended, 1 the picture failed).
    int runPaced();
    [[nodiscard]] bool isOver() const { return over_; }
    [[nodiscard]] const std::string& error() const { return error_; }

    // The window's events so far, without a frame.
    void pumpEvents();
    // The picture again, without a frame.
    [[nodiscard]] bool redraw();
    // What the window shows now (drawn afresh), as the window's own
    // framebuffer holds it.
    [[nodiscard]] bool screenshot(engine::Image& out);
    [[nodiscard]] bool screenshot(const std::string& pngPath);

    void enterBackground();
    void enterForeground();
    // The window's GL context goes with every GL object in it; the next
    // picture is drawn in a new one.
    void loseContext();

    [[nodiscard]] DesktopInput& input() { return input_; }
    [[nodiscard]] const LetterBox& lastBox() const { return picture_.lastBox(); }
    [[nodiscard]] bool isMinimised() const { return minimised_; }

private:
    // The app frame of a step, without its picture.
    bool frame();
    void handleWindowEvent(const SDL_Event& event);
    void setFocus(bool hasFocus);
    [[nodiscard]] bool present(bool swap);
    void fail(const std::string& error);
    void updateView();

    RunHarness& harness_;
    DesktopWindow& window_;
    std::unique_ptr<WindowMedia> media_;
    SimPictures pictures_;
    WindowPicture picture_;
    DesktopInput input_;
    FramePacer pacer_;
    bool started_ = false;
    bool over_ = false;
    bool closing_ = false;
    bool minimised_ = false;
    bool focused_ = true;
    std::string error_;
    std::string lastStatus_;
};
