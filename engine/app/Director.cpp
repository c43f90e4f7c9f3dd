/*
 * Owns the running scene and the services around it, and runs the frames. mainLoop() turns clock
 * readings into a frame time, and stepFrame() passes it through runFrame(), which runs posted
 * calls, a pending end, timers, actions, sound and the autorelease pool in a fixed order. Scene
 * changes go through replaceScene() and purgeScene(), which keep exit, clean-up and release in
 * step. The metrics part maps window pixels to design coordinates with scales that updateMetrics()
 * works out again after each accepted size or policy.
 */
#include "engine/app/Director.h"

#include <algorithm>

#include "engine/action/ActionManager.h"
#include "engine/app/SteadyClock.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/EngineThread.h"
#include "engine/sched/Scheduler.h"

namespace engine {

namespace {
// Never destroyed at exit: nodes alive until the end of the process still
// reach the director's scheduler and dispatcher from their destructors.
Director*& instance() {
    static Director* director = nullptr;
    return director;
}
}  // namespace

Director* Director::getInstance() {
    if (instance() == nullptr) {
        instance() = new Director();
    }
    return instance();
}

// Deleting a null pointer does nothing, so this also works before the first getInstance().
// Pointers to the earlier director are invalid afterwards.
void Director::resetInstance() {
    delete instance();
    instance() = new Director();
}

Director::Director()
    : scheduler_(new Scheduler()),
      actionManager_(new ActionManager()),
      eventDispatcher_(new EventDispatcher()),
      clock_(std::make_unique<SteadyClock>()) {
    // Hosts build the director as they launch the app: this is the engine's thread.
    EngineThread::bindToCurrentThread();
    // Works out the scales from the default sizes, so the conversions have values before a host
    // sets any size.
    updateMetrics();
}

Director::~Director() {
    // The scene and the pooled objects go first, while the dispatcher, action manager and
    // scheduler still hold the director's reference, because nodes use them as they are torn down.
    purgeScene();
    AutoreleasePool::current().clear();
    // Nodes still alive elsewhere keep their own references to these.
    eventDispatcher_->release();
    actionManager_->release();
    scheduler_->release();
}

// --- metrics ----------------------------------------------------------------

void Director::setFrameSize(const Size& pixels) {
    if (pixels.width <= 0.0f || pixels.height <= 0.0f) {
        log("Director::setFrameSize: %gx%g is not a window size; keeping %gx%g", pixels.width, pixels.height,
            frameSize_.width, frameSize_.height);
        return;
    }
    frameSize_ = pixels;
    updateMetrics();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0.0f || height <= 0.0f) {
        log("Director::setDesignResolutionSize: %gx%g is not a design size; keeping %gx%g", width, height,
            designSize_.width, designSize_.height);
        return;
    }
    designSize_ = Size(width, height);
    policy_ = policy;
    updateMetrics();
}

// A 1920x1080 frame with a 960x640 design gives scales of 2 and 1.6875. NO_BORDER uses 2 on both
// axes and cuts off part of the design, SHOW_ALL uses 1.6875 and fits all of it, and EXACT_FIT
// keeps the two apart and stretches.
void Director::updateMetrics() {
    scaleX_ = frameSize_.width / designSize_.width;
    scaleY_ = frameSize_.height / designSize_.height;
    switch (policy_) {
        case ResolutionPolicy::NO_BORDER:
            scaleX_ = scaleY_ = std::max(scaleX_, scaleY_);
            break;
        case ResolutionPolicy::SHOW_ALL:
            scaleX_ = scaleY_ = std::min(scaleX_, scaleY_);
            break;
        case ResolutionPolicy::EXACT_FIT:
            break;
    }
}

// Under NO_BORDER this is the part of the design area that the frame shows: 960x540 for a
// 1920x1080 frame and a 960x640 design. The other policies show the whole design.
Size Director::getVisibleSize() const {
    if (policy_ == ResolutionPolicy::NO_BORDER) {
        return {frameSize_.width / scaleX_, frameSize_.height / scaleY_};
    }
    return designSize_;
}

Vec2 Director::getVisibleOrigin() const {
    if (policy_ == ResolutionPolicy::NO_BORDER) {
        Size visible = getVisibleSize();
        // Half of what is cut off lies on each side: with 640 design units of height and 540
        // visible, the origin's y is 50.
        return {(designSize_.width - visible.width) / 2.0f, (designSize_.height - visible.height) / 2.0f};
    }
    return Vec2::ZERO;
}

Vec2 Director::convertToGL(const Vec2& windowPixels) const {
    Size visible = getVisibleSize();
    Vec2 origin = getVisibleOrigin();
    float x = windowPixels.x / scaleX_;
    // Window y grows downwards and design y upwards, hence the subtraction. With the 960x540 view
    // above, the window's top left pixel becomes (0, 590), the upper edge of the visible area.
    float y = visible.height - windowPixels.y / scaleY_;
    return {origin.x + x, origin.y + y};
}

void Director::setContentScaleFactor(float factor) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(factor > 0.0f)) {
        log("Director::setContentScaleFactor: %g is not a scale; keeping %g", factor, contentScaleFactor_);
        return;
    }
    contentScaleFactor_ = factor;
}

