#pragma once
// The simulated host's pictures: the running scene drawn by the engine's
// renderer in an off-screen GL context, composed over the clip frames that
// the video helper's widgets show beneath it, as a device composes its GL
// surface over its video view. Nothing is drawn unless a picture is asked
// for, so a run that only traces pays nothing for pictures.
//
// Bad input never throws: when no picture can be made (no EGL or GL driver,
// a file that cannot be written) the call answers false with a reason that
// names the fix.

#include <string>

namespace engine {
class Image;
}  // namespace engine
class SimVideoHelper;

class SimPictures {
public:
    // `video` must outlive the pictures.
    explicit SimPictures(const SimVideoHelper& video);
    SimPictures(const SimPictures&) = delete;
    SimPictures& operator=(const SimPictures&) = delete;
    ~SimPictures();

    // The current frame at the director's frame size: straight RGBA, top row
    // first. False, with `error` set, when no picture can be made.
    [[nodiscard]] bool capture(engine::Image& out, std::string& error);
    // `capture`, written as a PNG file.
    [[nodiscard]] bool shot(const std::string& pngPath, std::string& error);
    // The device lost its GL context (a background period): every GL object
    // is gone, and the next picture is drawn in a new context.
    void dropContext();
};
