#pragma once
// The simulated host's pictures: the running scene drawn by the engine's
// renderer in an off-screen GL context, composed over the clip frames that
// the video helper's widgets show beneath it, as a device composes its GL
// surface over its video view. Nothing is drawn unless a picture is asked
// for, so a run that only traces pays nothing for pictures.
//
// The context is made at the director's frame size on the first picture and
// kept; a new frame size, or a dropped context, means a new context, in
// which the renderer rebuilds what it owns. Each visible widget with a
// loaded clip shows the frame of its current position, fitted into its
// rectangle with the clip's proportions kept, as a video view shows it; a
// clip whose frames do not decode shows black there (one log line per
// clip).
//
// Bad input never throws: when no picture can be made (no EGL or GL driver,
// a file that cannot be written) the call answers false with a reason that
// names the fix.
//
// A window host draws with a context of its own instead: with
// Context::Caller the pictures make no context, and every call but
// dropContext() draws into whatever framebuffer of whatever context the
// caller has made current (so the clip underlays are worked out in one
// place for both hosts).

#include "hosts/sim/ClipFrameDecoder.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {
class Image;
class OffscreenGlContext;
class Renderer;
struct RenderStats;
struct Underlay;
}  // namespace engine
class SimVideoHelper;

class SimPictures {
public:
    enum class Context {
        // An off-screen context of the frame's size, made on first use.
        Offscreen,
        // The caller's current context and framebuffer; it must be current
        // for every call but dropContext(), and when the pictures go.
        Caller,
    };

    // `video` must outlive the pictures.
    explicit SimPictures(const SimVideoHelper& video, Context context = Context::Offscreen);
    SimPictures(const SimVideoHelper&&) = delete;
    SimPictures(const SimPictures&) = delete;
    SimPictures& operator=(const SimPictures&) = delete;
    ~SimPictures();

    // The current frame at the director's frame size: straight RGBA, top row
    // first. False, with `error` set, when no picture can be made.
    [[nodiscard]] bool capture(engine::Image& out, std::string& error);
    // `capture`, written as a PNG file (whole or not at all).
    [[nodiscard]] bool shot(const std::string& pngPath, std::string& error);
    // `picture` (straight RGBA, top row first) as a PNG file, whole or not at all.
    [[nodiscard]] static bool writePng(const std::string& path, const engine::Image& picture,
                                       std::string& error);
    // The device lost its GL context (a background period): every GL object
    // is gone, and the next picture is drawn in a new context (with
    // Context::Caller: the one the caller has made current by then).
    void dropContext();

    // Draws the current frame and submits it without waiting for the GL or
    // reading it back: what a device does each frame, for timing.
    [[nodiscard]] bool draw(std::string& error);
    // The part of `draw` that is the host's own work: the clip pictures
    // beneath the scene decoded and handed to the renderer (a device's video
    // view does this apart from the app's frame). After it, `draw` of the
    // same moment only draws.
    [[nodiscard]] bool showClips(std::string& error);
    // Waits until the GL has finished the frame drawn, as a device's swap
    // does once a frame; without it a run of draw() calls queues up frames
    // in the GL faster than a software rasteriser empties the queue.
    void present();
    // The counts of the last frame drawn; null before the first.
    [[nodiscard]] const engine::RenderStats* lastFrameStats() const;
    // The renderer, for measuring its parts; null before the first picture.
    [[nodiscard]] engine::Renderer* renderer() { return renderer_.get(); }

    // The clip frames beneath the scene now, in the order they are drawn.
    [[nodiscard]] std::vector<engine::Underlay> underlays();

private:
    // What the underlays depend on: each showing widget's clip, position and
    // rectangle. The same key means the same pictures.
    [[nodiscard]] std::string underlayKey() const;
    // A current context of the director's frame size with a renderer in it.
    [[nodiscard]] bool prepare(std::string& error);
    [[nodiscard]] bool prepareInCallerContext(std::string& error);

    const SimVideoHelper& video_;
    const Context contextKind_;
    std::unique_ptr<engine::OffscreenGlContext> context_;
    std::unique_ptr<engine::Renderer> renderer_;
    // Open clips by widget index, so stepping through one costs little.
    std::map<int, ClipFrameDecoder> decoders_;
    // Clips already reported as undecodable.
    std::set<std::string> reported_;
    // The frame size the context was made for (a GL may clamp it).
    int contextWidth_ = 0;
    int contextHeight_ = 0;
    bool drawn_ = false;
    // The key of the underlays the renderer holds; empty before any were
    // handed over. A paused clip beneath a game is decoded and uploaded once,
    // not once a frame.
    std::string shownUnderlays_;
};
