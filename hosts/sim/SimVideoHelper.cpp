/*
 * Keeps video widgets in a map by index and runs each as a small state machine. Loading a clip
 * makes a widget Ready or Unplayable, the transport calls move it between states, and tick
 * advances the playing ones and ends them. Methods that change a widget check the dead flag first,
 * so a dead view neither changes it nor logs an unknown index. Outcomes reach the owner as events
 * through one sink, which is called directly from inside these methods.
 */
#include "hosts/sim/SimVideoHelper.h"

#include "engine/base/Log.h"
#include "hosts/sim/Mp4Header.h"
#include "hosts/sim/SimSettings.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace {

// Steps of 1/60 s that add up to a clip's length end it on that frame.
constexpr double POSITION_EPSILON_MS = 1e-6;

// The error code keeps a bad or unreachable path from throwing; it counts as no file.
bool isFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

SimVideoHelper::SimVideoHelper(const SimSettings& settings, EventSink sink)
    : settings_(settings), sink_(std::move(sink)) {}

// --- widgets ----------------------------------------------------------------

int SimVideoHelper::create(bool mediaOverlay) {
    // Indexes count up and are not reused after a removal, so a stale index cannot reach a newer
    // widget until reset starts the count again. A dead view still hands out widgets.
    Widget widget;
    widget.index = nextIndex_++;
    widget.mediaOverlay = mediaOverlay;
    widgets_.emplace(widget.index, widget);
    return widget.index;
}

void SimVideoHelper::remove(int index) {
    if (dead_) {
        return;
    }
    if (widgets_.erase(index) == 0) {
        engine::log("SimVideoHelper::removeVideoWidget: no widget has index %d; nothing removed", index);
    }
}

// The pointer stays good while other widgets are added or removed, because map nodes do not move;
// removing this widget or a reset ends it.
SimVideoHelper::Widget* SimVideoHelper::find(int index, const char* method) {
    auto found = widgets_.find(index);
    if (found == widgets_.end()) {
        engine::log("SimVideoHelper::%s: no widget has index %d; the call does nothing", method, index);
        return nullptr;
    }
    return &found->second;
}

const SimVideoHelper::Widget* SimVideoHelper::widget(int index) const {
    auto found = widgets_.find(index);
    return found != widgets_.end() ? &found->second : nullptr;
}

// Stopped and Completed count as loaded: the clip is still there and can be started or sought.
bool SimVideoHelper::isLoaded(const Widget& widget) {
    return widget.state != State::Empty && widget.state != State::Unplayable;
}

void SimVideoHelper::post(const Widget& widget, int event) const {
    // The sink may be empty. Callers post as their last step, so a sink that calls back at once
    // finds the widget in its new state.
    if (sink_) {
        sink_(widget.index, event);
    }
}

// --- layout -----------------------------------------------------------------

void SimVideoHelper::setScreenSize(int width, int height) {
    if (dead_) {
        return;
    }
    screenWidth_ = width;
    screenHeight_ = height;
}

void SimVideoHelper::setVideoRect(int index, int left, int top, int width, int height) {
    Widget* widget = dead_ ? nullptr : find(index, "setVideoRect");
    if (widget != nullptr) {
        widget->left = left;
        widget->top = top;
        widget->width = width;
        widget->height = height;
    }
}

void SimVideoHelper::setVideoPosX(int index, int x) {
    Widget* widget = dead_ ? nullptr : find(index, "setVideoPosX");
    if (widget != nullptr) {
        widget->posX = x;
    }
}

void SimVideoHelper::setFullScreenEnabled(int index, bool enabled, int width, int height) {
    Widget* widget = dead_ ? nullptr : find(index, "setFullScreenEnabled");
    if (widget == nullptr) {
        return;
    }
    const bool wasFullScreen = widget->fullScreen;
    widget->fullScreen = enabled;
    // The size is used only when entering; leaving keeps the full-screen width and height until
    // setVideoRect sets others. Switching off a widget that was not in full screen posts nothing.
    if (enabled) {
        widget->width = width;
        widget->height = height;
    } else if (wasFullScreen) {
        // Leaving full screen is confirmed like a user's exit, so widget and
        // host agree on the flag whoever asked.
        post(*widget, EVENT_LEFT_FULL_SCREEN);
    }
}

