// The controller on the simulated host: its per-frame update while a clip-only
// step plays its lead-in under the compact playhead, and an activity switch
// (create, set-up, deletion of the one before, purge of the caches) between
// the clip-only steps with their placeholder-sized pictures.

#include "activity/CActivity.h"
#include "activity/VidletVideoPlayer.h"
#include "controller/ActivityController.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/res/TextureCache.h"
#include "hosts/sim/FixtureWriter.h"
#include "hosts/sim/RunHarness.h"
#include "playhead/PlayHead.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The app launched on a device whose storage holds what the clip-only steps
// and the storefront ask for, at the sizes of the placeholder pack.
class EpisodeRun {
public:
    EpisodeRun() {
        previousSink_ = engine::setLogSink([](std::string_view) {});
        harness_ = std::make_unique<RunHarness>();
        harness_->host().setKeepCalls(false);
        harness_->trace().setKeepRecords(false);
        const std::string storage = harness_->storageDirectory() + "/";
        FixtureWriter::writeMp4(storage + ActivityController::SPLASH_CLIP, 0.5);
        FixtureWriter::writeMp4(storage + ActivityController::INTRO_CLIP, 0.5);
        // The first step's lead-in must show frames: the intro player goes
        // only then, and playhead jumps wait for it.
        FixtureWriter::writeMp4(storage + "QMTZ_LeadIn01_lowres.mp4", 120.0);
        FixtureWriter::writeMp4(storage + "QMTZ_LeadIn05.mp4", 145.0);
        FixtureWriter::writeMp4(storage + "QMTZ_LeadIn08.mp4", 35.0);
        FixtureWriter::writePng(storage + CActivity::COMMON_BACKGROUND, 852, 479);
        FixtureWriter::writePng(storage + ActivityController::PAUSE_COVER_FILE, 852, 479);
        FixtureWriter::writePng(storage + PlayHead::BAR_FILE, 1024, 150);
        harness_->launchEpisode();
        controller_ = ActivityController::getInstance();
        harness_->runUntil([&] { return controller_->getScreen() == SCREEN_HOME; }, 3.0);
        controller_->doActionMainMenu(ActivityController::MENU_START_ACTIVITY);
        harness_->runUntil([&] { return controller_->getScreen() == SCREEN_ACTIVITY; }, 3.0);
        harness_->stepFrames(5);
    }
    ~EpisodeRun() {
        harness_.reset();
        engine::setLogSink(std::move(previousSink_));
    }
    EpisodeRun(const EpisodeRun&) = delete;
    EpisodeRun& operator=(const EpisodeRun&) = delete;

    // A thumbnail jump, then frames until the lead-in shows frames.
    bool jumpAndPlay(int index) {
        controller_->doActionPlayHead(index);
        return harness_->runUntil(
            [&] {
                CActivity* activity = controller_->getCurrentActivity();
                VidletVideoPlayer* player = activity != nullptr ? activity->getVideoHandle() : nullptr;
                return player != nullptr && player->getPlayerState() == VIDEO_PLAYING &&
                       player->getCurrentPositin() > 0;
            },
            2.0);
    }

    [[nodiscard]] ActivityController* controller() const { return controller_; }
    [[nodiscard]] RunHarness& harness() const { return *harness_; }

private:
    engine::LogSink previousSink_;
    std::unique_ptr<RunHarness> harness_;
    ActivityController* controller_ = nullptr;
};

// One update of the controller: the playhead's arrows, the restore check and
// the activity screen with Activity5_1's lead-in playing.
void BM_ControllerUpdateWithClipOnlyStep(benchmark::State& state) {
    EpisodeRun run;
    if (!run.jumpAndPlay(4)) {
        state.SkipWithError("the lead-in of thumbnail 5 did not start");
        return;
    }
    run.harness().stepFrames(30);
    ActivityController* controller = run.controller();
    for (auto _ : state) {
        controller->updateController(kFrame);
    }
    if (controller->getCurrentActivity() == nullptr ||
        std::string(controller->getCurrentActivity()->getClassName()) != "Activity5_1") {
        state.SkipWithError("the step ended during the measurement");
    }
}
BENCHMARK(BM_ControllerUpdateWithClipOnlyStep);

// A whole frame of the same scene on the simulated host: the host's tick, the
// scheduler (the controller's update, the playhead's timers), the actions and
// the pool drain. The step must still be playing its lead-in at the end.
void BM_FrameWithClipOnlyStep(benchmark::State& state) {
    EpisodeRun run;
    if (!run.jumpAndPlay(4)) {
        state.SkipWithError("the lead-in of thumbnail 5 did not start");
        return;
    }
    for (auto _ : state) {
        run.harness().stepFrames(1);
    }
    CActivity* activity = run.controller()->getCurrentActivity();
    if (activity == nullptr || std::string(activity->getClassName()) != "Activity5_1") {
        state.SkipWithError("the step ended during the measurement");
    }
}
BENCHMARK(BM_FrameWithClipOnlyStep)->Iterations(1000);

// A playhead jump between two clip-only steps: the new step is made and set
// up, its lead-in loaded at the start time, the old one deleted and the
// unused frames and textures purged.
void BM_ActivitySwitchBetweenClipOnlySteps(benchmark::State& state) {
    EpisodeRun run;
    if (!run.jumpAndPlay(4)) {
        state.SkipWithError("the lead-in of thumbnail 5 did not start");
        return;
    }
    ActivityController* controller = run.controller();
    // range(0) 1: the picture is decoded anew each time, as after a step
    // whose own pictures were purged; 0: it is still in the texture cache.
    const bool cold = state.range(0) != 0;
    int index = 7;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            engine::TextureCache::getInstance()->removeAllTextures();
            state.ResumeTiming();
        }
        controller->doActionPlayHead(index);
        // What the switch left for the end of its frame.
        engine::AutoreleasePool::current().clear();
        index = index == 7 ? 4 : 7;
    }
    if (controller->getCurrentActivity() == nullptr) {
        state.SkipWithError("a switch made no activity");
    }
}
BENCHMARK(BM_ActivitySwitchBetweenClipOnlySteps)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
