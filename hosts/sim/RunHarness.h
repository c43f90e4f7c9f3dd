#pragma once
// The run harness: one simulated device running the app headless, for tests
// and the player. It owns the simulated host and the virtual clock, installs
// the host runtime, a silent sound backend that knows real sound lengths and
// the observers that feed the trace, and drives the app as the platform
// does: launch (the delegate's launch occasion), frames of 1/60 s (host tick,
// then one director frame), touches, keys, tilts, the host's notifications,
// background and foreground (the delegate's other two occasions) and process
// death, after which a later launch starts a fresh engine on the same files.
//
// Constructing a harness is starting a fresh process: the director, sound
// engine, caches and store are reset. Destroying it ends that process the
// same way and puts back what it replaced. One harness at a time.
//
// The run's files live in a fresh directory (storage for the host, data for
// the app's store) unless the settings name them; nothing is written to the
// asset pack.
//
// The app may run on another device instead (`runOn`, the JVM host, say):
// its host runtime takes the app's calls, which the trace records as the
// simulated host's; its own tick runs before each frame; the notifications
// go to it. Clock, input, trace and settings stay the harness's.
//
// A frame limit bounds everything the harness runs, frame by frame: once it
// is reached no further frame runs, whatever asked for it, so no single
// request (a drag of a million seconds, say) can outrun a run's limit.

#include "app/AppDelegate.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventKeyboard.h"
#include "engine/res/MissingResources.h"
#include "hosts/sim/SimHost.h"
#include "hosts/sim/SimSettings.h"
#include "hosts/sim/TraceWriter.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {
class ApplicationDelegate;
class HostRuntime;
class RecordingAudioBackend;
class VirtualClock;
}  // namespace engine
class RecordingRuntime;
class RunHost;
class SimPictures;

class RunHarness {
public:
    static constexpr double FRAME_SECONDS = 1.0 / 60.0;
    // The finger a touch uses unless it names another.
    static constexpr int TOUCH_ID = 0;
    // Finger ids 0 to MAX_FINGER may be down at once.
    static constexpr int MAX_FINGER = 31;
    static constexpr std::uint64_t NO_FRAME_LIMIT = UINT64_MAX;

    explicit RunHarness(SimSettings settings = {});
    RunHarness(const RunHarness&) = delete;
    RunHarness& operator=(const RunHarness&) = delete;
    ~RunHarness();

    [[nodiscard]] SimHost& host() { return host_; }
    [[nodiscard]] SimSettings& settings() { return host_.settings(); }
    [[nodiscard]] TraceWriter& trace() { return trace_; }
    [[nodiscard]] engine::RecordingAudioBackend& audio() { return *audio_; }
    [[nodiscard]] const std::string& storageDirectory() const { return host_.settings().storageDirectory; }
    [[nodiscard]] const std::string& dataDirectory() const { return host_.settings().dataDirectory; }
    // The pictures of the running scene, made on first use (a run that asks
    // for none pays nothing for them).
    [[nodiscard]] SimPictures& pictures();

    // Every file and frame that was asked for and not found since the
    // harness began, once each, in the order first asked; kept whatever the
    // trace does, so a run can name what failed to load.
    [[nodiscard]] const std::vector<std::string>& missingResources() const { return missing_; }
    // The resource most recently asked for and not found; empty when none.
    [[nodiscard]] const std::string& lastMissingResource() const { return lastMissing_; }

    // The device the app runs on from the next launch: null for the
    // simulated host (the default). It must outlive the harness's use of it;
    // refused, with a log line, while the app runs.
    void runOn(RunHost* device);
    [[nodiscard]] RunHost* device() const { return device_; }

    // --- the process -----------------------------------------------------
    // Sets the window to the screen setting, the search path (storage first,
    // then the asset pack) and the store's directory, then runs the
    // delegate's launch. `app` must stay alive until `kill()` or the end of
    // the harness. False when the delegate refuses, or when already running.
    bool launch(engine::ApplicationDelegate& app);
    // Launches the app's own delegate, which the harness keeps.
    bool launchEpisode() { return launch(episode_); }
    // The delegate's background occasion; a device with a dying video view
    // loses it now.
    void background();
    // The delegate's foreground occasion.
    void foreground();
    // Process death: the delegate hears nothing; the engine, the app's
    // singletons (through the death hook) and the host's process state are
    // dropped; the storage and the store file stay.
    void kill();
    // Drops the app's own singletons at process death, and again when the
    // harness ends; set by whoever knows them. What it touches must outlive
    // the harness. The activity controller (with what it holds) is dropped
    // after the hook in any case.
    void setProcessDeathHook(std::function<void()> hook) { deathHook_ = std::move(hook); }
    // Called just before (true) and just after (false) each frame the app
    // runs, so that a benchmark can time the frames; empty removes it.
    void setFrameHook(std::function<void(bool before)> hook) { frameHook_ = std::move(hook); }
    // The same around the host's tick of each frame (its clips and timers),
    // which runs before the app's frame and also while the app is away.
    void setHostTickHook(std::function<void(bool before)> hook) { hostTickHook_ = std::move(hook); }
    [[nodiscard]] bool isLaunched() const { return app_ != nullptr; }
    [[nodiscard]] bool isInBackground() const { return inBackground_; }

