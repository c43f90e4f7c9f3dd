#pragma once
// What the window's run asks of the desktop's sound and microphone: a turn
// before each frame, a spoken answer for a person without a microphone, the
// window's focus, and a line saying what is missing. The run works the same
// with none (a build without the sound half, or a test that wants silence).

#include <string>

class WindowMedia {
public:
    virtual ~WindowMedia() = default;
    virtual void beforeFrame() = 0;
    virtual void speakForPerson() = 0;
    virtual void windowFocus(bool hasFocus) = 0;
    [[nodiscard]] virtual std::string statusLine() const = 0;
};
