/*
 * Drives the app frame by frame and shows the result in the window. A step drains the events, lets
 * input and media act, advances the harness and then draws, so a key pressed before a step already
 * counts in its frame. Window events change the background, focus and GL context state here, while
 * other events go to the input, which calls back through hooks. Closing only sets a flag that the
 * next frame acts on, and a failed draw ends the run through `fail`. `start` has to succeed before
 * any stepping.
 */
#include "hosts/desktop/window/DesktopRun.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/res/Image.h"
#include "hosts/desktop/window/DesktopWindow.h"
#include "hosts/sim/RunHarness.h"
#include "hosts/sim/SimPictures.h"

#include <chrono>
#include <utility>

// The hooks capture `this`, so the run has to stay at one address. `pictures_` is declared ahead
// of `picture_`, which is built from it.
DesktopRun::DesktopRun(RunHarness& harness, DesktopWindow& window, std::unique_ptr<WindowMedia> media)
    : harness_(harness),
      window_(window),
      media_(std::move(media)),
      pictures_(harness.host().video(), SimPictures::Context::Caller),
      picture_(pictures_),
      input_(harness, DesktopInput::Hooks{[this] { enterBackground(); }, [this] { enterForeground(); },
                                          [this] {
                                              // With media present, they answer for the person;
                                              // without them the harness is asked directly.
                                              if (media_) {
                                                  media_->speakForPerson();
                                              } else {
                                                  harness_.speak();
                                              }
                                          },
                                          [this] { closing_ = true; }}),
      pacer_(RunHarness::FRAME_SECONDS) {}

// Members are destroyed after this body, so the context made current here is still current when
// they go. With no usable context the picture is told its objects are lost.
DesktopRun::~DesktopRun() {
    // The picture's and the renderer's GL objects go in their own context.
    if (!window_.makeCurrent()) {
        picture_.contextLost();
    }
}

bool DesktopRun::start(engine::ApplicationDelegate& app, std::string& error) {
    if (!harness_.launch(app)) {
        error = "the app did not launch";
        return false;
    }
    // Set only after the launch worked, as frame() refuses to run without it. A failed first
    // picture also sets `over_`, so later steps return false.
    started_ = true;
    if (!present(true)) {
        error = error_;
        return false;
    }
    return true;
}

void DesktopRun::fail(const std::string& error) {
    error_ = error;
    over_ = true;
}

void DesktopRun::updateView() {
    // The mouse is measured in logical points, the picture in pixels: the
    // same letter-box in the window's logical size.
    int width = 1;
    int height = 1;
    window_.size(width, height);
    const engine::Size frame = engine::Director::getInstance()->getFrameSize();
    input_.setView(LetterBox::fit(frame.width, frame.height, width, height), frame.width, frame.height);
}

// Having nothing to show counts as success, so the app keeps stepping while minimised. Without
// `swap` the picture stays in the back buffer, where a screenshot can read it.
bool DesktopRun::present(bool swap) {
    if (minimised_ || !window_.hasContext()) {
        return true;  // nothing shows; nothing to draw
    }
    if (!window_.makeCurrent()) {
        fail("the window's GL context cannot be made current");
        return false;
    }
    int width = 1;
    int height = 1;
    window_.drawableSize(width, height);
    std::string error;
    if (!picture_.draw(width, height, input_.overlayLine(), error)) {
        fail(error);
        return false;
    }
    // Follows the draw, so that presses are measured against the picture just drawn, even after a
    // resize.
    updateView();
    if (swap) {
        window_.swap();
    }
    return true;
}

// Repeats are dropped, so a window that loses focus and is then minimised reports the loss once.
void DesktopRun::setFocus(bool hasFocus) {
    if (hasFocus == focused_) {
        return;
    }
    focused_ = hasFocus;
    // The media raise the focus native themselves (the music hears it).
    if (media_) {
        media_->windowFocus(hasFocus);
    } else {
        harness_.focus(hasFocus);
    }
}

void DesktopRun::enterBackground() {
    if (harness_.isInBackground()) {
        return;
    }
    setFocus(false);
    harness_.background();
}

void DesktopRun::enterForeground() {
    if (!harness_.isInBackground()) {
        return;
    }
    harness_.foreground();
    setFocus(true);
}

