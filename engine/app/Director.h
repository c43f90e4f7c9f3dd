#pragma once
// The director: screen metrics, the running scene, the animation loop and one
// frame of the main loop. One frame is: the calls other threads posted to the
// engine's thread (EngineThread), scheduler (updates, timers), actions, sound
// time, autorelease pool drain, then the frame observer (drawing, traces)
// when one is attached. The thread that builds the director is the engine's.
// A phase observer, when one is set, hears each of those parts begin and
// end (timelines); without one a frame pays a single branch for it.
//
// Time comes from a clock that tests and headless runs replace with a virtual
// one; `stepFrame(dt)` runs one frame with an explicit delta.

#include <functional>
#include <memory>

#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace engine {

class ActionManager;
class Clock;
class EventDispatcher;
class Scene;
class Scheduler;

enum class ResolutionPolicy { NO_BORDER, SHOW_ALL, EXACT_FIT };

class Director {
public:
    static Director* getInstance();
    // Ends the running scene and builds fresh scheduler, action manager and
    // dispatcher, with default metrics: for tests and for a relaunch after
    // `end()`.
    static void resetInstance();

    [[nodiscard]] Scheduler* getScheduler() const { return scheduler_; }
    [[nodiscard]] ActionManager* getActionManager() const { return actionManager_; }
    [[nodiscard]] EventDispatcher* getEventDispatcher() const { return eventDispatcher_; }

    // --- metrics --------------------------------------------------------
    // The window's (GL view's) size in pixels.
    void setFrameSize(const Size& pixels);
    [[nodiscard]] const Size& getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    [[nodiscard]] const Size& getDesignResolutionSize() const { return designSize_; }
    [[nodiscard]] ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // Pixels per design point on each axis.
    [[nodiscard]] float getScaleX() const { return scaleX_; }
    [[nodiscard]] float getScaleY() const { return scaleY_; }
    // The design size: the size of the scene in points.
    [[nodiscard]] Size getWinSize() const { return designSize_; }
    // The part of the design area that the window shows.
    [[nodiscard]] Size getVisibleSize() const;
    [[nodiscard]] Vec2 getVisibleOrigin() const;
    // Converts a window location in pixels (origin top left, as platforms
    // report touches) to points with the origin at the bottom left.
    [[nodiscard]] Vec2 convertToGL(const Vec2& windowPixels) const;

    // Texture and frame sizes in points are pixel sizes divided by this.
    void setContentScaleFactor(float factor);
    [[nodiscard]] float getContentScaleFactor() const { return contentScaleFactor_; }

    // --- scenes ---------------------------------------------------------
    void runWithScene(Scene* scene);
    // Takes effect at once: the old scene exits and is cleaned up.
    void replaceScene(Scene* scene);
    [[nodiscard]] Scene* getRunningScene() const { return runningScene_; }

    // --- the loop -------------------------------------------------------
    void setAnimationInterval(double seconds);
    [[nodiscard]] double getAnimationInterval() const { return animationInterval_; }

    // While paused, frames run with no time passing for timers and actions.
    void pause();
    void resume();
    [[nodiscard]] bool isPaused() const { return paused_; }

    // While stopped, `mainLoop` runs no frame.
    void stopAnimation();
    void startAnimation();
    [[nodiscard]] bool isAnimating() const { return animating_; }

    // Ends the running scene at the next frame; the loop then runs nothing.
    void end();
    [[nodiscard]] bool hasEnded() const { return ended_; }

    // Takes dt from the clock and runs one frame (when animating).
    void mainLoop();
    // Runs one frame with an explicit delta, whatever the animation state.
    void stepFrame(float dt);

    void setClock(std::unique_ptr<Clock> clock);
    [[nodiscard]] Clock& getClock() const { return *clock_; }

    [[nodiscard]] unsigned long getTotalFrames() const { return totalFrames_; }
    // Virtual seconds that frames have advanced so far (paused frames count).
    [[nodiscard]] double getTotalTime() const { return totalTime_; }

    // Called after each frame's logic, with the running scene: the renderer
    // and traces attach here.
    void setFrameObserver(std::function<void(Scene*)> observer) { frameObserver_ = std::move(observer); }

    // Told as each part of a frame begins (true) and ends (false), with the
    // part's name, a text that lives as long as the program: "posted calls",
    // "scheduler", "actions", "sound", "autorelease", "frame observer" (only
    // when one runs), and "scene end" for the frame that ends the scene.
    // Empty removes it. A fresh director (after `resetInstance`) has none.
    using PhaseObserver = std::function<void(const char* phase, bool begin)>;
    void setPhaseObserver(PhaseObserver observer) { phaseObserver_ = std::move(observer); }
    [[nodiscard]] bool hasPhaseObserver() const { return static_cast<bool>(phaseObserver_); }

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;
    ~Director();

private:
    Director();
    void updateMetrics();
    void purgeScene();
    // One frame; `Observed` tells the phase observer of each part, so the
    // frame without one carries no trace of it.
    template <bool Observed>
    void runFrame(float dt);
    // Runs `part` between the observer's begin and end of `phase`.
    template <bool Observed, typename Part>
    void phase(const char* name, Part&& part);

    Scheduler* scheduler_ = nullptr;
    ActionManager* actionManager_ = nullptr;
    EventDispatcher* eventDispatcher_ = nullptr;

    Size frameSize_{852.0f, 479.0f};
    Size designSize_{852.0f, 479.0f};
    ResolutionPolicy policy_ = ResolutionPolicy::NO_BORDER;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float contentScaleFactor_ = 1.0f;

    Scene* runningScene_ = nullptr;
    double animationInterval_ = 1.0 / 60.0;
    bool paused_ = false;
    bool animating_ = true;
    bool ended_ = false;
    bool purgePending_ = false;
    std::unique_ptr<Clock> clock_;
    double lastClockTime_ = -1.0;
    unsigned long totalFrames_ = 0;
    double totalTime_ = 0.0;
    std::function<void(Scene*)> frameObserver_;
    PhaseObserver phaseObserver_;
};

}  // namespace engine
