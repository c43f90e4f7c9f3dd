/*
 * Runs an app inside this process the way a device would: launch, background, foreground, kill,
 * touches, keys and tilt, all driven by the caller. Time moves on in stepOne, which counts frames
 * and derives the clock from the count; most input and life-cycle calls merely stamp the trace
 * with the current time, while tap and drag also step frames. Observers set in the constructor
 * feed the trace and stay silent while quiet_ is set. The engine keeps its state in global
 * instances, so endProcess clears them for the constructor, kill() and the destructor, and an app
 * must be launched again after it.
 */
#include "hosts/sim/RunHarness.h"

#include "activity/CActivity.h"
#include "controller/ActivityController.h"
#include "engine/app/ApplicationDelegate.h"
#include "engine/app/Clock.h"
#include "engine/app/Director.h"
#include "engine/app/VirtualClock.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Size.h"
#include "engine/event/Accelerometer.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/HostRuntime.h"
#include "engine/res/FileUtils.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/TextureCache.h"
#include "engine/store/UserDefault.h"
#include "hosts/sim/Mp4Header.h"
#include "hosts/sim/WavFile.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The director owns its clock, and a relaunch builds a new director, so it
// gets a view of the harness's clock rather than the clock itself.
class SharedClock final : public engine::Clock {
public:
    // Shares ownership, because the director that endProcess sets up can outlive the harness and
    // still ask for the time.
    explicit SharedClock(std::shared_ptr<engine::VirtualClock> clock) : clock_(std::move(clock)) {}
    [[nodiscard]] double now() const override { return clock_->now(); }

private:
    std::shared_ptr<engine::VirtualClock> clock_;
};

// How long a sound file plays, from its own header: WAVE or MP4 (m4a).
std::optional<float> soundLength(const std::string& path) {
    std::string error;
    // A file that is not a WAVE falls through to the MP4 reader. The error texts are dropped: an
    // empty result simply means that the length is unknown.
    if (std::optional<double> seconds = WavFile::readFileSeconds(path, error)) {
        return static_cast<float>(*seconds);
    }
    if (std::optional<Mp4Header::Movie> movie = Mp4Header::readFile(path, error)) {
        return static_cast<float>(movie->seconds());
    }
    return std::nullopt;
}

// Returns an empty string on failure, which withRunDirectories takes as having no storage.
std::string makeFreshRoot() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) {
        base = "/tmp";
    }
    std::string pattern = (base / "episode-sim-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs a writable, null-terminated
    // copy. The unique name keeps runs going on at the same time apart.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        engine::log("RunHarness: cannot create a run directory under '%s' (%s); the run has no storage",
                    base.c_str(), std::strerror(errno));
        return {};
    }
    return std::string(buffer.data());
}

void makeDirectory(const std::string& directory) {
    std::error_code ec;
    // create_directories also returns false when the directory already exists; only `ec` tells
    // that apart from a failure.
    if (!directory.empty() && !fs::create_directories(directory, ec) && ec) {
        engine::log("RunHarness: cannot create '%s' (%s); files there will be missing", directory.c_str(),
                    ec.message().c_str());
    }
}

}  // namespace

// With no storage directory given, a fresh root is made, holding "storage" and, unless a data
// directory was given, "data". With only storage given, data shares it. `createdRoot` is filled
// only by the first case, so the destructor deletes nothing the caller supplied.
SimSettings RunHarness::withRunDirectories(SimSettings settings, std::string& createdRoot) {
    if (settings.storageDirectory.empty()) {
        createdRoot = makeFreshRoot();
        if (!createdRoot.empty()) {
            settings.storageDirectory = (fs::path(createdRoot) / "storage").string();
            if (settings.dataDirectory.empty()) {
                settings.dataDirectory = (fs::path(createdRoot) / "data").string();
            }
        }
    } else if (settings.dataDirectory.empty()) {
        settings.dataDirectory = settings.storageDirectory;
    }
    makeDirectory(settings.storageDirectory);
    makeDirectory(settings.dataDirectory);
    return settings;
}