void DesktopRun::loseContext() {
    // Nothing is deleted one by one: the context takes its objects with it.
    picture_.contextLost();
    window_.dropContext();
}

void DesktopRun::handleWindowEvent(const SDL_Event& event) {
    if (event.window.windowID != window_.id()) {
        return;
    }
    switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            // The app hears of the background before its context goes. A second minimise event
            // changes nothing.
            if (!minimised_) {
                minimised_ = true;
                enterBackground();
                loseContext();
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            // Maximised and shown also arrive for windows that were never minimised; the flag lets
            // only a real return through.
            if (minimised_) {
                minimised_ = false;
                std::string error;
                // The context comes back before the foreground call, so the app does not resume
                // without one. If that fails the run ends with the app still in the background.
                if (!window_.restoreContext(error)) {
                    fail(error);
                    return;
                }
                enterForeground();
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // In the background, focus events are ignored: F1 has already taken the focus, and
            // enterForeground gives it back.
            if (!harness_.isInBackground()) {
                setFocus(true);
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (!harness_.isInBackground()) {
                setFocus(false);
            }
            break;
        case SDL_WINDOWEVENT_CLOSE:
            closing_ = true;
            break;
        default:
            break;
    }
}

void DesktopRun::pumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_WINDOWEVENT) {
            handleWindowEvent(event);
        } else {
            // SDL_QUIT goes this way too and comes back through the close hook, setting the same
            // flag as the window's own close event.
            input_.handle(event);
        }
    }
}

bool DesktopRun::frame() {
    if (over_ || !started_) {
        return false;
    }
    pumpEvents();
    if (closing_) {
        // Closing the window is the exit question's yes; the app hears it
        // in one last frame.
        harness_.exitConfirmed();
        harness_.stepFrames(1);
        over_ = true;
        return false;
    }
    input_.beforeFrame();
    if (media_) {
        media_->beforeFrame();
        std::string status = media_->statusLine();
        // Logs a status once when it changes. An empty one is remembered as well, so the same text
        // after a gap is logged again.
        if (status != lastStatus_ && !status.empty()) {
            engine::log("DesktopRun: %s", status.c_str());
        }
        lastStatus_ = std::move(status);
    }
    harness_.stepFrames(1);
    if (engine::Director::getInstance()->hasEnded()) {
        over_ = true;
    }
    return !over_;
}

// The order matters: once frame() returns false, no further picture is drawn.
bool DesktopRun::step() { return frame() && present(true) && !over_; }

bool DesktopRun::redraw() { return present(false) && !over_; }

bool DesktopRun::screenshot(engine::Image& out) {
    // present() also returns true when nothing was drawn, so both reasons for that are asked
    // again.
    if (!present(false) || minimised_ || !window_.hasContext()) {
        return false;
    }
    // Read before the swap, because the back buffer's contents are undefined after it.
    out = window_.readBack();
    window_.swap();
    return !out.isEmpty();
}

bool DesktopRun::screenshot(const std::string& pngPath) {
    engine::Image picture;
    if (!screenshot(picture)) {
        if (error_.empty()) {
            error_ = "no picture: the window is minimised or has no GL context";
        }
        return false;
    }
    return SimPictures::writePng(pngPath, picture, error_);
}

// Time is counted from the start of this call on a steady clock, so changes to the system time do
// not disturb the pace.
int DesktopRun::runPaced() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point origin = Clock::now();
    const auto now = [origin] { return std::chrono::duration<double>(Clock::now() - origin).count(); };
    while (!over_) {
        // If three frames are due, the app steps three times and one picture is drawn.
        const int due = pacer_.framesDue(now());
        if (due == 0) {
            const double wait = pacer_.secondsUntilNext(now());
            // The wait is cut to whole milliseconds, 15.5 ms becoming 15, so rounding does not
            // make a frame late; the loop then asks the pacer again.
            SDL_Delay(static_cast<Uint32>(wait * 1000.0));
            continue;
        }
        // Only the last frame of a catch-up is shown.
        for (int i = 0; i < due && frame(); ++i) {
        }
        if (!over_ && !present(true)) {
            break;
        }
    }
    return error_.empty() ? 0 : 1;
}
