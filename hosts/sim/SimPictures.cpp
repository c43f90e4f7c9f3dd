/*
 * Draws the running scene through the engine's renderer, with the current video frames laid
 * beneath it, and can read the result back or save it as a PNG. A shot runs through capture, draw,
 * showClips and prepare in turn, and each step stops at the first failure and passes its reason
 * up. prepare makes sure that a context and a renderer exist before anything touches the GL.
 * showClips compares a text key of the visible widgets with the one last handed over, and decodes
 * only when it has changed. Context and renderer have separate lifetimes: a renderer outlives a
 * dropped context and is told of the loss and of the replacement.
 */
#include "hosts/sim/SimPictures.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/render/OffscreenGlContext.h"
#include "engine/render/Renderer.h"
#include "engine/res/Image.h"
#include "hosts/sim/SimVideoHelper.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <utility>

namespace {

// The widget's rectangle in frame pixels, origin at the top left. A full
// screen view is as wide as the host was told, centred on the frame.
engine::Rect widgetRect(const SimVideoHelper::Widget& widget, const engine::Size& frame) {
    double left = widget.left;
    double top = widget.top;
    if (widget.fullScreen) {
        // The offset is negative when the view is wider than the frame: a width of 1600 on a frame
        // of 1280 gives -160, so both sides are cut equally.
        left = (static_cast<double>(frame.width) - widget.width) * 0.5;
        top = 0.0;
    }
    return {static_cast<float>(left), static_cast<float>(top), static_cast<float>(widget.width),
            static_cast<float>(widget.height)};
}

// The largest rectangle of the picture's proportions inside `box`, centred:
// a video view letterboxes rather than stretches.
engine::Rect fitted(const engine::Rect& box, int pictureWidth, int pictureHeight) {
    // The smaller ratio wins, so neither side overflows. A 640 x 360 picture in an 800 x 600 box
    // has ratios 1.25 and 1.67; at 1.25 it becomes 800 x 450, with 75 left free above and below.
    // Both picture sides must be above zero, as they are divisors.
    const double scale = std::min(static_cast<double>(box.size.width) / pictureWidth,
                                  static_cast<double>(box.size.height) / pictureHeight);
    const double width = pictureWidth * scale;
    const double height = pictureHeight * scale;
    return {static_cast<float>(box.origin.x + (box.size.width - width) * 0.5),
            static_cast<float>(box.origin.y + (box.size.height - height) * 0.5), static_cast<float>(width),
            static_cast<float>(height)};
}

engine::Image black() {
    engine::Image pixel(1, 1);
    pixel.setPixel(0, 0, engine::Color4B{0, 0, 0, 255});
    return pixel;
}

// underlayKey and underlays both filter with this test, so the key describes exactly the widgets
// that get a layer. The size check also keeps empty boxes away from the fitting.
bool isShowing(const SimVideoHelper::Widget& widget) {
    using State = SimVideoHelper::State;
    return widget.visible && widget.state != State::Empty && widget.state != State::Unplayable &&
           !widget.path.empty() && widget.width > 0 && widget.height > 0;
}

}  // namespace

SimPictures::SimPictures(const SimVideoHelper& video, Context context)
    : video_(video), contextKind_(context) {}

SimPictures::~SimPictures() {
    // The renderer frees its GL objects in its own context.
    if (renderer_ && context_) {
        context_->makeCurrent();
    }
    renderer_.reset();
    context_.reset();
}

bool SimPictures::prepare(std::string& error) {
    const engine::Size frame = engine::Director::getInstance()->getFrameSize();
    // Rounded rather than cut, so a frame width of 719.6 asks for 720 pixels.
    const int width = static_cast<int>(std::lround(frame.width));
    const int height = static_cast<int>(std::lround(frame.height));
    if (width <= 0 || height <= 0) {
        error = "no picture of a " + std::to_string(width) + " x " + std::to_string(height) +
                " frame; the app sets the frame size when it launches";
        return false;
    }
    if (contextKind_ == Context::Caller) {
        return prepareInCallerContext(error);
    }
    // A context is as large as the frame it draws; another frame size means
    // another context, as a device's new surface does.
    if (context_ && (contextWidth_ != width || contextHeight_ != height)) {
        // Goes through dropContext rather than a plain reset, so that a living renderer hears of
        // the loss before it is restored in the new context below.
        dropContext();
    }
    if (!context_) {
        std::string reason;
        context_ = engine::OffscreenGlContext::create(width, height, reason);
        if (!context_) {
            error = reason;
            return false;
        }
        contextWidth_ = width;
        contextHeight_ = height;
        if (!context_->makeCurrent()) {
            // Forgotten again, so the next call starts from creation. If it stayed, that call
            // would take the branch for an existing context and skip contextRestored.
            context_.reset();
            error = "pictures need a GL context that can be made current; the off-screen context could not";
            return false;
        }
        if (renderer_) {
            renderer_->contextRestored();
        }
    } else if (!context_->makeCurrent()) {
        error = "pictures need a GL context that can be made current; the off-screen context could not";
        return false;
    }
    if (!renderer_) {
        // A new renderer holds no underlays, so the old key must go; otherwise an unchanged key
        // would make showClips skip handing them over.
        shownUnderlays_.clear();
        renderer_ = engine::Renderer::create();
        if (!renderer_) {
            error = "the renderer could not start in the off-screen GL context";
            return false;
        }
    }
    return true;
}

bool SimPictures::prepareInCallerContext(std::string& error) {
    // The caller's context is current now; after a loss it is a new one.
    if (renderer_ && renderer_->isContextLost()) {
        renderer_->contextRestored();
    }
    if (!renderer_) {
        shownUnderlays_.clear();
        renderer_ = engine::Renderer::create();
        if (!renderer_) {
            error = "the renderer could not start in the window's GL context";
            return false;
        }
    }
    return true;
}

