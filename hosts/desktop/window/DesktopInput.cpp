/*
 * Turns SDL events into calls on the run harness. `handle` sorts each event and passes it to the
 * press, drag, release and key methods, which a caller can also use directly. Touches and most
 * keys act at once, while arrows only change held state that `beforeFrame` turns into a tilt
 * sample. Positions depend on the view last given to `setView`, so that has to follow each change
 * of the picture's place. The exit question is read from the simulated device each time, and while
 * it is open new presses are dropped and key presses only answer it.
 */
#include "hosts/desktop/window/DesktopInput.h"

#include "engine/base/Log.h"
#include "hosts/sim/RunHarness.h"

#include <cmath>
#include <utility>

namespace {

// Indexes into `arrows_`, so the order has to match that array's.
enum Arrow { LEFT, RIGHT, UP, DOWN };

}  // namespace

DesktopInput::DesktopInput(RunHarness& harness, Hooks hooks) : harness_(harness), hooks_(std::move(hooks)) {
    openSensor();
}

// The sensor subsystem is still held only when a sensor was opened, so this gives back exactly
// what openSensor kept. The sensor is closed before its subsystem goes.
DesktopInput::~DesktopInput() {
    if (sensor_ != nullptr) {
        SDL_SensorClose(sensor_);
        SDL_QuitSubSystem(SDL_INIT_SENSOR);
    }
}

void DesktopInput::openSensor() {
    // A tablet or a convertible has one; a desk mostly has none, and the
    // arrows stand in for it.
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) {
        return;
    }
    // Takes the first accelerometer that opens; one that fails to open is passed over and the
    // search goes on.
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
            sensor_ = SDL_SensorOpen(i);
            if (sensor_ != nullptr) {
                engine::log("DesktopInput: tilt from the accelerometer '%s'", SDL_SensorGetDeviceName(i));
                return;
            }
        }
    }
    // No sensor was opened, so the subsystem is given back here, because the destructor quits it
    // only for an open one.
    SDL_QuitSubSystem(SDL_INIT_SENSOR);
}

// Until the first call the box and the frame are 1 by 1, so positions mean nothing before a
// picture has been shown.
void DesktopInput::setView(const LetterBox& box, double frameWidth, double frameHeight) {
    box_ = box;
    frameWidth_ = frameWidth;
    frameHeight_ = frameHeight;
}

bool DesktopInput::exitQuestionOpen() const { return harness_.host().device().exitDialogOpen; }

// Writes x and y even when it returns false, which drag and release rely on. Pixels count down
// from the top and screen points up from the bottom: in a frame 480 high, pixel y 100 becomes 380.
bool DesktopInput::toScreen(double windowX, double windowY, float& x, float& y) const {
    LetterBox::Point pixel;
    const bool inside = box_.toPicture(windowX, windowY, frameWidth_, frameHeight_, pixel);
    x = static_cast<float>(pixel.x);
    y = static_cast<float>(frameHeight_ - pixel.y);
    return inside;
}

// A finger of -1, which fingerFor gives when no number is free, stops here before it can be used
// as a shift.
void DesktopInput::press(double windowX, double windowY, int finger) {
    if (exitQuestionOpen() || finger < 0 || finger > RunHarness::MAX_FINGER) {
        return;
    }
    float x = 0.0f;
    float y = 0.0f;
    if (!toScreen(windowX, windowY, x, y)) {
        return;
    }
    // Set only after the hit test, so a press beside the picture leaves the help line up.
    touched_ = true;
    // The bit records that the app has heard this finger go down; finger 2 sets the value 4. Drag
    // and release ask for it, so a press that was refused brings no stray moves or lift later.
    down_ |= 1U << finger;
    harness_.touchDown(x, y, finger);
}

// The exit question is not asked about here or in release, so a finger already down when it opens
// can still move and lift.
void DesktopInput::drag(double windowX, double windowY, int finger) {
    if (finger < 0 || finger > RunHarness::MAX_FINGER || (down_ >> finger & 1U) == 0) {
        return;
    }
    float x = 0.0f;
    float y = 0.0f;
    // A finger that leaves the picture stays on its edge.
    (void)toScreen(windowX, windowY, x, y);
    harness_.touchMove(x, y, finger);
}

