// The whole episode played by the scripted child on the generated pack, with
// every frame the app runs timed: frames of a running game are charged to the
// game's class, frames of a lead-in to "<class> lead-in", and a frame in which
// the controller switched activities (creation, set-up, the old one deleted,
// the caches purged) to "switch". Prints the worst and the mean frame of each
// after the run, and the wall time of the whole episode.
#include "activity/CActivity.h"
#include "controller/ActivityController.h"
#include "engine/base/Log.h"
#include "hosts/sim/RunHarness.h"
#include "hosts/sim/SimSettings.h"
#include "player/app/EpisodeTarget.h"
#include "player/run/EpisodeDemo.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

namespace {

struct FrameCost {
    double worstUs = 0.0;
    double totalUs = 0.0;
    long frames = 0;
};

// What is in front of the child: a screen, or an activity's lead-in or game.
std::string inFront(const CActivity** activityOut) {
    *activityOut = nullptr;
    if (!ActivityController::hasInstance()) {
        return "(no controller)";
    }
    ActivityController* controller = ActivityController::getInstance();
    CActivity* activity = controller->getCurrentActivity();
    if (controller->getScreen() != SCREEN_ACTIVITY || activity == nullptr) {
        return "(screen " + std::to_string(controller->getScreen()) + ")";
    }
    *activityOut = activity;
    return std::string(activity->getClassName()) + (activity->isActivityStarted() ? "" : " lead-in");
}

void BM_WholeEpisodeFrames(benchmark::State& state) {
    engine::LogSink previous = engine::setLogSink([](std::string_view) {});
    std::map<std::string, FrameCost> costs;
    int status = -1;
    double wallSeconds = 0.0;
    for (auto _ : state) {
        SimSettings settings;
        settings.assetPackDirectory = EPISODE_PACK_DIR;
        RunHarness harness(settings);
        harness.host().setKeepCalls(false);
        harness.trace().setKeepRecords(false);
        std::chrono::steady_clock::time_point start;
        const CActivity* before = nullptr;
        std::string name;
        harness.setFrameHook([&](bool starting) {
            if (starting) {
                name = inFront(&before);
                start = std::chrono::steady_clock::now();
                return;
            }
            const double us =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            const CActivity* after = nullptr;
            inFront(&after);
            FrameCost& cost = costs[after != before ? std::string("switch") : name];
            cost.worstUs = std::max(cost.worstUs, us);
            cost.totalUs += us;
            ++cost.frames;
        });
        EpisodeTarget target;
        std::ostringstream progress;
        EpisodeDemo demo(harness, target, progress);
        const auto began = std::chrono::steady_clock::now();
        status = demo.run("(not written)").status;
        wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        harness.setFrameHook({});
    }
    engine::setLogSink(std::move(previous));
    if (status != DemoResult::HOME) {
        state.SkipWithError("the episode did not come home; generate the pack (target asset_pack) first");
        return;
    }
    double worst = 0.0;
    std::printf("%-20s %8s %12s %12s\n", "step", "frames", "worst (us)", "mean (us)");
    for (const auto& [name, cost] : costs) {
        std::printf("%-20s %8ld %12.1f %12.2f\n", name.c_str(), cost.frames, cost.worstUs,
                    cost.totalUs / static_cast<double>(std::max(1L, cost.frames)));
        if (name.rfind("Activity", 0) == 0 && name.find(' ') == std::string::npos) {
            worst = std::max(worst, cost.worstUs);
        }
    }
    state.counters["wall_s"] = wallSeconds;
    state.counters["worst_game_frame_us"] = worst;
}
BENCHMARK(BM_WholeEpisodeFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