void SimVideoHelper::leaveFullScreen(int index) {
    Widget* widget = dead_ ? nullptr : find(index, "leaveFullScreen");
    if (widget == nullptr) {
        return;
    }
    widget->fullScreen = false;
    // Posted even when the flag was already off, unlike setFullScreenEnabled.
    post(*widget, EVENT_LEFT_FULL_SCREEN);
}

void SimVideoHelper::setVisible(int index, bool visible) {
    Widget* widget = dead_ ? nullptr : find(index, "setVideoVisible");
    if (widget != nullptr) {
        widget->visible = visible;
    }
}

// --- clips ------------------------------------------------------------------

std::string SimVideoHelper::resolveClip(const std::string& url) const {
    if (url.empty()) {
        return {};
    }
    // The address as given comes first, so a file in storage wins over a packaged copy of the same
    // name.
    if (isFile(url)) {
        return url;
    }
    // Addresses are "<storage>/<name>"; what is not in storage is looked up by
    // that name in the packaged resources.
    std::string name;
    const std::string prefix = settings_.storageDirectory + "/";
    // A storage address keeps its subfolders, others only their last part: with storage "/s",
    // "/s/a/b.mp4" is looked up as "a/b.mp4", but "/x/a/b.mp4" as "b.mp4".
    if (url.compare(0, prefix.size(), prefix) == 0) {
        name = url.substr(prefix.size());
    } else {
        name = std::filesystem::path(url).filename().string();
    }
    if (name.empty() || settings_.assetPackDirectory.empty()) {
        return {};
    }
    const std::string packaged = (std::filesystem::path(settings_.assetPackDirectory) / name).string();
    return isFile(packaged) ? packaged : std::string();
}

void SimVideoHelper::setVideoUrl(int index, int kind, const std::string& url) {
    Widget* widget = dead_ ? nullptr : find(index, "setVideoUrl");
    if (widget == nullptr) {
        return;
    }
    // Everything about the old clip goes before the new one is checked, including a pending seek
    // event and a forced position. Layout, visibility and the full-screen flag stay.
    widget->url = url;
    widget->path.clear();
    widget->positionMs = 0.0;
    widget->lengthMs = 0.0;
    widget->forcedPosition.reset();
    widget->seekTicksLeft = 0;
    // Assumed until the header has been read, so each early return below leaves a widget that
    // ignores start, pause, resume, stop and seek. A failed load posts no event; the log line is
    // its only sign.
    widget->state = State::Unplayable;
    if (kind != 0) {
        engine::log("SimVideoHelper::setVideoUrl: '%s' is a web address (kind %d); it never starts",
                    url.c_str(), kind);
        return;
    }
    const std::string path = resolveClip(url);
    if (path.empty()) {
        engine::log(
            "SimVideoHelper::setVideoUrl: '%s' is neither in storage nor in the asset pack; it never starts",
            url.c_str());
        return;
    }
    std::string error;
    std::optional<Mp4Header::Movie> movie = Mp4Header::readFile(path, error);
    if (!movie) {
        engine::log("SimVideoHelper::setVideoUrl: '%s' has no readable MP4 header (%s); it never starts",
                    path.c_str(), error.c_str());
        return;
    }
    widget->path = path;
    widget->lengthMs = movie->seconds() * 1000.0;
    widget->state = State::Ready;
    post(*widget, EVENT_LOADED);
}

void SimVideoHelper::start(int index) {
    Widget* widget = dead_ ? nullptr : find(index, "startVideo");
    if (widget == nullptr || !isLoaded(*widget)) {
        return;
    }
    // At the end, after completion or a seek there, playing begins from 0; otherwise it goes on
    // from the present position. Unlike resume, this also accepts a stopped widget, and one
    // already playing, which posts the event again.
    if (widget->positionMs >= widget->lengthMs) {
        widget->positionMs = 0.0;
    }
    widget->state = State::Playing;
    post(*widget, EVENT_PLAYING);
}

void SimVideoHelper::pause(int index) {
    Widget* widget = dead_ ? nullptr : find(index, "pauseVideo");
    if (widget == nullptr || widget->state != State::Playing) {
        return;
    }
    widget->state = State::Paused;
    post(*widget, EVENT_PAUSED);
}

