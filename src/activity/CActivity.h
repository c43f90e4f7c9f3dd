#pragma once
// The base of every activity: one lead-in clip followed by one mini-game.
// Owns the lead-in player, knows the clip and its start time, shows the
// common background picture, and gives the controller a fixed set of
// operations: created by the factory, started with loadVideo or
// loadActivityDirect, updated every frame, asked for its successor, paused
// and restored across the background, and finally released.
//
// Subclasses follow one skeleton: set-up in `init`, the frame in
// `updateActivity`, input in the touch handlers (fed by the controller, not
// by listeners of the activity's own), clean-up in `endActivity` and the
// destructor. The frame's common steps (the lead-in has completed, the game
// starts under a hidden playhead, the step finishes with its marker and a
// compact playhead) are the protected steps below; an activity writes only
// what its game does between them.

#include "activity/EpisodeStep.h"
#include "activity/IExternalEventHandler.h"
#include "engine/core/Layer.h"

#include <string>

class PlayHead;
class VidletVideoPlayer;
namespace engine {
class Sprite;
}

class CActivity : public engine::Layer, public IExternalEventHandler {
public:
    // The next flow number that ends the episode.
    static constexpr int END_OF_EPISODE = EpisodeStep::END_OF_EPISODE;
    static constexpr const char* COMMON_BACKGROUND = "commonBackGround.png";

    // The activity of one row of the episode: clip, start time, next flow,
    // marker and class name come from the row, which must outlive the
    // activity (the episode's rows are static).
    explicit CActivity(const EpisodeStep& step);
    // An activity of no row: it has a clip and a start time only, so it must
    // answer getNextActivity and getClassName itself.
    CActivity(const std::string& videoFileName, float startTime);

    // --- operations the controller drives ---------------------------------
    // Hides, stops and releases the lead-in player, and ends every sound.
    virtual void stopVideos();
    // True once the activity is finished.
    virtual bool updateActivity(float dt) = 0;
    // Creates the player and loads the clip; plays it from 0 when `play`.
    virtual void loadVideo(bool play);
    // State NOT_STARTED, then play.
    virtual void playVideo();
    // Only a playing clip pauses.
    virtual void pauseVideo();
    // Only a paused (1, 4 or 5) clip resumes.
    virtual void resumeVideo();
    // The playhead entry: the clip starts at the start time.
    virtual void loadActivityDirect();
    // The flow number of the next step, END_OF_EPISODE after the last: the
    // row's next flow.
    [[nodiscard]] virtual int getNextActivity();

    // --- IExternalEventHandler ---------------------------------------------
    [[nodiscard]] bool hasActivityStarted() override;
    [[nodiscard]] VidletVideoPlayer* getVideoHandle() override;
    [[nodiscard]] std::string getVideoFileName() override;
    [[nodiscard]] engine::Layer* getLayer() override;
    // Finished flag off, paused flag on.
    void endActivity() override;
    // Caps the position (int milliseconds) at the start time.
    void whereToSeek(void* position) override;
    // Paused flag off.
    void resumeActivity() override;
    void beginActivity() override;

    // The class's name for logs and traces ("Activity5_1"): the row's; an
    // activity of no row answers "CActivity" unless it says otherwise.
    [[nodiscard]] virtual const char* getClassName() const;

    [[nodiscard]] bool isActivityStarted() const { return m_bActivityStarted; }
    [[nodiscard]] bool isActivityFinished() const { return m_bActivityFinished; }
    [[nodiscard]] bool isActivityPaused() const { return m_bActivityPaused; }
    [[nodiscard]] bool isLoadDirect() const { return m_bLoadDirect; }
    [[nodiscard]] float getStartTime() const { return m_fStartTime; }
    // Null when "commonBackGround.png" is missing.
    [[nodiscard]] engine::Sprite* getCommonBackground() const { return m_pCommonBackground; }
    // The activity's row; null for an activity of no row.
    [[nodiscard]] const EpisodeStep* getEpisodeStep() const { return m_pEpisodeStep; }

protected:
    // Calls stopVideos().
    ~CActivity() override;

    // --- the frame every game shares ----------------------------------------
    // The lead-in player exists and reports that it has played to the end.
    [[nodiscard]] bool hasLeadInCompleted() const;
    // The lead-in is over: the started flag goes up and the playhead slides
    // out of the child's way.
    void startGameAfterLeadIn();
    // The game is over: the marker moves to the row's marker (a row with
    // NO_MARKER, or no row, leaves it) and the playhead comes back compact.
    void finishWithCompactPlayhead();

    bool m_bActivityStarted = false;
    bool m_bActivityFinished = false;
    bool m_bLoadDirect = false;
    PlayHead* m_pPlayHead = nullptr;
    // Owned: one reference, released by stopVideos.
    VidletVideoPlayer* m_pVideoPlayer = nullptr;
    std::string m_videoFileName;
    float m_fStartTime = 0.0f;
    // A child of the activity; null when the picture is missing.
    engine::Sprite* m_pCommonBackground = nullptr;
    float m_fScaleFactor = 1.0f;
    bool m_bActivityPaused = false;
    const EpisodeStep* m_pEpisodeStep = nullptr;

private:
    // Makes the player and loads the clip; the two entry points differ after.
    void createPlayer();
};