void DesktopInput::release(double windowX, double windowY, int finger) {
    if (finger < 0 || finger > RunHarness::MAX_FINGER || (down_ >> finger & 1U) == 0) {
        return;
    }
    float x = 0.0f;
    float y = 0.0f;
    (void)toScreen(windowX, windowY, x, y);
    // Cleared whether or not the finger lifts inside the picture, so the app gets one lift for
    // each press it heard.
    down_ &= ~(1U << finger);
    harness_.touchUp(x, y, finger);
}

// Maps SDL's finger id to a small number for the harness. The lowest free number is taken: with 1
// and 2 in use and 1 lifted, the next new finger is 1 again. Without `create` an unknown id gives
// -1.
int DesktopInput::fingerFor(SDL_FingerID id, bool create) {
    auto found = touchFingers_.find(id);
    if (found != touchFingers_.end()) {
        return found->second;
    }
    if (!create) {
        return -1;
    }
    for (int finger = FIRST_TOUCH_FINGER; finger <= RunHarness::MAX_FINGER; ++finger) {
        bool taken = false;
        for (const auto& [other, used] : touchFingers_) {
            taken = taken || used == finger;
        }
        if (!taken) {
            touchFingers_[id] = finger;
            return finger;
        }
    }
    return -1;  // more fingers than the device has: this one is not felt
}

// Any other key leaves the question open, and keyDown swallows it all the same.
void DesktopInput::answerExitQuestion(SDL_Keycode key) {
    if (key == SDLK_y || key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        harness_.exitConfirmed();
    } else if (key == SDLK_n || key == SDLK_ESCAPE) {
        // The host's dialog closes and the app hears nothing, as on "no".
        harness_.host().device().exitDialogOpen = false;
    }
}

void DesktopInput::keyDown(SDL_Keycode key) {
    if (exitQuestionOpen()) {
        answerExitQuestion(key);
        return;
    }
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK:
            harness_.back();
            break;
        case SDLK_m:
        case SDLK_MENU:
            harness_.menu();
            break;
        case SDLK_LEFT:
            arrows_[LEFT] = true;
            break;
        case SDLK_RIGHT:
            arrows_[RIGHT] = true;
            break;
        case SDLK_UP:
            arrows_[UP] = true;
            break;
        case SDLK_DOWN:
            arrows_[DOWN] = true;
            break;
        case SDLK_F1:
            // Each hook may be left empty, and calling an empty std::function would throw.
            if (hooks_.background) {
                hooks_.background();
            }
            break;
        case SDLK_F2:
            if (hooks_.foreground) {
                hooks_.foreground();
            }
            break;
        case SDLK_h:
            headset_ = !headset_;
            harness_.headset(headset_);
            break;
        case SDLK_v:
            if (hooks_.speak) {
                hooks_.speak();
            }
            break;
        default:
            break;
    }
}

// Runs while the exit question is open too, so an arrow let go then does not stay held after it
// closes.
void DesktopInput::keyUp(SDL_Keycode key) {
    const bool wasHeld = arrows_[LEFT] || arrows_[RIGHT] || arrows_[UP] || arrows_[DOWN];
    switch (key) {
        case SDLK_LEFT:
            arrows_[LEFT] = false;
            break;
        case SDLK_RIGHT:
            arrows_[RIGHT] = false;
            break;
        case SDLK_UP:
            arrows_[UP] = false;
            break;
        case SDLK_DOWN:
            arrows_[DOWN] = false;
            break;
        default:
            return;
    }
    // Kept until beforeFrame clears it, so a release is not lost if more keys follow before the
    // frame. An arrow tapped and let go between two frames gives just the level sample. Releasing
    // one of two held arrows owes nothing, as the other still tilts.
    levelOwed_ =
        levelOwed_ || (wasHeld && !(arrows_[LEFT] || arrows_[RIGHT] || arrows_[UP] || arrows_[DOWN]));
}

