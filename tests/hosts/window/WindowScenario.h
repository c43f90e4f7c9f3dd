#pragma once
// The real app in a real window on a virtual X server, stepped frame by frame
// by the test (no clock): the desktop run over a run harness on the
// generated pack, with the desktop's media on SDL's dummy sound driver.
// Input goes in as SDL events pushed into the window's queue, so the whole
// way from the desk to the app is the one a person's clicks and keys take;
// pictures are read back from the window's own framebuffer.

#include "app/AppDelegate.h"
#include "controller/ActivityController.h"
#include "engine/app/Director.h"
#include "hosts/desktop/window/DesktopMediaLink.h"
#include "hosts/desktop/window/DesktopRun.h"
#include "hosts/desktop/window/DesktopWindow.h"
#include "hosts/sim/RunHarness.h"
#include "tests/hosts/window/VirtualDisplay.h"
#include "tests/support/LogCapture.h"
#include "tests/system/pictures/PictureChecks.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <link.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace windowtest {

using pictures::PixelRect;

class WindowScenario : public ::testing::Test {
protected:
    static constexpr int WIDTH = 1280;
    static constexpr int HEIGHT = 720;

    void SetUp() override {
        ASSERT_TRUE(display_.ok()) << display_.error();
        std::string error;
        DesktopWindowOptions options;
        options.width = WIDTH;
        options.height = HEIGHT;
        window_ = DesktopWindow::open(options, error);
        ASSERT_TRUE(window_) << error;
        SimSettings settings;
        settings.assetPackDirectory = EPISODE_PACK_DIR;
        settings.screenWidth = WIDTH;
        settings.screenHeight = HEIGHT;
        harness_ = std::make_unique<RunHarness>(settings);
        DesktopMediaLinkOptions media;
        media.microphoneDevice = false;
        std::string note;
        run_ = std::make_unique<DesktopRun>(*harness_, *window_,
                                            DesktopMediaLink::create(*harness_, media, note));
        ASSERT_TRUE(run_->start(app_, error)) << error;
        pinLoadedLibraries();
    }

    // The GL driver and the display's libraries are unloaded when the
    // window goes, and a leak in an unloaded library has no name to be
    // suppressed by: every library loaded now stays until the process ends.
    static void pinLoadedLibraries() {
        dl_iterate_phdr(
            [](dl_phdr_info* info, std::size_t, void*) {
                if (info->dlpi_name != nullptr && *info->dlpi_name != '\0') {
                    // A handle kept on purpose: it is what keeps the library.
                    (void)dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                }
                return 0;
            },
            nullptr);
    }

    void TearDown() override {
        run_.reset();
        harness_.reset();
        window_.reset();
    }

    static ActivityController* controller() { return ActivityController::getInstance(); }
    [[nodiscard]] int screen() const {
        return ActivityController::hasInstance() ? controller()->getScreen() : 0;
    }

    // Steps the window's run until `done` (checked before each frame), at
    // most `seconds` of app time.
    bool stepUntil(const std::function<bool()>& done, double seconds) {
        const auto frames = static_cast<long>(std::lround(seconds * 60.0));
        for (long i = 0; i < frames; ++i) {
            if (done()) {
                return true;
            }
            if (!run_->step()) {
                return done();
            }
        }
        return done();
    }
    void stepFor(double seconds) {
        stepUntil([] { return false; }, seconds);
    }
    // The same without pictures, to get past what a test does not look at.
    bool skipUntil(const std::function<bool()>& done, double seconds) {
        return harness_->runUntil(done, seconds);
    }

    void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    void pushKey(SDL_Keycode key, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = window_->id();
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        push(event);
    }
    void pushWindowEvent(SDL_WindowEventID what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = window_->id();
        event.window.event = static_cast<Uint8>(what);
        push(event);
    }
    // A key pressed and let go within one frame.
    void pressKey(SDL_Keycode key) {
        pushKey(key, true);
        pushKey(key, false);
        run_->step();
    }
    void pushMouse(Uint32 type, double x, double y) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.windowID = window_->id();
            event.motion.x = static_cast<Sint32>(x);
            event.motion.y = static_cast<Sint32>(y);
            event.motion.state = SDL_BUTTON_LMASK;
        } else {
            event.button.windowID = window_->id();
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.clicks = 1;
            event.button.x = static_cast<Sint32>(x);
            event.button.y = static_cast<Sint32>(y);
        }
        push(event);
    }
    // A touch-screen finger at a window point (SDL gives shares of the window).
    void pushFinger(Uint32 type, SDL_FingerID finger, double x, double y) {
        int width = 1, height = 1;
        window_->size(width, height);
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = 1;
        event.tfinger.fingerId = finger;
        event.tfinger.windowID = window_->id();
        event.tfinger.x = static_cast<float>(x / width);
        event.tfinger.y = static_cast<float>(y / height);
        event.tfinger.pressure = 1.0f;
        push(event);
    }
    // A left click at a window point: down in one frame, up in the next.
    void click(double x, double y) {
        pushMouse(SDL_MOUSEBUTTONDOWN, x, y);
        run_->step();
        pushMouse(SDL_MOUSEBUTTONUP, x, y);
        run_->step();
    }
    // The window point that shows a frame pixel.
    [[nodiscard]] SDL_FPoint windowPointOf(double frameX, double frameY) const {
        const LetterBox& box = run_->lastBox();
        const engine::Size frame = engine::Director::getInstance()->getFrameSize();
        return {static_cast<float>(box.left + frameX * box.width / frame.width),
                static_cast<float>(box.top + frameY * box.height / frame.height)};
    }

    // What the window shows, through a PNG kept for a person to look at.
    engine::Image shot(const std::string& name) {
        const std::string path = pictures::pictureDirectory() + "/window-" + name + ".png";
        EXPECT_TRUE(run_->screenshot(path)) << run_->error();
        return pictures::readPng(path);
    }

    VirtualDisplay display_;
    testsupport::LogCapture log_;
    std::unique_ptr<DesktopWindow> window_;
    std::unique_ptr<RunHarness> harness_;
    AppDelegate app_;
    std::unique_ptr<DesktopRun> run_;
};

}  // namespace windowtest
