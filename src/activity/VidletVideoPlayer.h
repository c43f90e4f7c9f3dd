#pragma once
// The player of every clip: the splash clip, the intro clip and each
// activity's lead-in. A plain node that owns one embedded video widget as its
// only child, tells it where the picture goes, and turns the widget's events
// into one current state. The picture is drawn by the host's video view, so
// the wrapper is never added to a scene.
//
// Ownership: created with `new`; the owner hides it, stops it, calls
// `releaseVideo()` and drops its one reference with `release()`.
//
// Does not cache positions: every position query goes to the host, except
// for a clip given up on before it showed a frame (`finishUnplayed`).

#include "engine/base/Rect.h"
#include "engine/core/Node.h"
#include "engine/ui/VideoPlayer.h"

#include <string>

// The player's state: the last event the widget reported, or NOT_STARTED.
enum VideoEventType : int {
    VIDEO_PLAYING = 0,
    VIDEO_PAUSED = 1,
    VIDEO_STOPPED = 2,
    VIDEO_COMPLETED = 3,
    // A seek completed while the clip was not playing.
    VIDEO_SEEK_COMPLETED = 4,
    // Host events recorded as they come; 5 resumes like paused.
    VIDEO_HOST_EVENT_5 = 5,
    VIDEO_HOST_EVENT_6 = 6,
    // Created, or asked to play, and no event has come yet.
    VIDEO_NOT_STARTED = 7,
};

class VidletVideoPlayer : public engine::Node {
public:
    // The design width of every clip of the episode.
    static constexpr float DESIGN_WIDTH = 852.0f;
    // The width asked for when the host has left full screen and plays again.
    static constexpr float FULL_SCREEN_RETURN_WIDTH = 1278.0f;

    // Builds the widget for a clip shown `width` design points wide.
    explicit VidletVideoPlayer(float width);

    // Shows or hides the widget's picture only; the wrapper keeps its own
    // visibility.
    void setVisible(bool visible) override;
    // Pause and resume the clip (the wrapper has no timers of its own to hold).
    // Because these are the node's pause and resume, never add the wrapper to
    // a scene: entering it would resume the clip.
    void pause() override;
    void resume() override;

    // Looks `fileName` up in the host's external storage directory.
    void loadVideo(const std::string& fileName);
    // Starts the loaded clip; the argument is not used.
    void play(const std::string& fileName = std::string());
    void stop();
    void seekTo(float seconds);
    // Milliseconds from the host; -1 with no file loaded, 0 with no widget.
    [[nodiscard]] int getCurrentPositin() const;
    // The clip never showed a frame and is given up on: it counts as played
    // to its end, so that the owner's own way on from a finished clip runs.
    // The position then answers `endMs` (1 at least: owners read 0 as "not
    // started") until the host reports again or the owner loads, plays,
    // seeks or sets the position.
    void finishUnplayed(int endMs);
    void setCurrentPositionToValue(int value);
    void setVideoRect(int width);

    void setPlayerState(VideoEventType state) { m_playerState = state; }
    [[nodiscard]] VideoEventType getPlayerState() const { return m_playerState; }
    // The host reported a completed seek since the last `seekTo`.
    [[nodiscard]] bool isSeekCompleted() const { return m_bSeekCompleted; }
    void setSeekCompleted(bool completed) { m_bSeekCompleted = completed; }

    // Destroys the widget (the host's video view goes with it) and forgets it;
    // the player is not used for playback afterwards.
    void releaseVideo();
    // Null after releaseVideo.
    [[nodiscard]] engine::VideoPlayer* getVideoWidget() const { return m_pVideoWidget; }

    // The widget's listener.
    void videoEventCallback(engine::VideoPlayer* sender, engine::VideoPlayer::EventType event);

protected:
    ~VidletVideoPlayer() override;

private:
    VideoEventType m_playerState = VIDEO_NOT_STARTED;
    bool m_bSeekCompleted = false;
    // The position of a clip given up on (finishUnplayed); 0 while the host
    // answers.
    int m_nUnplayedEndMs = 0;
    // A child of the wrapper; the child list holds its reference.
    engine::VideoPlayer* m_pVideoWidget = nullptr;
    engine::Rect m_visibleRect;
};
