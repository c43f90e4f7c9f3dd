/*
 * Runs an app against a simulated host, or another device, on a virtual clock that moves one frame
 * at a time. launch() sets up the engine's paths and runtime and starts the app; stepOne() then
 * advances the clock, the hosts and the director, and the other stepping calls are built on it.
 * Observers hooked up in the constructor feed host calls, sounds, screens and missing files into
 * the trace, unless quiet_ mutes them. endProcess() tears the engine's singletons down between
 * launches, while the frame count runs on, so time never goes back.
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
#include "host/HostClasses.h"
#include "hosts/sim/Mp4Header.h"
#include "hosts/sim/RecordingRuntime.h"
#include "hosts/sim/RunHost.h"
#include "hosts/sim/SimPictures.h"
#include "hosts/sim/WavFile.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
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
    // Holds a share of the clock, so a director that is still around after the harness has gone
    // keeps a valid one.
    explicit SharedClock(std::shared_ptr<engine::VirtualClock> clock) : clock_(std::move(clock)) {}
    [[nodiscard]] double now() const override { return clock_->now(); }

private:
    std::shared_ptr<engine::VirtualClock> clock_;
};

// How long a sound file plays, from its own header: WAVE or MP4 (m4a).
std::optional<float> soundLength(const std::string& path) {
    std::string error;
    // WAVE is tried first and MP4 second. When neither header can be read the error text is
    // dropped and the length is simply unknown.
    if (std::optional<double> seconds = WavFile::readFileSeconds(path, error)) {
        return static_cast<float>(*seconds);
    }
    if (std::optional<Mp4Header::Movie> movie = Mp4Header::readFile(path, error)) {
        return static_cast<float>(movie->seconds());
    }
    return std::nullopt;
}

std::string makeFreshRoot() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) {
        base = "/tmp";
    }
    std::string pattern = (base / "episode-sim-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so it needs a writable buffer that ends in a
    // null character. An empty result tells the caller that no directory was made.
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
    // create_directories also answers false when the directory exists already, so only false
    // together with an error code counts as a failure. An empty name is skipped.
    if (!directory.empty() && !fs::create_directories(directory, ec) && ec) {
        engine::log("RunHarness: cannot create '%s' (%s); files there will be missing", directory.c_str(),
                    ec.message().c_str());
    }
}

}  // namespace

// Settles where the run keeps its files. With no storage directory a fresh root is made, giving
// root/storage and, unless the caller named a data directory, root/data. With storage given but no
// data directory, data shares the storage directory. `createdRoot` is filled only for a root made
// here, which is how the destructor knows what it may delete.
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

// runRoot_ is written while host_ is being initialised, so it has to be declared before host_ in
// the class; otherwise it would be used before its own construction.
RunHarness::RunHarness(SimSettings settings)
    : host_(withRunDirectories(std::move(settings), runRoot_)),
      audio_(std::make_shared<engine::RecordingAudioBackend>()),
      clock_(std::make_shared<engine::VirtualClock>()) {
    previousStoreDirectory_ = engine::UserDefault::getStorageDirectory();
    // A fresh root has a different random name each run, so the trace is given a fixed alias for
    // it.
    trace_.addPathAlias(host_.settings().storageDirectory, "$STORAGE");

    host_.setCallObserver([this](const SimHostCall& call) {
        if (!quiet_ && trace_.isActive()) {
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

    // The recording backend gets its lengths from the files' own headers.
    audio_->setLengthProvider(soundLength);
    audio_->setObserver([this](const engine::AudioBackendCall& call) {
        if (quiet_ || !trace_.isActive()) {
            return;
        }
        std::string op;
        // The music channel is tested before the loop flag, so looping music is recorded as
        // "music" and only a looping sound on another channel as "loop". Operations not named here
        // leave no record.
        if (call.op == "play") {
            op = call.channel == engine::AudioChannel::Music ? "music" : call.loop ? "loop" : "play";
        } else if (call.op == "stop") {
            op = call.loop ? "stop-loop" : "stop";
        } else if (call.op == "pause" || call.op == "resume" || call.op == "release") {
            op = call.op;
        } else {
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
            noteMissing(name);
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
    // Builds one callback for each operation name. The inner lambda copies `this` and `op`, so it
    // stays usable after this constructor returns; `op` is a bare pointer and must therefore be a
    // string literal. A playhead of 0 or less is recorded as absent.
    const auto activityRecord = [this](const char* op) {
        return [this, op](const CActivity& activity, int flow, int playhead) {
            if (!quiet_ && trace_.isActive()) {
                trace_.activity(op, activity.getClassName(), flow,
                                playhead > 0 ? std::optional<int>(playhead) : std::nullopt);
            }
        };
    };
    controllerObserver.onActivityCreated = activityRecord("create");
    controllerObserver.onActivityDeleted = activityRecord("delete");
    ActivityController::setObserver(std::move(controllerObserver));
    previousEventObserver_ = engine::EventDispatcher::setCustomEventObserver(
        [this](const std::string& name, const std::string* data) {
            if (!quiet_) {
                trace_.event(name, data);
            }
        });

    // A fresh process: nothing left from whatever ran before.
    endProcess();
    // launch() does not install the backend and the resolver again: they are set once here, after
    // the teardown, and taken out in the destructor.
    engine::AudioEngine::setBackend(audio_);
    engine::AudioEngine::setPathResolver(
        [](const std::string& name) { return engine::FileUtils::getInstance()->fullPathForFilename(name); });
    // From here the simulated host is current even before a launch; the runtime it replaces is
    // remembered for the destructor.
    previousRuntime_ = engine::HostRuntime::setCurrent(&host_);
}

RunHarness::~RunHarness() {
    // The pictures' GL objects go before the engine's textures they mirror.
    pictures_.reset();
    // The engine is torn down while the observers, the backend and the paths are still in place;
    // only then are those removed or put back.
    endProcess();
    engine::EventDispatcher::setCustomEventObserver(std::move(previousEventObserver_));
    ActivityController::setObserver({});
    engine::AudioEngine::setBackend(nullptr);
    engine::AudioEngine::setPathResolver(nullptr);
    engine::MissingResources::setObserver(previousMissingObserver_);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setSearchPaths({});
    files->setDefaultResourceRootPath("");
    files->setWritablePath("");
    engine::UserDefault::setStorageDirectory(previousStoreDirectory_);
    // The earlier runtime comes back only if one of the harness's own is still current, so a
    // runtime that somebody else installed meanwhile is left alone.
    if (engine::HostRuntime::current() == &host_ ||
        (deviceRuntime_ && engine::HostRuntime::current() == deviceRuntime_.get())) {
        engine::HostRuntime::setCurrent(previousRuntime_);
    }
    trace_.flush();
    // Only a root made by this harness is deleted, never directories the caller named. The error
    // code form keeps a failed delete from throwing out of the destructor.
    if (!runRoot_.empty() && !host_.settings().keepRunDirectory) {
        std::error_code ec;
        fs::remove_all(runRoot_, ec);
    }
}

// --- the process ------------------------------------------------------------

void RunHarness::installClock() {
    engine::Director::getInstance()->setClock(std::make_unique<SharedClock>(clock_));
}

// Used by the constructor, kill() and the destructor. quiet_ stays set for the whole teardown, so
// what the dying objects do is kept out of the trace.
void RunHarness::endProcess() {
    quiet_ = true;
    // The dying engine's widgets say goodbye to the host on their way out;
    // a killed process sends nothing, so nobody is listening.
    engine::HostRuntime* installed =
        engine::HostRuntime::isInstalled() ? engine::HostRuntime::current() : nullptr;
    engine::HostRuntime::setCurrent(nullptr);
    // The hook runs before anything is destroyed, so it can still reach the old engine's objects.
    if (deathHook_) {
        deathHook_();
    }
    ActivityController::destroyInstance();
    engine::Director::resetInstance();
    engine::AudioEngine::end();
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::UserDefault::destroyInstance();
    engine::Accelerometer::getInstance()->setEnabled(false);
    engine::Accelerometer::getInstance()->setInterval(engine::Accelerometer::DEFAULT_INTERVAL);
    engine::FileUtils::getInstance()->setSearchPaths({});
    // Cleared after the steps above, so that objects autoreleased during the teardown go as well.
    engine::AutoreleasePool::current().clear();
    // The old clock view went with the old director, so the new director needs one of its own.
    installClock();
    host_.processDied();
    if (device_ != nullptr) {
        device_->processDied();
    }
    // A null app_ is what lets launch() accept an app again. The finger mask is emptied too, so a
    // touch begun before the death cannot be continued after it. frame_ is left alone.
    app_ = nullptr;
    inBackground_ = false;
    fingersDown_ = 0;
    // Puts back whichever runtime was current on entry, or none if none was installed.
    engine::HostRuntime::setCurrent(installed);
    quiet_ = false;
}

// Prepares the engine in the order the app needs it: runtime, screen size, file paths and store
// all come before applicationDidFinishLaunching(), which may use any of them. Answers false when
// an app is already running or the new one refuses.
bool RunHarness::launch(engine::ApplicationDelegate& app) {
    if (app_ != nullptr) {
        engine::log("RunHarness::launch: the app is already running; kill() it before launching again");
        return false;
    }
    const SimSettings& settings = host_.settings();
    if (device_ != nullptr) {
        device_->launching(settings);
    }
    // Chosen at each launch, because runOn() may have changed the device since the last one.
    engine::HostRuntime::setCurrent(appRuntime());
    trace_.setTime(time(), frame_);
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(
        engine::Size(static_cast<float>(settings.screenWidth), static_cast<float>(settings.screenHeight)));
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setSearchPaths({settings.storageDirectory});
    files->setDefaultResourceRootPath(settings.assetPackDirectory);
    files->setWritablePath(settings.dataDirectory);
    // The directory is set before the store's instance is asked for. endProcess() destroyed the
    // previous instance, so the write observer has to be attached anew at every launch.
    engine::UserDefault::setStorageDirectory(settings.dataDirectory);
    engine::UserDefault::getInstance()->setWriteObserver(
        [this](const std::string& key, const std::string& value) {
            if (!quiet_) {
                trace_.store(key, value);
            }
        });
    // Set before the app starts, so code that calls back into the harness during the launch finds
    // the app running. A refusal clears it again, or the next launch() would be turned away.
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
    if (app_ == nullptr || inBackground_) {
        engine::log("RunHarness::background: the app is %s; nothing happens",
                    app_ == nullptr ? "not running" : "in the background already");
        return;
    }
    trace_.setTime(time(), frame_);
    // The state changes before the app is told, and with videoDead set the video is marked dead
    // before that too, so the app's handler already meets both.
    inBackground_ = true;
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
    // The app gets no background or closing call first, just as a killed process gets none.
    endProcess();
}

// --- time -------------------------------------------------------------------

double RunHarness::time() const { return static_cast<double>(frame_) * FRAME_SECONDS; }

std::uint64_t RunHarness::framesFor(double seconds) {
    // Written as a negated test so that NaN gives 0 frames, as zero and negative lengths do.
    if (!(seconds > 0.0)) {
        return 0;
    }
    // Rounds to the nearest frame, halves upwards: a length of 2.4 frames gives 2, 2.5 gives 3,
    // and anything under half a frame gives 0.
    const double frames = std::round(seconds / FRAME_SECONDS);
    // 2^63: far beyond any limit, and still exact as a double.
    constexpr double MOST = 9223372036854775808.0;
    // Converting a double that does not fit the integer type is undefined, so huge and infinite
    // lengths are capped before the cast.
    return frames >= MOST ? static_cast<std::uint64_t>(INT64_MAX) : static_cast<std::uint64_t>(frames);
}

// Runs one frame, or answers false at the frame limit with nothing changed. The order matters: the
// clock and the trace take the new time first, then the hosts tick, then the director steps, so
// whatever the hosts raise is stamped with this frame and comes before the app's own step.
bool RunHarness::stepOne() {
    if (frame_ >= frameLimit_) {
        return false;
    }
    ++frame_;
    const double now = time();
    // Advances by the gap to the frame's time instead of a fixed step, so the clock lands on
    // time() even if it had strayed from it.
    clock_->advance(now - clock_->now());
    trace_.setTime(now, frame_);
    const auto dt = static_cast<float>(FRAME_SECONDS);
    if (hostTickHook_) {
        hostTickHook_(true);
    }
    // The simulated host ticks even when another device is attached.
    host_.tick(FRAME_SECONDS);
    if (device_ != nullptr) {
        device_->tick(FRAME_SECONDS);
    }
    if (hostTickHook_) {
        hostTickHook_(false);
    }
    engine::Director* director = engine::Director::getInstance();
    // As the platform's loop: no frame while the app has stopped animating
    // (in the background) or has ended, and none before a launch. Sounds
    // play on in real time all the same; a frame moves them itself.
    if (app_ != nullptr && director->isAnimating() && !director->hasEnded()) {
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
    return true;
}

// A count of 0 or less runs nothing, and the frame limit can end the loop early. The trace is
// flushed either way.
void RunHarness::stepFrames(std::int64_t count) {
    for (std::int64_t i = 0; i < count && stepOne(); ++i) {
    }
    trace_.flush();
}

void RunHarness::runFor(double seconds) {
    const std::uint64_t frames = framesFor(seconds);
    for (std::uint64_t i = 0; i < frames && stepOne(); ++i) {
    }
    trace_.flush();
}

// Tests the condition before each frame and once more after the last. With a timeout of 3 frames
// it is tested up to four times around three steps, and with a timeout of 0 it is still tested
// once. An empty condition just runs the time out and gives false, as does reaching the frame
// limit.
bool RunHarness::runUntil(const std::function<bool()>& done, double timeoutSeconds) {
    const std::uint64_t frames = framesFor(timeoutSeconds);
    for (std::uint64_t i = 0;; ++i) {
        if (done && done()) {
            trace_.flush();
            return true;
        }
        if (i >= frames || !stepOne()) {
            break;
        }
    }
    trace_.flush();
    return false;
}

// --- input ------------------------------------------------------------------

bool RunHarness::fingerOk(int finger, const char* what) const {
    // The number is used as a shift count into the finger mask, so it must be checked before any
    // bit is touched.
    if (finger < 0 || finger > MAX_FINGER) {
        engine::log("RunHarness::%s: finger %d is not 0 to %d; nothing happens", what, finger, MAX_FINGER);
        return false;
    }
    return true;
}

void RunHarness::touchDown(float x, float y, int finger) {
    if (!fingerOk(finger, "touchDown")) {
        return;
    }
    trace_.setTime(time(), frame_);
    // One bit for each finger: with 0 and 2 down the mask is 5, and lifting 2 leaves 1. The bit is
    // set before the event goes out, so listeners run with the mask up to date.
    fingersDown_ |= 1U << finger;
    engine::Director::getInstance()->getEventDispatcher()->handleTouchBegan(finger, x, y);
}

void RunHarness::touchMove(float x, float y, int finger) {
    if (!fingerOk(finger, "touchMove")) {
        return;
    }
    if (!isDown(finger)) {
        engine::log("RunHarness::touchMove: finger %d is not down; call touchDown first. Nothing moves",
                    finger);
        return;
    }
    trace_.setTime(time(), frame_);
    engine::Director::getInstance()->getEventDispatcher()->handleTouchMoved(finger, x, y);
}

void RunHarness::touchUp(float x, float y, int finger) {
    if (!fingerOk(finger, "touchUp")) {
        return;
    }
    if (!isDown(finger)) {
        engine::log("RunHarness::touchUp: finger %d is not down; call touchDown first. Nothing happens",
                    finger);
        return;
    }
    trace_.setTime(time(), frame_);
    fingersDown_ &= ~(1U << finger);
    engine::Director::getInstance()->getEventDispatcher()->handleTouchEnded(finger, x, y);
}

// The frame in between lets the app see the finger held down before it lifts.
void RunHarness::tap(float x, float y, int finger) {
    touchDown(x, y, finger);
    stepFrames(1);
    touchUp(x, y, finger);
}

void RunHarness::drag(float x1, float y1, float x2, float y2, double seconds, int finger) {
    // At least one frame, so even a drag of no length moves the finger to its end point before
    // lifting it.
    const std::uint64_t frames = std::max<std::uint64_t>(1, framesFor(seconds));
    touchDown(x1, y1, finger);
    float x = x1;
    float y = y1;
    for (std::uint64_t k = 1; k <= frames && stepOne(); ++k) {
        // `k` starts at 1 and ends at `frames`, so the last move is at the end point. From 0 to
        // 100 in 4 frames, the moves are at 25, 50, 75 and 100.
        const auto along = static_cast<float>(static_cast<double>(k) / static_cast<double>(frames));
        x = x1 + (x2 - x1) * along;
        y = y1 + (y2 - y1) * along;
        touchMove(x, y, finger);
    }
    // Lifts at the last point reached, which lies short of the end point if the frame limit
    // stopped the loop.
    touchUp(x, y, finger);
    trace_.flush();
}

void RunHarness::dispatchKey(engine::EventKeyboard::KeyCode key) {
    trace_.setTime(time(), frame_);
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // A device key goes down and comes up; listeners pick the half they want.
    engine::EventKeyboard pressed(key, true);
    dispatcher->dispatchEvent(&pressed);
    engine::EventKeyboard released(key, false);
    // The dispatcher is looked up again because listeners of the press may have led to a new
    // director, which would leave the earlier pointer stale.
    engine::Director::getInstance()->getEventDispatcher()->dispatchEvent(&released);
}

void RunHarness::back() { dispatchKey(engine::EventKeyboard::KeyCode::KEY_BACK); }

void RunHarness::menu() { dispatchKey(engine::EventKeyboard::KeyCode::KEY_MENU); }

void RunHarness::tilt(double x, double y, double z) {
    trace_.setTime(time(), frame_);
    engine::Accelerometer::getInstance()->feed(x, y, z, time());
}

// --- another device ---------------------------------------------------------

engine::HostRuntime* RunHarness::appRuntime() {
    // The recording wrapper exists only while another device is attached, so its presence decides
    // which runtime the app gets.
    return deviceRuntime_ ? static_cast<engine::HostRuntime*>(deviceRuntime_.get()) : &host_;
}

// Moves the app to another device, or back to the simulated host with null. The device is not
// owned: it must stay alive until it is replaced or the harness is gone, since the destructor
// still tells it that the process died.
void RunHarness::runOn(RunHost* device) {
    if (app_ != nullptr) {
        engine::log("RunHarness::runOn: the app is running; kill() it before it moves to another device");
        return;
    }
    // Asked before the wrapper is replaced, because appRuntime() gives a different answer
    // afterwards. The current runtime is switched below only if it was the harness's own.
    const bool installed = engine::HostRuntime::current() == appRuntime();
    device_ = device;
    deviceRuntime_.reset();
    if (device_ != nullptr) {
        deviceRuntime_ =
            std::make_unique<RecordingRuntime>(device_->runtime(), [this](const SimHostCall& call) {
                // The child reads whether the host listens from the simulated
                // detector, so it follows the device's.
                if (call.hostClass == HostClasses::HOST_ACTIVITY && !call.isMissing()) {
                    if (call.method == "startListeningAmazon") {
                        host_.voice().startListening();
                    } else if (call.method == "stopListeningAmazon") {
                        host_.voice().stopListening();
                    }
                }
                if (!quiet_ && trace_.isActive()) {
                    trace_.hostCall(call);
                }
            });
    }
    if (installed) {
        engine::HostRuntime::setCurrent(appRuntime());
    }
}

// Like the calls below it, this reaches one host only: the attached device, or else the simulated
// one.
void RunHarness::headset(bool plugged) {
    if (device_ != nullptr) {
        device_->headset(plugged);
    } else {
        host_.headsetPlugged(plugged);
    }
}

void RunHarness::focus(bool hasFocus) {
    if (device_ != nullptr) {
        device_->focus(hasFocus);
    } else {
        host_.windowFocusChanged(hasFocus);
    }
}

void RunHarness::resetState() {
    if (device_ != nullptr) {
        device_->resetState();
    } else {
        host_.resetActivityState();
    }
}

void RunHarness::exitConfirmed() {
    if (device_ != nullptr) {
        device_->exitConfirmed();
    } else {
        host_.exitConfirmed();
    }
}

bool RunHarness::speak() {
    if (device_ == nullptr) {
        return host_.voice().speak();
    }
    // The listening state is read from the simulated detector, which the runOn() observer keeps in
    // step with the device's start and stop calls.
    if (!host_.voice().isListening()) {
        engine::log("RunHarness::speak: the %s host is not listening; nobody hears the child",
                    device_->name().c_str());
        return false;
    }
    // What a detector raises for one utterance, in its order.
    device_->speechBegin(true);
    device_->voiceDetected();
    device_->speechEnd(true);
    return true;
}

// Passes on a single event without the listening test that speak() makes for a device.
void RunHarness::speechBegin(bool flag) {
    if (device_ != nullptr) {
        device_->speechBegin(flag);
    } else {
        host_.voice().speechBegin(flag);
    }
}

void RunHarness::speechEnd(bool flag) {
    if (device_ != nullptr) {
        device_->speechEnd(flag);
    } else {
        host_.voice().speechEnd(flag);
    }
}

void RunHarness::voiceDetected() {
    if (device_ != nullptr) {
        device_->voiceDetected();
    } else {
        host_.voice().voiceDetected();
    }
}

void RunHarness::leaveFullScreen(int index) {
    if (device_ != nullptr) {
        device_->leaveFullScreen(index);
    } else {
        host_.video().leaveFullScreen(index);
    }
}

void RunHarness::videoEvent(int index, int event) {
    if (device_ != nullptr) {
        device_->videoEvent(index, event);
    } else {
        host_.postVideoEvent(index, event);
    }
}

SimPictures& RunHarness::pictures() {
    // Built on first use and then kept until the destructor. It draws on the simulated host's
    // video even when another device is attached.
    if (!pictures_) {
        pictures_ = std::make_unique<SimPictures>(host_.video());
    }
    return *pictures_;
}

void RunHarness::noteMissing(const std::string& name) {
    lastMissing_ = name;
    // The names are the pack's own, so the list is bounded by the pack.
    if (missingSeen_.insert(name).second) {
        missing_.push_back(name);
    }
}

std::string RunHarness::soundName(const std::string& path) const {
    // Sounds are asked for by name; the directory they were found in differs
    // from run to run.
    const SimSettings& settings = host_.settings();
    for (const std::string& directory : {settings.storageDirectory, settings.assetPackDirectory}) {
        if (directory.empty()) {
            continue;
        }
        // The closing slash makes the match stop at a whole directory name: with "/pack",
        // "/pack/snd/a.mp3" becomes "snd/a.mp3", while "/pack2/a.mp3" does not match and is
        // returned as it is.
        const std::string prefix = directory.back() == '/' ? directory : directory + "/";
        if (path.compare(0, prefix.size(), prefix) == 0) {
            return path.substr(prefix.size());
        }
    }
    return path;
}