std::string SimPictures::underlayKey() const {
    const engine::Size frame = engine::Director::getInstance()->getFrameSize();
    std::string key = std::to_string(frame.width) + "x" + std::to_string(frame.height);
    for (const auto& [index, widget] : video_.widgets()) {
        if (!isShowing(widget)) {
            continue;
        }
        const engine::Rect box = widgetRect(widget, frame);
        char place[160];
        // Seventeen significant digits tell any two double positions apart, so even a tiny step of
        // the clip changes the key. The path is appended separately because its length has no
        // bound, while the numbers fit the buffer.
        std::snprintf(place, sizeof place, "|%d@%.17g:%g,%g,%g,%g:", index, widget.positionMs, box.origin.x,
                      box.origin.y, box.size.width, box.size.height);
        key += place;
        key += widget.path;
    }
    return key;
}

std::vector<engine::Underlay> SimPictures::underlays() {
    const engine::Size frame = engine::Director::getInstance()->getFrameSize();
    std::vector<engine::Underlay> layers;
    for (const auto& [index, widget] : video_.widgets()) {
        if (!isShowing(widget)) {
            continue;
        }
        const engine::Rect box = widgetRect(widget, frame);
        // The first use of an index creates its decoder; later frames find it here with its clip
        // still open.
        ClipFrameDecoder& decoder = decoders_[index];
        std::string error;
        // The clip is opened only when the widget's path differs from the decoder's. A failed open
        // skips frameAt, so the error logged below is the one from opening.
        bool ok = decoder.path() == widget.path || decoder.open(widget.path, error);
        engine::Image picture;
        ok = ok && decoder.frameAt(widget.positionMs, picture, error);
        if (ok) {
            const engine::Rect shown = fitted(box, picture.getWidth(), picture.getHeight());
            layers.push_back({std::move(picture), shown});
            continue;
        }
        // The insert succeeds only the first time a path is seen, which limits the log to one line
        // per clip, even when several widgets show it.
        if (reported_.insert(widget.path).second) {
            engine::log("SimPictures: the frames of '%s' do not decode (%s); its rectangle shows black",
                        widget.path.c_str(), error.c_str());
        }
        // Without a decoded picture there are no proportions to keep, so black fills the whole
        // box.
        layers.push_back({black(), box});
    }
    // Widgets gone from the helper close their clips.
    for (auto open = decoders_.begin(); open != decoders_.end();) {
        // erase answers the next iterator, so the loop stays valid while removing. A widget that
        // is merely hidden still exists in the helper and keeps its clip open.
        open = video_.widget(open->first) == nullptr ? decoders_.erase(open) : std::next(open);
    }
    return layers;
}

bool SimPictures::showClips(std::string& error) {
    if (!prepare(error)) {
        return false;
    }
    // The key holds at least the frame size, so it is never empty once made.
    std::string key = underlayKey();
    if (key != shownUnderlays_) {
        renderer_->setUnderlays(underlays());
        shownUnderlays_ = std::move(key);
    }
    return true;
}

bool SimPictures::draw(std::string& error) {
    if (!showClips(error)) {
        return false;
    }
    renderer_->render(engine::Director::getInstance()->getRunningScene());
    drawn_ = true;
    return true;
}

void SimPictures::present() {
    // A lost context's renderer waits for nothing.
    if (renderer_) {
        renderer_->finishFrame();
    }
}

const engine::RenderStats* SimPictures::lastFrameStats() const {
    return drawn_ && renderer_ ? &renderer_->lastFrameStats() : nullptr;
}

bool SimPictures::capture(engine::Image& out, std::string& error) {
    if (!draw(error)) {
        return false;
    }
    out = renderer_->readFrame();
    if (out.isEmpty()) {
        error = "the renderer read back no pixels";
        return false;
    }
    return true;
}

bool SimPictures::writePng(const std::string& path, const engine::Image& picture, std::string& error) {
    // Written beside the target and renamed over it, so a shot that fails
    // half way leaves no half picture under the asked name.
    const std::string partial = path + ".part";
    // libpng's simplified interface needs the structure zeroed and its version set before use.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.getWidth());
    image.height = static_cast<png_uint_32>(picture.getHeight());
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 means tightly packed rows, the first being the top one.
    if (png_image_write_to_file(&image, partial.c_str(), 0, picture.getData().data(), 0, nullptr) == 0) {
        error = "cannot write '" + path + "' (" + image.message + "); check that its directory exists";
        png_image_free(&image);
        std::remove(partial.c_str());
        return false;
    }
    std::error_code ec;
    // Both names share a directory, so this is a rename within one file system, and it replaces an
    // earlier picture of that name.
    std::filesystem::rename(partial, path, ec);
    if (ec) {
        error = "cannot write '" + path + "' (" + ec.message() + ")";
        std::remove(partial.c_str());
        return false;
    }
    return true;
}

bool SimPictures::shot(const std::string& pngPath, std::string& error) {
    engine::Image picture;
    return capture(picture, error) && writePng(pngPath, picture, error);
}

void SimPictures::dropContext() {
    if (contextKind_ == Context::Caller) {
        // The renderer is told once per loss; repeated drops change nothing until
        // prepareInCallerContext restores it at the next picture.
        if (renderer_ && !renderer_->isContextLost()) {
            renderer_->contextLost();
        }
        return;
    }
    if (!context_) {
        return;
    }
    // The renderer forgets its GL objects before the context that held them
    // is gone, as on a device whose surface was destroyed.
    if (renderer_) {
        renderer_->contextLost();
    }
    context_.reset();
}