// --- scenes -----------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (runningScene_ != nullptr) {
        log("Director::runWithScene: a scene already runs; replacing it");
    }
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (scene == nullptr) {
        log("Director::replaceScene: scene is null; the running scene stays");
        return;
    }
    if (scene == runningScene_) {
        return;
    }
    // Retained before the old scene goes, since the old scene may hold the last reference to the
    // new one.
    scene->retain();
    purgeScene();
    runningScene_ = scene;
    // A new scene brings an ended director back to life and cancels an end() that has not been
    // carried out yet.
    ended_ = false;
    purgePending_ = false;
    eventDispatcher_->markSceneGraphDirty();
    runningScene_->onEnter();
}

void Director::purgeScene() {
    if (runningScene_ == nullptr) {
        return;
    }
    Scene* old = runningScene_;
    // Cleared before any scene code runs, so that a purge asked for from onExit() or cleanup()
    // returns at once and the scene is not released twice.
    runningScene_ = nullptr;
    if (old->isRunning()) {
        old->onExit();
    }
    old->cleanup();
    old->release();
    eventDispatcher_->markSceneGraphDirty();
}

// --- the loop ---------------------------------------------------------------

void Director::setAnimationInterval(double seconds) {
    if (!(seconds > 0.0)) {
        log("Director::setAnimationInterval: %g s is not an interval; keeping %g s", seconds,
            animationInterval_);
        return;
    }
    animationInterval_ = seconds;
}

void Director::pause() { paused_ = true; }

void Director::resume() {
    paused_ = false;
    // The time spent paused must not arrive as one huge frame.
    lastClockTime_ = -1.0;
}

void Director::stopAnimation() { animating_ = false; }

void Director::startAnimation() {
    animating_ = true;
    lastClockTime_ = -1.0;
}

// Only leaves a request, which the next runFrame() carries out. Scene code can therefore call this
// without being torn down in the middle of its own call.
void Director::end() { purgePending_ = true; }

void Director::setClock(std::unique_ptr<Clock> clock) {
    if (!clock) {
        log("Director::setClock: clock is null; keeping the current one");
        return;
    }
    clock_ = std::move(clock);
    // Clocks start at arbitrary points, so a difference between readings of two clocks would mean
    // nothing.
    lastClockTime_ = -1.0;
}

void Director::mainLoop() {
    if (ended_ || !animating_) {
        return;
    }
    double now = clock_->now();
    // With an interval of 1/60 and readings of 10.0 and 10.5, the first frame gets 1/60 second and
    // the second 0.5. Long gaps are passed on in full; negative ones become 0.
    double dt = lastClockTime_ < 0.0 ? animationInterval_ : now - lastClockTime_;
    lastClockTime_ = now;
    stepFrame(static_cast<float>(std::max(0.0, dt)));
}

// Picks the variant once per frame, so an observer set in the middle of an unobserved frame is
// first told about the next one.
void Director::stepFrame(float dt) {
    if (phaseObserver_) {
        runFrame<true>(dt);
    } else {
        runFrame<false>(dt);
    }
}

// Runs one named part of the frame, telling the observer before and after it when Observed is
// true. The observer is tested again after the part, because the part may have removed it.
template <bool Observed, typename Part>
void Director::phase(const char* name, Part&& part) {
    if constexpr (Observed) {
        // The observer may remove itself while it is told.
        if (phaseObserver_) {
            phaseObserver_(name, true);
        }
        part();
        if (phaseObserver_) {
            phaseObserver_(name, false);
        }
    } else {
        part();
    }
}

template <bool Observed>
void Director::runFrame(float dt) {
    // Calls that hosts made on threads of their own arrive before anything
    // of the frame runs, as if they had come between frames.
    phase<Observed>("posted calls", [] { EngineThread::runPending(); });
    // Tested after the posted calls, so an end() made by one of them takes effect in this same
    // frame. The frame stops here: no timers, actions or sound run and it is not counted.
    if (purgePending_) {
        purgePending_ = false;
        phase<Observed>("scene end", [this] {
            // The scene leaves first, then whatever timers and actions remain are dropped, and the
            // pool is emptied last so that it also frees what the earlier steps put there.
            purgeScene();
            scheduler_->unscheduleAll();
            actionManager_->removeAllActions();
            AutoreleasePool::current().clear();
        });
        ended_ = true;
        return;
    }
    if (dt < 0.0f) {
        dt = 0.0f;
    }
    float logicDt = paused_ ? 0.0f : dt;
    if (!paused_) {
        phase<Observed>("scheduler", [this, logicDt] { scheduler_->update(logicDt); });
        phase<Observed>("actions", [this, logicDt] { actionManager_->update(logicDt); });
    }
    // Sounds keep time even while the director is paused; the app pauses
    // them itself when it goes to the background.
    phase<Observed>("sound", [dt] { AudioEngine::getInstance()->update(dt); });
    // Comes after timers, actions and sound, so an autoreleased object made in one of them stays
    // valid for the rest of that step and is freed here unless something retained it.
    phase<Observed>("autorelease", [] { AutoreleasePool::current().clear(); });
    ++totalFrames_;
    // Counts dt rather than logicDt, so total time goes on growing while the director is paused.
    totalTime_ += dt;
    // The observer sees the scene after the pool has been emptied, and is not called while there
    // is no scene.
    if (frameObserver_ && runningScene_ != nullptr) {
        phase<Observed>("frame observer", [this] { frameObserver_(runningScene_); });
    }
}

}  // namespace engine