// withRunDirectories writes into runRoot_ while host_ is being initialised, so runRoot_ must be
// declared before host_ in the class. The observers set below capture `this`, so the harness has
// to stay at one address.
RunHarness::RunHarness(SimSettings settings)
    : host_(withRunDirectories(std::move(settings), runRoot_)),
      audio_(std::make_shared<engine::RecordingAudioBackend>()),
      clock_(std::make_shared<engine::VirtualClock>()) {
    previousStoreDirectory_ = engine::UserDefault::getStorageDirectory();
    // The storage path can differ from run to run; the alias gives the trace a fixed name for it.
    trace_.addPathAlias(host_.settings().storageDirectory, "$STORAGE");

    host_.setCallObserver([this](const SimHostCall& call) {
        if (!quiet_) {
            trace_.hostCall(call);
        }
    });
    host_.setNativeObserver([this](const std::string& name, const engine::HostRuntime::Args& args) {
        if (!quiet_) {
            trace_.native(name, args);
        }
    });
    host_.setVideoObserver([this](int index, int event) {
        if (!quiet_) {
            trace_.video(index, event);
        }
    });

    audio_->setLengthProvider(soundLength);
    audio_->setObserver([this](const engine::AudioBackendCall& call) {
        if (quiet_) {
            return;
        }
        std::string op;
        if (call.op == "play") {
            // The music channel wins over the loop flag, so looping music is recorded as "music";
            // the flag itself is still passed on below.
            op = call.channel == engine::AudioChannel::Music ? "music" : call.loop ? "loop" : "play";
        } else if (call.op == "stop") {
            op = call.loop ? "stop-loop" : "stop";
        } else if (call.op == "pause" || call.op == "resume" || call.op == "release") {
            op = call.op;
        } else {
            // Other backend calls are left out of the trace.
            return;
        }
        trace_.sound(op, soundName(call.file), call.id, call.loop);
    });

    // The observer replaced here is kept so that the destructor can put it back.
    previousMissingObserver_ = engine::MissingResources::setObserver(
        [this](engine::MissingResources::Kind kind, const std::string& name) {
            if (quiet_) {
                return;
            }
            if (kind == engine::MissingResources::Kind::Frame) {
                trace_.missingFrame(name);
            } else {
                trace_.missingFile(name);
            }
        });

    // The controller's screens and activities, as they change.
    ActivityController::Observer controllerObserver;
    controllerObserver.onScreen = [this](int screen) {
        if (!quiet_) {
            trace_.screen(screen);
        }
    };
    // Makes one callback per operation. The inner lambda has its own copy of `op`, which points at
    // a string literal, so it stays valid after this constructor returns.
    const auto activityRecord = [this](const char* op) {
        return [this, op](const CActivity& activity, int flow, int playhead) {
            if (!quiet_) {
                // A playhead of 0 or less is recorded as having none.
                trace_.activity(op, activity.getClassName(), flow,
                                playhead > 0 ? std::optional<int>(playhead) : std::nullopt);
            }
        };
    };
    controllerObserver.onActivityCreated = activityRecord("create");
    controllerObserver.onActivityDeleted = activityRecord("delete");
    ActivityController::setObserver(std::move(controllerObserver));

    // A fresh process: nothing left from whatever ran before.
    endProcess();
    // Set once, after the clean-up; launch does not set the backend or the path resolver again
    // after a kill.
    engine::AudioEngine::setBackend(audio_);
    // Looks files up at the time of each call, so it follows the search paths that launch sets
    // later.
    engine::AudioEngine::setPathResolver(
        [](const std::string& name) { return engine::FileUtils::getInstance()->fullPathForFilename(name); });
    // endProcess puts back the runtime it found, so the one saved here is the one from before this
    // harness.
    previousRuntime_ = engine::HostRuntime::setCurrent(&host_);
}