// Opposite arrows cancel out. Right alone gives x 0.5, y 0 and z -0.866; right and up together
// give z -0.707, so the sample's length stays 1 g.
void DesktopInput::heldTilt(double& x, double& y, double& z) const {
    x = ((arrows_[RIGHT] ? 1.0 : 0.0) - (arrows_[LEFT] ? 1.0 : 0.0)) * TILT_G;
    y = ((arrows_[UP] ? 1.0 : 0.0) - (arrows_[DOWN] ? 1.0 : 0.0)) * TILT_G;
    // The rest of gravity stays on the axis out of the screen.
    z = -std::sqrt(std::max(0.0, 1.0 - x * x - y * y));
}

void DesktopInput::beforeFrame() {
    const bool held = arrows_[LEFT] || arrows_[RIGHT] || arrows_[UP] || arrows_[DOWN];
    // Arrows win over the sensor. When only the level sample is owed no arrow is held, so heldTilt
    // gives 0, 0, -1, sent once; after that the sensor speaks again, or nothing does.
    if (held || levelOwed_) {
        double x = 0.0;
        double y = 0.0;
        double z = -1.0;
        heldTilt(x, y, z);
        harness_.tilt(x, y, z);
        levelOwed_ = false;
        return;
    }
    if (sensor_ != nullptr) {
        float data[3] = {0.0f, 0.0f, 0.0f};
        // A failed read sends no sample for this frame. A reading of one standard gravity on the
        // third axis becomes -1, the same as the arrows' level sample.
        if (SDL_SensorGetData(sensor_, data, 3) == 0) {
            // Metres per second squared, pointing away from gravity; the
            // engine's samples are in g, towards it.
            harness_.tilt(-data[0] / SDL_STANDARD_GRAVITY, -data[1] / SDL_STANDARD_GRAVITY,
                          -data[2] / SDL_STANDARD_GRAVITY);
        }
    }
}

void DesktopInput::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL can also report a touch as a mouse event under this id; skipping those keeps one
            // touch from arriving as two fingers.
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                press(event.button.x, event.button.y, RunHarness::TOUCH_ID);
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                drag(event.motion.x, event.motion.y, RunHarness::TOUCH_ID);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                release(event.button.x, event.button.y, RunHarness::TOUCH_ID);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // The reverse case: a mouse click reported as a touch, already handled as a mouse
            // event.
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) {
                break;
            }
            // Touch positions are shares of the window.
            SDL_Window* window = SDL_GetWindowFromID(event.tfinger.windowID);
            int width = 1;
            int height = 1;
            if (window != nullptr) {
                SDL_GetWindowSize(window, &width, &height);
            }
            // A share of 0.25 in a window 800 points wide is 200, the same units as the mouse
            // positions.
            const double x = event.tfinger.x * width;
            const double y = event.tfinger.y * height;
            // Only a touch going down may claim a number; a move or lift of an unknown finger gets
            // -1 and is dropped.
            const int finger = fingerFor(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
            if (event.type == SDL_FINGERDOWN) {
                press(x, y, finger);
            } else if (event.type == SDL_FINGERMOTION) {
                drag(x, y, finger);
            } else {
                release(x, y, finger);
                // Erased after the release has used the number, and even if the touch never hit
                // the picture, so the number is free again.
                touchFingers_.erase(event.tfinger.fingerId);
            }
            break;
        }
        case SDL_KEYDOWN:
            // Key repeat would otherwise toggle the headset or go back again and again while a key
            // is held.
            if (event.key.repeat == 0) {
                keyDown(event.key.keysym.sym);
            }
            break;
        case SDL_KEYUP:
            keyUp(event.key.keysym.sym);
            break;
        case SDL_QUIT:
            if (hooks_.close) {
                hooks_.close();
            }
            break;
        default:
            break;
    }
}

std::string DesktopInput::overlayLine() const {
    if (exitQuestionOpen()) {
        return EXIT_QUESTION;
    }
    return touched_ ? std::string() : std::string(HELP_LINE);
}
