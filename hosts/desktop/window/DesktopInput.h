#pragma once
// A desk's mouse, touch screen and keyboard as the device's input: the left
// button is one finger and each touch-screen finger another, the keys are
// the device's back and menu keys, its tilt (0.5 g on an arrow's axis while
// it is held, sampled once a frame; letting go levels the device) and the
// host's occasions (background, foreground, the headset, a spoken answer).
// While the host's exit question is open it alone is answered: Y or Enter
// leaves, N or Escape stays.
//
// Positions arrive in window points and go to the app in screen points
// (origin at the bottom left) through the letter-box the picture was last
// shown in; a press beside the picture touches nothing.

#include "hosts/desktop/window/LetterBox.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

class RunHarness;

class DesktopInput {
public:
    // The occasions that reach more than the app's input.
    struct Hooks {
        std::function<void()> background;
        std::function<void()> foreground;
        std::function<void()> speak;
        // Closing the window: the run ends.
        std::function<void()> close;
    };

    static constexpr double TILT_G = 0.5;
    // The first finger of the touch screen; the mouse is finger 0.
    static constexpr int FIRST_TOUCH_FINGER = 1;
    static constexpr const char* HELP_LINE =
        "mouse: finger   Esc/Backspace: back   M: menu   arrows: tilt   F1/F2: background/foreground   "
        "H: headset   V: speak";
    static constexpr const char* EXIT_QUESTION = "Leave the episode?  Y / N";

    // `harness` must outlive the input.
    DesktopInput(RunHarness& harness, Hooks hooks);
    DesktopInput(const DesktopInput&) = delete;
    DesktopInput& operator=(const DesktopInput&) = delete;
    ~DesktopInput();

    // The picture's place in the window, in the window's logical points,
    // and the frame's size in pixels (= screen points).
    void setView(const LetterBox& box, double frameWidth, double frameHeight);

    // One SDL event; those that are not input are left alone.
    void handle(const SDL_Event& event);
    // Once before each app frame: the tilt sample of the frame.
    void beforeFrame();

    // --- the same by meaning (what the events come to) -------------------
    void press(double windowX, double windowY, int finger);
    void drag(double windowX, double windowY, int finger);
    void release(double windowX, double windowY, int finger);
    void keyDown(SDL_Keycode key);
    void keyUp(SDL_Keycode key);

    // The line shown over the picture: the exit question while it is open,
    // the key help until the first touch, otherwise nothing.
    [[nodiscard]] std::string overlayLine() const;
    [[nodiscard]] bool hasBeenTouched() const { return touched_; }
    [[nodiscard]] bool headsetPlugged() const { return headset_; }
    // The sample the arrows hold now, in g.
    void heldTilt(double& x, double& y, double& z) const;

private:
    [[nodiscard]] bool exitQuestionOpen() const;
    [[nodiscard]] bool toScreen(double windowX, double windowY, float& x, float& y) const;
    [[nodiscard]] int fingerFor(SDL_FingerID id, bool create);
    void answerExitQuestion(SDL_Keycode key);
    void openSensor();

    RunHarness& harness_;
    Hooks hooks_;
    LetterBox box_{0.0, 0.0, 1.0, 1.0};
    double frameWidth_ = 1.0;
    double frameHeight_ = 1.0;
    // Bit N: finger N is down in the app.
    std::uint32_t down_ = 0;
    std::map<SDL_FingerID, int> touchFingers_;
    bool touched_ = false;
    bool headset_ = false;
    // Left, right, up, down.
    std::array<bool, 4> arrows_{};
    // A level sample is owed once the last arrow is let go.
    bool levelOwed_ = false;
    SDL_Sensor* sensor_ = nullptr;
};