// The process ends first, while the members its hooks use still exist. Then the global hooks that
// capture this object are removed or replaced, since a later call through them would reach a
// destroyed harness.
RunHarness::~RunHarness() {
    endProcess();
    ActivityController::setObserver({});
    engine::AudioEngine::setBackend(nullptr);
    engine::AudioEngine::setPathResolver(nullptr);
    engine::MissingResources::setObserver(previousMissingObserver_);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setSearchPaths({});
    files->setDefaultResourceRootPath("");
    files->setWritablePath("");
    engine::UserDefault::setStorageDirectory(previousStoreDirectory_);
    // If someone else has installed another runtime in the meantime, that one stays.
    if (engine::HostRuntime::current() == &host_) {
        engine::HostRuntime::setCurrent(previousRuntime_);
    }
    trace_.flush();
    if (!runRoot_.empty() && !host_.settings().keepRunDirectory) {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(runRoot_, ec);
    }
}

// --- the process ------------------------------------------------------------

void RunHarness::installClock() {
    engine::Director::getInstance()->setClock(std::make_unique<SharedClock>(clock_));
}

void RunHarness::endProcess() {
    quiet_ = true;
    // The dying engine's widgets say goodbye to the host on their way out;
    // a killed process sends nothing, so nobody is listening.
    engine::HostRuntime* installed =
        engine::HostRuntime::isInstalled() ? engine::HostRuntime::current() : nullptr;
    engine::HostRuntime::setCurrent(nullptr);
    // The hook runs while the controller and the director still exist, so it can still let go of
    // things that depend on them.
    if (deathHook_) {
        deathHook_();
    }
    ActivityController::destroyInstance();
    engine::Director::resetInstance();
    engine::AudioEngine::end();
    // The caches are emptied after the screens that draw from them have been torn down.
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::UserDefault::destroyInstance();
    engine::Accelerometer::getInstance()->setEnabled(false);
    engine::Accelerometer::getInstance()->setInterval(engine::Accelerometer::DEFAULT_INTERVAL);
    engine::FileUtils::getInstance()->setSearchPaths({});
    // Cleared after the teardown above, so objects which that teardown put into the pool are
    // released too.
    engine::AutoreleasePool::current().clear();
    // Resetting the director dropped its clock, so the new one needs a view of the shared clock.
    // frame_ is not reset, so time runs on across a relaunch.
    installClock();
    host_.processDied();
    app_ = nullptr;
    inBackground_ = false;
    // A finger held down does not survive the process: a touchMove or touchUp after a kill is
    // refused.
    touching_ = false;
    engine::HostRuntime::setCurrent(installed);
    quiet_ = false;
}

// Keeps a pointer to `app`, so the app must stay alive until kill() or the end of the harness. All
// engine settings are made before the app's own start-up code runs, because that code may already
// load files or read stored values.
bool RunHarness::launch(engine::ApplicationDelegate& app) {
    if (app_ != nullptr) {
        engine::log("RunHarness::launch: the app is already running; kill() it before launching again");
        return false;
    }
    // Installed again because another runtime may have taken its place since the constructor.
    engine::HostRuntime::setCurrent(&host_);
    trace_.setTime(time(), frame_);
    const SimSettings& settings = host_.settings();
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(
        engine::Size(static_cast<float>(settings.screenWidth), static_cast<float>(settings.screenHeight)));
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setSearchPaths({settings.storageDirectory});
    files->setDefaultResourceRootPath(settings.assetPackDirectory);
    files->setWritablePath(settings.dataDirectory);
    engine::UserDefault::setStorageDirectory(settings.dataDirectory);
    // Attached at each launch, since endProcess destroys the UserDefault instance that held it.
    engine::UserDefault::getInstance()->setWriteObserver(
        [this](const std::string& key, const std::string& value) {
            if (!quiet_) {
                trace_.store(key, value);
            }
        });
    // Set before the callback, so frames stepped during start-up already count as those of a
    // running app. A refusal clears it again, so that launch can be retried.
    app_ = &app;
    inBackground_ = false;
    if (!app.applicationDidFinishLaunching()) {
        engine::log("RunHarness::launch: the app refused to launch");
        app_ = nullptr;
        return false;
    }
    return true;
}