void SimVideoHelper::resume(int index) {
    Widget* widget = dead_ ? nullptr : find(index, "resumeVideo");
    if (widget == nullptr) {
        return;
    }
    // A stopped view must be started again; a finished one starts over.
    if (widget->state != State::Paused && widget->state != State::Ready &&
        widget->state != State::Completed) {
        return;
    }
    if (widget->positionMs >= widget->lengthMs) {
        widget->positionMs = 0.0;
    }
    widget->state = State::Playing;
    post(*widget, EVENT_PLAYING);
}

void SimVideoHelper::stop(int index) {
    Widget* widget = dead_ ? nullptr : find(index, "stopVideo");
    // A second stop is silent, so one stop gives one event.
    if (widget == nullptr || !isLoaded(*widget) || widget->state == State::Stopped) {
        return;
    }
    widget->state = State::Stopped;
    widget->positionMs = 0.0;
    // A seek still waiting for its event is dropped and will not be reported.
    widget->seekTicksLeft = 0;
    post(*widget, EVENT_STOPPED);
}

void SimVideoHelper::seekTo(int index, int milliseconds) {
    Widget* widget = dead_ ? nullptr : find(index, "seekVideoTo");
    if (widget == nullptr || !isLoaded(*widget)) {
        return;
    }
    // Kept inside the clip: in a 5000 ms clip, 9000 becomes 5000 and -20 becomes 0. The state does
    // not change, so a paused clip stays paused and a completed one needs a start or resume to
    // play from here.
    widget->positionMs = std::clamp(static_cast<double>(milliseconds), 0.0, widget->lengthMs);
    widget->forcedPosition.reset();
    // A new seek restarts the countdown, so two seeks in quick succession are reported once.
    widget->seekTicksLeft = SEEK_EVENT_TICKS;
}

int SimVideoHelper::currentPosition(int index) const {
    // There is no dead check here: a dead view goes on answering its last position.
    const Widget* found = widget(index);
    if (found == nullptr) {
        engine::log("SimVideoHelper::getCurrentPosition: no widget has index %d; answering -1", index);
        return -1;
    }
    if (found->forcedPosition) {
        return *found->forcedPosition;
    }
    // Frame steps do not add up exactly in binary; a host reports whole
    // milliseconds of what it shows.
    return static_cast<int>(std::llround(found->positionMs));
}

void SimVideoHelper::setCurrentPositionToValue(int index, int value) {
    Widget* widget = dead_ ? nullptr : find(index, "setCurrentPositionToValue");
    if (widget != nullptr) {
        // Changes only what is reported; the clip's real position stays. It holds until a playing
        // tick, a seek or a new address clears it.
        widget->forcedPosition = value;
    }
}

// --- time -------------------------------------------------------------------

void SimVideoHelper::tick(double seconds) {
    // Written as a negation so that NaN is refused along with zero and negative steps.
    if (dead_ || !(seconds > 0.0)) {
        return;
    }
    // Events are posted after the walk, so a sink that reacts at once cannot
    // change the widgets under it.
    std::vector<std::pair<int, int>> events;
    for (auto& [index, widget] : widgets_) {
        if (widget.state == State::Playing) {
            widget.positionMs += seconds * 1000.0;
            // Real frames are showing now: the forced value has done its job.
            widget.forcedPosition.reset();
            // Sixty steps of 1/60 s may add up to a hair under 1000 ms; without the margin a 1000
            // ms clip would need one more tick to end.
            if (widget.positionMs + POSITION_EPSILON_MS >= widget.lengthMs) {
                widget.positionMs = widget.lengthMs;
                widget.state = State::Completed;
                events.emplace_back(index, EVENT_COMPLETED);
            }
        }
        // Counts calls, not time, and runs in every state, so a seek in a paused clip is reported
        // too. From 2, the first tick leaves 1 and the second posts the event.
        if (widget.seekTicksLeft > 0 && --widget.seekTicksLeft == 0) {
            events.emplace_back(index, EVENT_SEEK_COMPLETED);
        }
    }
    // Delivered in index order, and for one widget the completion comes before the seek. An event
    // is still sent if an earlier one made the sink remove its widget.
    for (const auto& [index, event] : events) {
        if (sink_) {
            sink_(index, event);
        }
    }
}

// Widgets vanish without events. The settings and the sink stay, and indexes start at 0 again.
void SimVideoHelper::reset() {
    widgets_.clear();
    nextIndex_ = 0;
    screenWidth_ = 0;
    screenHeight_ = 0;
    dead_ = false;
}
