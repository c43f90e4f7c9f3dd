#pragma once
// A key went down or came up. The keys are the few that a tablet app hears
// (back, menu) plus what a desktop window maps onto them; the platform decides
// which physical key becomes which code.

#include "engine/event/Event.h"

namespace engine {

class EventKeyboard : public Event {
public:
    enum class KeyCode {
        KEY_NONE,
        KEY_BACK,
        KEY_MENU,
        KEY_ESCAPE,
        KEY_ENTER,
        KEY_SPACE,
        KEY_BACKSPACE,
        KEY_LEFT_ARROW,
        KEY_RIGHT_ARROW,
        KEY_UP_ARROW,
        KEY_DOWN_ARROW,
    };

    EventKeyboard(KeyCode keyCode, bool isPressed)
        : Event(Type::KEYBOARD), keyCode_(keyCode), isPressed_(isPressed) {}

    [[nodiscard]] KeyCode getKeyCode() const { return keyCode_; }
    // True for key-down, false for key-up.
    [[nodiscard]] bool isPressed() const { return isPressed_; }

private:
    KeyCode keyCode_;
    bool isPressed_;
};

}  // namespace engine