void RunHarness::background() {
    // Together with the check in foreground(), this makes the two callbacks alternate, starting
    // with background.
    if (app_ == nullptr || inBackground_) {
        engine::log("RunHarness::background: the app is %s; nothing happens",
                    app_ == nullptr ? "not running" : "in the background already");
        return;
    }
    trace_.setTime(time(), frame_);
    inBackground_ = true;
    // The video is marked dead before the app is told, so the app's own background handling
    // already meets a dead player.
    if (host_.settings().videoDead) {
        host_.video().setDead(true);
    }
    app_->applicationDidEnterBackground();
}

void RunHarness::foreground() {
    if (app_ == nullptr || !inBackground_) {
        engine::log("RunHarness::foreground: the app is %s; nothing happens",
                    app_ == nullptr ? "not running" : "not in the background");
        return;
    }
    trace_.setTime(time(), frame_);
    inBackground_ = false;
    app_->applicationWillEnterForeground();
}

void RunHarness::kill() {
    if (app_ == nullptr) {
        engine::log("RunHarness::kill: the app is not running; nothing to kill");
        return;
    }
    endProcess();
}

// --- time -------------------------------------------------------------------

double RunHarness::time() const { return static_cast<double>(frame_) * FRAME_SECONDS; }

void RunHarness::stepOne() {
    ++frame_;
    const double now = time();
    // Time is the frame count times the frame length, and the clock is moved by the difference.
    // Adding the frame length each time would let rounding errors pile up over a long run.
    clock_->advance(now - clock_->now());
    trace_.setTime(now, frame_);
    const auto dt = static_cast<float>(FRAME_SECONDS);
    // The host ticks before the frame, so whatever it delivers is in place when the app steps.
    host_.tick(FRAME_SECONDS);
    engine::Director* director = engine::Director::getInstance();
    // As the platform's loop: no frame while the app has stopped animating
    // (in the background) or has ended, and none before a launch. Sounds
    // play on in real time all the same; a frame moves them itself.
    if (app_ != nullptr && director->isAnimating() && !director->hasEnded()) {
        // Called with true just before the frame and with false just after it; steps without a
        // frame do not call it.
        if (frameHook_) {
            frameHook_(true);
        }
        director->stepFrame(dt);
        if (frameHook_) {
            frameHook_(false);
        }
    } else {
        engine::AudioEngine::getInstance()->update(dt);
    }
}

// The trace is flushed once after the whole batch, not per frame. A count of 0 or less steps
// nothing and just flushes.
void RunHarness::stepFrames(int count) {
    for (int i = 0; i < count; ++i) {
        stepOne();
    }
    trace_.flush();
}

void RunHarness::runFor(double seconds) {
    // Negated so that NaN is turned away along with zero and negative lengths.
    if (!(seconds > 0.0)) {
        return;
    }
    // Rounded to the nearest whole frame, so less than half a frame steps none.
    stepFrames(static_cast<int>(std::llround(seconds / FRAME_SECONDS)));
}

bool RunHarness::runUntil(const std::function<bool()>& done, double timeoutSeconds) {
    const long long frames = timeoutSeconds > 0.0 ? std::llround(timeoutSeconds / FRAME_SECONDS) : 0;
    // Asks once more than it steps: for 3 frames, `done` is called up to 4 times, before the first
    // frame and after each one. With no time to wait it is still asked once. An empty `done` runs
    // out the timeout and gives false.
    for (long long i = 0; i <= frames; ++i) {
        if (done && done()) {
            trace_.flush();
            return true;
        }
        if (i < frames) {
            stepOne();
        }
    }
    trace_.flush();
    return false;
}

