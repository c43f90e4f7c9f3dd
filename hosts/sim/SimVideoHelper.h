#pragma once
// The simulated host's video helper: the widgets behind the engine's video
// player, by index, playing clips on the virtual clock. A clip's length comes
// from the clip file's own MP4 header; a clip that is missing or unreadable
// loads as one that never starts. Events go to a sink (the host delivers them
// to the engine through the video native once the current host call is done):
// 5 when a file has loaded, 0 when playing starts or resumes, 1 on pause, 2 on
// stop, 3 at the end, 4 a couple of frames after a seek, 1000 when full screen
// is left. A dead view (after a background period, when the device has that
// fault) accepts every call and does nothing: no event, no movement.
//
// Clip files are opened as given; a path under the storage directory that is
// not there is looked up by the same name in the asset pack, as a host that
// keeps clips in its own storage finds its packaged copies. Draws nothing.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

struct SimSettings;

class SimVideoHelper {
public:
    using EventSink = std::function<void(int index, int event)>;

    static constexpr int EVENT_PLAYING = 0;
    static constexpr int EVENT_PAUSED = 1;
    static constexpr int EVENT_STOPPED = 2;
    static constexpr int EVENT_COMPLETED = 3;
    static constexpr int EVENT_SEEK_COMPLETED = 4;
    static constexpr int EVENT_LOADED = 5;
    static constexpr int EVENT_LEFT_FULL_SCREEN = 1000;
    // Host ticks between a seek and its event.
    static constexpr int SEEK_EVENT_TICKS = 2;

    enum class State { Empty, Unplayable, Ready, Playing, Paused, Stopped, Completed };

    struct Widget {
        int index = -1;
        bool mediaOverlay = false;
        std::string url;
        // The file the clip was read from; empty when none was found.
        std::string path;
        State state = State::Empty;
        double lengthMs = 0.0;
        double positionMs = 0.0;
        // Reported instead of the position until frames of the clip show.
        std::optional<int> forcedPosition;
        int seekTicksLeft = 0;
        bool visible = true;
        bool fullScreen = false;
        int left = 0, top = 0, width = 0, height = 0;
        int posX = 0;
    };

    // `settings` (storage and asset pack) must outlive the helper.
    SimVideoHelper(const SimSettings& settings, EventSink sink);
    SimVideoHelper(const SimSettings&&, EventSink) = delete;

    // --- the host methods ------------------------------------------------
    [[nodiscard]] int create(bool mediaOverlay);
    void remove(int index);
    void setScreenSize(int width, int height);
    void setVideoRect(int index, int left, int top, int width, int height);
    void setVideoPosX(int index, int x);
    void setFullScreenEnabled(int index, bool enabled, int width, int height);
    // `kind` 0 is a file; anything else (a web address) never starts.
    void setVideoUrl(int index, int kind, const std::string& url);
    void start(int index);
    void pause(int index);
    void resume(int index);
    void stop(int index);
    void seekTo(int index, int milliseconds);
    void setVisible(int index, bool visible);
    // Milliseconds; -1 for an index that no widget holds.
    [[nodiscard]] int currentPosition(int index) const;
    void setCurrentPositionToValue(int index, int value);

    // --- the device ------------------------------------------------------
    // Moves playing clips on, ends them and reports finished seeks.
    void tick(double seconds);
    // The user left full screen (the back key on the video view).
    void leaveFullScreen(int index);
    void setDead(bool dead) { dead_ = dead; }
    [[nodiscard]] bool isDead() const { return dead_; }
    // The process died: every widget is gone, the view works again.
    void reset();

    // The file a clip address opens, or empty.
    [[nodiscard]] std::string resolveClip(const std::string& url) const;

    [[nodiscard]] const Widget* widget(int index) const;
    [[nodiscard]] const std::map<int, Widget>& widgets() const { return widgets_; }
    [[nodiscard]] int screenWidth() const { return screenWidth_; }
    [[nodiscard]] int screenHeight() const { return screenHeight_; }

private:
    // The live widget, or null after a log line naming `method`.
    Widget* find(int index, const char* method);
    [[nodiscard]] static bool isLoaded(const Widget& widget);
    void post(const Widget& widget, int event) const;

    const SimSettings& settings_;
    EventSink sink_;
    std::map<int, Widget> widgets_;
    int nextIndex_ = 0;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    bool dead_ = false;
};
