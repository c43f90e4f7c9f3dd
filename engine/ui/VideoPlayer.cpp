/*
 * Controls a video picture that the host draws, by sending static host calls that carry this
 * widget's host index. The constructor gets that index and enters the widget in a shared index
 * table; the destructor takes it out again. Events come back the other way: the static callback
 * looks the index up in the table and hands the event to the widget, which updates its flags and
 * then calls its listener. Playback and seek calls need a file name set first, while sizes and
 * times are converted to clamped host integers on the way out.
 */
#include "engine/ui/VideoPlayer.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/HostRuntime.h"

#include <cmath>
#include <limits>
#include <unordered_map>

namespace engine {

namespace {

// Holds plain pointers and owns nothing, so a widget must leave the table before it dies. The map
// is built on first use, which avoids depending on static initialisation order.
std::unordered_map<int, VideoPlayer*>& widgets() {
    static std::unordered_map<int, VideoPlayer*> byIndex;
    return byIndex;
}

// Host ints are truncated like the device's casts, but a metric that came out
// infinite or NaN (a zero scale factor) must not be converted unchecked.
int toHostInt(double value) {
    // NaN compares false with everything, so it would slip past both range checks below and reach
    // the cast.
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    // The cast drops the fraction towards zero: 12.9 gives 12 and -12.9 gives -12.
    return static_cast<int>(value);
}

// The signature is a JNI descriptor and must match args in number, order and type: "(IZ)V" takes
// an int and a boolean and returns nothing. A host runtime must be installed before this is
// called, since current() is dereferenced directly.
HostValue callHost(const char* method, const char* signature, const HostRuntime::Args& args) {
    return HostRuntime::current()->callStatic(VideoPlayer::HOST_CLASS, method, signature, args);
}

int milliseconds(float seconds, const char* caller) {
    // Written as a negated comparison so that NaN is caught along with negative times.
    if (!(seconds >= 0.0f)) {
        log("VideoPlayer::%s: %g s is negative or not a number; seeking to the start", caller,
            static_cast<double>(seconds));
        return 0;
    }
    // 1.5 s becomes 1500. A time too long for an int is clamped to the largest int.
    return toHostInt(static_cast<double>(seconds) * 1000.0);
}

// Clip widths are given in design points; the host measures in pixels of the
// content scale.
int pixelWidth(float designWidth) {
    // With a content scale factor of 2, a width of 640 points becomes 320 pixels. A factor of zero
    // gives infinity, which toHostInt clamps.
    const Director* director = Director::getInstance();
    return toHostInt(static_cast<double>(designWidth) /
                     static_cast<double>(director->getContentScaleFactor()));
}

// The frame height is passed on without dividing by the content scale, unlike the widths.
int frameHeight() { return toHostInt(static_cast<double>(Director::getInstance()->getFrameSize().height)); }

}  // namespace

VideoPlayer* VideoPlayer::create() {
    auto* widget = new VideoPlayer(false);
    widget->init();
    widget->autorelease();
    return widget;
}

VideoPlayer* VideoPlayer::createWithMediaOverlay() {
    auto* widget = new VideoPlayer(true);
    widget->init();
    widget->autorelease();
    return widget;
}

VideoPlayer::VideoPlayer(bool withMediaOverlay) {
    const char* method = withMediaOverlay ? "createVideoWidgetWithMediaOverLay" : "createVideoWidget";
    index_ = callHost(method, "()I", {}).intOr(NO_INDEX);
    // A widget without a host index stays out of the table, so no event can be routed to it.
    if (index_ == NO_INDEX) {
        return;
    }
    // try_emplace leaves an existing entry untouched, which is why a repeated index needs the
    // explicit overwrite below.
    auto [slot, inserted] = widgets().try_emplace(index_, this);
    if (!inserted) {
        log("VideoPlayer: the host gave index %d twice; its events now go to the newer widget", index_);
        slot->second = this;
    }
}

VideoPlayer::~VideoPlayer() {
    auto registered = widgets().find(index_);
    // The pointer is compared as well as the index: if a newer widget has taken over the same
    // index, destroying the older one must not cut off the newer one's events.
    if (registered != widgets().end() && registered->second == this) {
        widgets().erase(registered);
    }
    callHost("removeVideoWidget", "(I)V", {HostValue::integer(index_)});
}

void VideoPlayer::setScreenSize(float designWidth) {
    callHost("setScreenSize", "(II)V",
             {HostValue::integer(pixelWidth(designWidth)), HostValue::integer(frameHeight())});
}

void VideoPlayer::setVideoRect(float designWidth) {
    const Director* director = Director::getInstance();
    const Size frame = director->getFrameSize();
    const Size visible = director->getVisibleSize();
    const double width =
        static_cast<double>(designWidth) / static_cast<double>(director->getContentScaleFactor());
    // The node's top edge in world space, where y grows upwards.
    const double top = static_cast<double>(convertToWorldSpace(Vec2(0.0f, getContentSize().height)).y);

    // Equal margins on both sides: a frame 1920 wide and a picture 1280 wide give a left edge of
    // 320. The untruncated width is used, so rounding happens once, at the call.
    const double left = (static_cast<double>(frame.width) - width) * 0.5;
    // Turns the upward world y into a downward screen y by measuring from the middle of both
    // spaces. With a frame height of 1080, a visible height of 720 and a y scale of 1.5, a top of
    // 540 gives 540 - (540 - 360) * 1.5 = 270, and a top of 720 gives 0.
    const double screenTop =
        static_cast<double>(frame.height) * 0.5 -
        (top - static_cast<double>(visible.height) * 0.5) * static_cast<double>(director->getScaleY());
    callHost("setVideoRect", "(IIIII)V",
             {HostValue::integer(index_), HostValue::integer(toHostInt(left)),
              HostValue::integer(toHostInt(screenTop)), HostValue::integer(toHostInt(width)),
              HostValue::integer(frameHeight())});
}

void VideoPlayer::setVideoPosX(int x) {
    callHost("setVideoPosX", "(II)V", {HostValue::integer(index_), HostValue::integer(x)});
}

void VideoPlayer::setFullScreenEnabled(bool enabled, float designWidth) {
    // Calling again with the same flag but another width sends nothing. The host's exit event also
    // clears the flag, so full screen can be enabled again afterwards.
    if (enabled == fullScreen_) {
        return;
    }
    fullScreen_ = enabled;
    callHost("setFullScreenEnabled", "(IZII)V",
             {HostValue::integer(index_), HostValue::boolean(enabled),
              HostValue::integer(pixelWidth(designWidth)), HostValue::integer(frameHeight())});
}

void VideoPlayer::setFileName(const std::string& fullPath) {
    if (fullPath.empty()) {
        log("VideoPlayer::setFileName: empty path; the widget has no file and will not play");
        // Forgetting the old name makes the calls that need a file do nothing from here on.
        fileName_.clear();
        return;
    }
    fileName_ = fullPath;
    // 0: the address is a file, not a web address.
    callHost("setVideoUrl", "(IILjava/lang/String;)V",
             {HostValue::integer(index_), HostValue::integer(0), HostValue::text(fileName_)});
}

// The shared guard for host calls whose only argument is the index; `caller` is just the name
// shown in the log.
bool VideoPlayer::callWithFile(const char* method, const char* signature, const char* caller) {
    if (fileName_.empty()) {
        log("VideoPlayer::%s: no file name set; call setFileName first. Nothing happens", caller);
        return false;
    }
    callHost(method, signature, {HostValue::integer(index_)});
    return true;
}

void VideoPlayer::play() { callWithFile("startVideo", "(I)V", "play"); }

void VideoPlayer::pauseVideo() { callWithFile("pauseVideo", "(I)V", "pause"); }

void VideoPlayer::resumeVideo() { callWithFile("resumeVideo", "(I)V", "resume"); }

void VideoPlayer::stop() { callWithFile("stopVideo", "(I)V", "stop"); }

void VideoPlayer::seekTo(float seconds) {
    // Has its own guard because callWithFile cannot carry the time. Checking before the conversion
    // also keeps a bad time from being logged when there is no file.
    if (fileName_.empty()) {
        log("VideoPlayer::seekTo: no file name set; call setFileName first. Nothing happens");
        return;
    }
    callHost("seekVideoTo", "(II)V",
             {HostValue::integer(index_), HostValue::integer(milliseconds(seconds, "seekTo"))});
}

void VideoPlayer::seekToOnExternalEvent(float seconds) {
    if (fileName_.empty()) {
        log("VideoPlayer::seekToOnExternalEvent: no file name set; call setFileName first. Nothing happens");
        return;
    }
    callHost(
        "seekVideoToOnExternalEvent", "(II)V",
        {HostValue::integer(index_), HostValue::integer(milliseconds(seconds, "seekToOnExternalEvent"))});
}

void VideoPlayer::setVisible(bool visible) {
    // The node's own flag changes even when there is no file and the host is not told.
    Node::setVisible(visible);
    if (!fileName_.empty()) {
        callHost("setVideoVisible", "(IZ)V", {HostValue::integer(index_), HostValue::boolean(visible)});
    }
}

int VideoPlayer::getCurrentPosition() const {
    if (fileName_.empty()) {
        return -1;
    }
    return callHost("getCurrentPosition", "(I)I", {HostValue::integer(index_)}).intOr(-1);
}

// Unlike the seeks, this needs no file name and passes the value on unconverted.
void VideoPlayer::setCurrentPositionToValue(int value) {
    callHost("setCurrentPositionToValue", "(II)V", {HostValue::integer(index_), HostValue::integer(value)});
}

void VideoPlayer::nativeExecuteVideoCallback(int index, int event) {
    VideoPlayer* widget = findByIndex(index);
    // An event may arrive for an index whose widget has already been destroyed, so a miss is
    // logged and dropped.
    if (widget == nullptr) {
        log("VideoPlayer::nativeExecuteVideoCallback: no widget has index %d; event %d dropped", index,
            event);
        return;
    }
    widget->handleEvent(event);
}

VideoPlayer* VideoPlayer::findByIndex(int index) {
    auto registered = widgets().find(index);
    return registered != widgets().end() ? registered->second : nullptr;
}

void VideoPlayer::handleEvent(int event) {
    // Leaving full screen says nothing about playback, so it returns before the playing flag and
    // the listener are touched.
    if (event == EXIT_FULL_SCREEN_EVENT) {
        fullScreen_ = false;
        return;
    }
    // Any event other than PLAYING clears the flag, so PLAYING followed by SEEK_COMPLETED leaves
    // it false until PLAYING is reported again.
    playing_ = event == static_cast<int>(EventType::PLAYING);
    // The listener may release this widget, so it runs last and from a copy.
    EventCallback listener = listener_;
    // Calling an empty std::function would throw, so a widget without a listener stops here.
    if (listener) {
        listener(this, static_cast<EventType>(event));
    }
}

}  // namespace engine