// --- input ------------------------------------------------------------------

void RunHarness::touchDown(float x, float y) {
    trace_.setTime(time(), frame_);
    touching_ = true;
    engine::Director::getInstance()->getEventDispatcher()->handleTouchBegan(TOUCH_ID, x, y);
}

void RunHarness::touchMove(float x, float y) {
    if (!touching_) {
        engine::log("RunHarness::touchMove: no finger is down; call touchDown first. Nothing moves");
        return;
    }
    trace_.setTime(time(), frame_);
    engine::Director::getInstance()->getEventDispatcher()->handleTouchMoved(TOUCH_ID, x, y);
}

void RunHarness::touchUp(float x, float y) {
    if (!touching_) {
        engine::log("RunHarness::touchUp: no finger is down; call touchDown first. Nothing happens");
        return;
    }
    trace_.setTime(time(), frame_);
    touching_ = false;
    engine::Director::getInstance()->getEventDispatcher()->handleTouchEnded(TOUCH_ID, x, y);
}

void RunHarness::tap(float x, float y) {
    touchDown(x, y);
    // One frame passes with the finger down. None follows the release, so the caller must step on
    // to see what the tap leads to.
    stepFrames(1);
    touchUp(x, y);
}

void RunHarness::drag(float x1, float y1, float x2, float y2, double seconds) {
    // A drag takes at least one frame, even with a length of zero.
    const long long frames = seconds > 0.0 ? std::max(1LL, std::llround(seconds / FRAME_SECONDS)) : 1;
    touchDown(x1, y1);
    for (long long k = 1; k <= frames; ++k) {
        stepOne();
        // Each move follows its frame: 4 frames from x = 0 to x = 100 move to 25, 50, 75 and 100.
        // The last move lands on the end point, where the finger is then lifted.
        const auto along = static_cast<float>(static_cast<double>(k) / static_cast<double>(frames));
        touchMove(x1 + (x2 - x1) * along, y1 + (y2 - y1) * along);
    }
    touchUp(x2, y2);
    trace_.flush();
}

void RunHarness::dispatchKey(engine::EventKeyboard::KeyCode key) {
    trace_.setTime(time(), frame_);
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // A device key goes down and comes up; listeners pick the half they want.
    engine::EventKeyboard pressed(key, true);
    dispatcher->dispatchEvent(&pressed);
    engine::EventKeyboard released(key, false);
    // Asks for the dispatcher again instead of reusing `dispatcher`: a listener for the press may
    // have ended the process and so replaced the director, which would leave the old pointer
    // dangling.
    engine::Director::getInstance()->getEventDispatcher()->dispatchEvent(&released);
}

void RunHarness::back() { dispatchKey(engine::EventKeyboard::KeyCode::KEY_BACK); }

void RunHarness::menu() { dispatchKey(engine::EventKeyboard::KeyCode::KEY_MENU); }

void RunHarness::tilt(double x, double y, double z) {
    trace_.setTime(time(), frame_);
    // The sample carries the harness's virtual time, not the wall clock, so a repeated run feeds
    // the same timestamps.
    engine::Accelerometer::getInstance()->feed(x, y, z, time());
}

std::string RunHarness::soundName(const std::string& path) const {
    // Sounds are asked for by name; the directory they were found in differs
    // from run to run.
    const SimSettings& settings = host_.settings();
    for (const std::string& directory : {settings.storageDirectory, settings.assetPackDirectory}) {
        if (directory.empty()) {
            continue;
        }
        // The closing slash makes the match end at a whole directory name: with "/a/pack",
        // "/a/pack/snd/x.wav" becomes "snd/x.wav", while "/a/pack2/x.wav" does not match.
        const std::string prefix = directory.back() == '/' ? directory : directory + "/";
        if (path.compare(0, prefix.size(), prefix) == 0) {
            return path.substr(prefix.size());
        }
    }
    // A path outside both directories is recorded in full.
    return path;
}