    // --- time ------------------------------------------------------------
    // Each runs frames until done or the frame limit is reached.
    void stepFrames(std::int64_t count);
    void runFor(double seconds);
    // Steps until `done` answers true (checked before each frame) or
    // `timeoutSeconds` have passed; answers whether it came true.
    bool runUntil(const std::function<bool()>& done, double timeoutSeconds);
    [[nodiscard]] double time() const;
    [[nodiscard]] std::uint64_t frame() const { return frame_; }
    // No frame after `frame` runs; NO_FRAME_LIMIT (the default) removes it.
    void setFrameLimit(std::uint64_t frame) { frameLimit_ = frame; }
    [[nodiscard]] std::uint64_t frameLimit() const { return frameLimit_; }
    [[nodiscard]] bool atFrameLimit() const { return frame_ >= frameLimit_; }
    // The frame count of `seconds` of virtual time, rounded; 0 for anything
    // not above 0, and saturated rather than overflowing.
    [[nodiscard]] static std::uint64_t framesFor(double seconds);

    // --- input: screen points, origin at the bottom left -------------------
    // `finger` is 0 to MAX_FINGER; a finger is down before it moves or
    // comes up, and fingers move independently. A finger that goes down
    // again without coming up begins a new touch, as after a lost lift.
    void touchDown(float x, float y, int finger = TOUCH_ID);
    void touchMove(float x, float y, int finger = TOUCH_ID);
    void touchUp(float x, float y, int finger = TOUCH_ID);
    // Down, one frame, up.
    void tap(float x, float y, int finger = TOUCH_ID);
    // Down at the start, a move every frame for `seconds`, up at the end
    // (where the finger got to, when the frame limit cuts it short).
    void drag(float x1, float y1, float x2, float y2, double seconds, int finger = TOUCH_ID);
    void back();
    void menu();
    // One accelerometer sample in g; heard only while the app has it on.
    void tilt(double x, double y, double z);

    // --- the host's notifications ---------------------------------------
    void headset(bool plugged);
    void focus(bool hasFocus);
    void resetState();
    void exitConfirmed();
    // The child speaks: heard only while the host listens with a microphone.
    bool speak();
    void speechBegin(bool flag);
    void speechEnd(bool flag);
    void voiceDetected();
    void leaveFullScreen(int index);
    // A raw video event through the native, as a faulty host might send it.
    void videoEvent(int index, int event);

private:
    static SimSettings withRunDirectories(SimSettings settings, std::string& createdRoot);
    // False, running nothing, at the frame limit.
    bool stepOne();
    [[nodiscard]] bool fingerOk(int finger, const char* what) const;
    [[nodiscard]] bool isDown(int finger) const { return (fingersDown_ >> finger & 1U) != 0; }
    void noteMissing(const std::string& name);
    void dispatchKey(engine::EventKeyboard::KeyCode key);
    // Drops the engine's process-wide state (the director, sound, caches,
    // store) without a sound of it reaching the host or the trace.
    void endProcess();
    void installClock();
    [[nodiscard]] std::string soundName(const std::string& path) const;

    // The runtime the app's calls go to: the simulated host's, or the device's.
    [[nodiscard]] engine::HostRuntime* appRuntime();

    std::string runRoot_;
    SimHost host_;
    RunHost* device_ = nullptr;
    std::unique_ptr<RecordingRuntime> deviceRuntime_;
    TraceWriter trace_;
    std::shared_ptr<engine::RecordingAudioBackend> audio_;
    std::shared_ptr<engine::VirtualClock> clock_;
    engine::HostRuntime* previousRuntime_ = nullptr;
    engine::MissingResources::Observer previousMissingObserver_;
    std::string previousStoreDirectory_;
    std::function<void()> deathHook_;
    std::function<void(bool before)> frameHook_;
    std::function<void(bool before)> hostTickHook_;
    AppDelegate episode_;
    engine::ApplicationDelegate* app_ = nullptr;
    bool inBackground_ = false;
    // Bit N set: finger N is down.
    std::uint32_t fingersDown_ = 0;
    // While set, what the engine does reaches neither host calls nor trace.
    bool quiet_ = false;
    std::uint64_t frame_ = 0;
    std::uint64_t frameLimit_ = NO_FRAME_LIMIT;
    std::vector<std::string> missing_;
    std::unordered_set<std::string> missingSeen_;
    std::string lastMissing_;
    std::unique_ptr<SimPictures> pictures_;
    engine::EventDispatcher::CustomEventObserver previousEventObserver_;
};
