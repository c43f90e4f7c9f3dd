#pragma once
// The embedded video-player widget. The picture is drawn by the host's video
// helper, not by the scene graph: this node only tells the host where the
// picture goes and what to play, and turns the host's events (delivered by
// index through `nativeExecuteVideoCallback`) into a playing flag and calls
// of its listener.
//
// Every operation is one static call on the host's video helper through the
// installed host runtime; a missing host method makes the call a no-op. The
// widget keeps no position or duration of its own: positions are asked of the
// host each time. It does not decode or draw video.

#include "engine/core/Node.h"

#include <functional>
#include <string>

namespace engine {

class VideoPlayer : public Node {
public:
    // The host's video helper class, whose static methods every call goes to.
    static constexpr const char* HOST_CLASS = "org/episode/host/HostVideoHelper";
    // The index of a widget that the host could not create.
    static constexpr int NO_INDEX = -1;
    // The host left full screen; no listener hears of it.
    static constexpr int EXIT_FULL_SCREEN_EVENT = 1000;

    // The host's own events 5 and 6 (and any other value but 1000) reach the
    // listener as is, cast to this type.
    enum class EventType : int { PLAYING = 0, PAUSED = 1, STOPPED = 2, COMPLETED = 3, SEEK_COMPLETED = 4 };
    using EventCallback = std::function<void(VideoPlayer* sender, EventType event)>;

    // Both ask the host for a new widget and register it under the index the
    // host answers (NO_INDEX, and no events, when the host cannot).
    static VideoPlayer* create();
    // The host lays its media controls over this widget's picture.
    static VideoPlayer* createWithMediaOverlay();

    // Tells the host the screen size for clips `designWidth` points wide.
    static void setScreenSize(float designWidth);

    // The picture's rectangle in screen pixels for a clip `designWidth`
    // points wide, centred horizontally and hanging from this node's top edge.
    void setVideoRect(float designWidth);
    void setVideoPosX(int x);
    // Sent to the host only when `enabled` differs from the current flag.
    void setFullScreenEnabled(bool enabled, float designWidth);
    [[nodiscard]] bool isFullScreenEnabled() const { return fullScreen_; }

    // A full path. An empty path is refused: the widget then has no file.
    void setFileName(const std::string& fullPath);
    [[nodiscard]] const std::string& getFileName() const { return fileName_; }

    // These do nothing while no file name is set. Pausing the clip is not
    // Node::pause (which holds the widget's own timers and listeners), so the
    // widget entering or leaving a scene never pauses or resumes the clip.
    void play();
    void pauseVideo();
    void resumeVideo();
    void stop();
    // Negative times seek to the start.
    void seekTo(float seconds);
    void seekToOnExternalEvent(float seconds);
    // Shows or hides the host's picture as well as this node.
    void setVisible(bool visible) override;
    // Milliseconds, asked of the host each time; -1 with no file name or when
    // the host cannot say.
    [[nodiscard]] int getCurrentPosition() const;

    void setCurrentPositionToValue(int value);

    // True after the host reported PLAYING, until its next event but 1000.
    [[nodiscard]] bool isPlaying() const { return playing_; }
    [[nodiscard]] int getIndex() const { return index_; }

    // Replaces the listener; an empty one silences the widget.
    void addEventListener(const EventCallback& callback) { listener_ = callback; }

    // The host's event for the widget registered under `index`.
    static void nativeExecuteVideoCallback(int index, int event);
    // The live widget registered under `index`, or null.
    [[nodiscard]] static VideoPlayer* findByIndex(int index);

protected:
    explicit VideoPlayer(bool withMediaOverlay);
    // Removes the host's widget and unregisters the index.
    ~VideoPlayer() override;

private:
    void handleEvent(int event);
    // Sends a call that needs a file; false when there is none.
    bool callWithFile(const char* method, const char* signature, const char* caller);

    int index_ = NO_INDEX;
    std::string fileName_;
    bool fullScreen_ = false;
    bool playing_ = false;
    EventCallback listener_;
};

}  // namespace engine
