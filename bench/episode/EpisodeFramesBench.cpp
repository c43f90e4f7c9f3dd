// The whole episode played by the scripted child on the generated pack, with
// every frame the app runs timed: frames of a running game are charged to the
// game's class, frames of a lead-in to "<class> lead-in", and a frame in which
// the controller switched activities (creation, set-up, the old one deleted,
// the caches purged) to "switch". Prints the worst and the mean frame of each
// after the run, and the wall time of the whole episode.
//
// A second run draws every game frame as well, at 1280 x 720, in the simulated
// host's off-screen context: it counts the draw calls of each frame and times
// building and submitting it (the CPU side; nothing waits for the rasteriser
// or reads pixels back), and checks game frames against the frame budget:
// at most 12 draw calls with the playhead compact or hidden, and 0.25 ms at
// the 99th percentile.
#include "activity/CActivity.h"
#include "controller/ActivityController.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/res/Texture2D.h"
#include "hosts/sim/RunHarness.h"
#include "hosts/sim/SimPictures.h"
#include "hosts/sim/SimSettings.h"
#include "player/app/EpisodeTarget.h"
#include "player/run/EpisodeDemo.h"
#include "playhead/PlayHead.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <vector>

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

constexpr int MAX_GAME_DRAW_CALLS = 12;
constexpr double MAX_GAME_DRAW_P99_US = 250.0;

struct DrawCost {
    std::vector<double> us;
    // Building the frame's command list alone (no GL call).
    std::vector<double> buildUs;
    int mostCalls = 0;
    int mostQuads = 0;
    // Quads left out as unable to show, and textures uploaded, over the frames.
    int mostCulled = 0;
    long uploads = 0;
    // The textures of the draw calls of the frame with the most, in order.
    std::string mostCallsFrame;
};

std::string drawnTextures(const engine::RenderQueue& queue) {
    std::string names;
    for (const engine::RenderCommand& command : queue.getCommands()) {
        if (command.kind == engine::RenderCommand::Kind::Draw) {
            names += command.texture != nullptr ? command.texture->getName() : std::string("(shape)");
            names += " ";
        } else {
            names += command.kind == engine::RenderCommand::Kind::PushClip ? "[ " : "] ";
        }
    }
    return names;
}

double percentile(std::vector<double> values, double share) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size())));
    return values[std::min(values.size() - 1, rank == 0 ? 0 : rank - 1)];
}

// The playhead is out of the way: compact over a lead-in or hidden in a game.
bool playHeadAside() {
    if (!ActivityController::hasInstance() || ActivityController::getInstance()->getPlayHead() == nullptr) {
        return true;
    }
    const PlayHead::PlayHeadDisplayMode mode =
        ActivityController::getInstance()->getPlayHead()->getDisplayMode();
    return mode == PlayHead::PLAYHEAD_MODE_COMPACT || mode == PlayHead::PLAYHEAD_MODE_HIDDEN;
}

// The playhead opened over Activity4's game (the child may never open it in
// a run): the largest draw-call count of 60 open frames and their draw times.
DrawCost openPlayHeadOverAGame(RunHarness& harness, SimPictures& pictures, std::string& failure) {
    DrawCost cost;
    ActivityController* controller = ActivityController::getInstance();
    controller->doActionMainMenu(ActivityController::MENU_START_ACTIVITY);
    if (!harness.runUntil([&] { return controller->getScreen() == SCREEN_ACTIVITY; }, 120.0)) {
        failure = "the episode did not start from home";
        return cost;
    }
    harness.stepFrames(10);
    // Thumbnail 4 is Activity4's.
    controller->doActionPlayHead(3);
    if (!harness.runUntil(
            [&] {
                const CActivity* game = controller->getCurrentActivity();
                return game != nullptr && game->isActivityStarted();
            },
            240.0)) {
        failure = "Activity4's game did not start";
        return cost;
    }
    // Opened once a slide under way (the game hides or shrinks the bar as it
    // starts) has ended, as a child's tap would find it.
    PlayHead* playHead = controller->getPlayHead();
    harness.runUntil([&] { return playHead->getDisplayMode() != PlayHead::PLAYHEAD_MODE_MOVING; }, 5.0);
    playHead->Show();
    if (!harness.runUntil([&] { return playHead->getDisplayMode() == PlayHead::PLAYHEAD_MODE_FULL; }, 5.0)) {
        failure = "the playhead did not open (mode " + std::to_string(playHead->getDisplayMode()) + ")";
        return cost;
    }
    for (int frame = 0; frame < 60; ++frame) {
        harness.stepFrames(1);
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        if (!pictures.draw(error)) {
            failure = error;
            return cost;
        }
        cost.us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        pictures.present();
        cost.mostCalls = std::max(cost.mostCalls, pictures.lastFrameStats()->drawCalls);
        cost.mostQuads = std::max(cost.mostQuads, pictures.lastFrameStats()->quads);
        cost.mostCulled = std::max(cost.mostCulled, pictures.lastFrameStats()->culled);
        cost.uploads += pictures.lastFrameStats()->textureUploads;
    }
    return cost;
}

void BM_WholeEpisodeFramesDrawn(benchmark::State& state) {
    engine::LogSink previous = engine::setLogSink([](std::string_view) {});
    // Game frames by playhead: aside (compact or hidden) or open; every other
    // frame by what is in front.
    std::map<std::string, DrawCost> draws;
    std::map<std::string, FrameCost> frames;
    std::map<std::string, int> callsByGame;
    int status = -1;
    std::string failure;
    for (auto _ : state) {
        SimSettings settings;
        settings.assetPackDirectory = EPISODE_PACK_DIR;
        settings.screenWidth = 1280;
        settings.screenHeight = 720;
        RunHarness harness(settings);
        SimPictures pictures(harness.host().video());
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
            const auto logicDone = std::chrono::steady_clock::now();
            const CActivity* after = nullptr;
            inFront(&after);
            // Only game frames are drawn: a software rasteriser takes
            // milliseconds for each of the episode's hundred thousand frames.
            if (after != before || before == nullptr || !before->isActivityStarted()) {
                return;
            }
            std::string error;
            // The first picture makes the context and the renderer, which
            // compiles its shaders: once per process, not a frame's cost.
            if (pictures.lastFrameStats() == nullptr && !pictures.draw(error)) {
                failure = error;
                return;
            }
            const auto drawStart = std::chrono::steady_clock::now();
            if (!pictures.draw(error)) {
                failure = error;
                return;
            }
            const auto drawn = std::chrono::steady_clock::now();
            // The swap's wait, outside the figure: the CPU side only.
            pictures.present();
            const std::string bucket = playHeadAside() ? "game, playhead aside" : "game, playhead open";
            DrawCost& draw = draws[bucket];
            const auto buildStart = std::chrono::steady_clock::now();
            const engine::RenderQueue& queue = pictures.renderer()->buildQueue(nullptr);
            draw.buildUs.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - buildStart)
                    .count());
            draw.us.push_back(std::chrono::duration<double, std::micro>(drawn - drawStart).count());
            if (const engine::RenderStats* stats = pictures.lastFrameStats()) {
                if (stats->drawCalls > draw.mostCalls) {
                    draw.mostCallsFrame = std::string(before->getClassName()) + ": " + drawnTextures(queue);
                }
                draw.mostCalls = std::max(draw.mostCalls, stats->drawCalls);
                draw.mostQuads = std::max(draw.mostQuads, stats->quads);
                draw.mostCulled = std::max(draw.mostCulled, stats->culled);
                draw.uploads += stats->textureUploads;
                int& calls = callsByGame[std::string(before->getClassName()) +
                                         (bucket == "game, playhead aside" ? "" : " (playhead open)")];
                calls = std::max(calls, stats->drawCalls);
            }
            FrameCost& frame = frames[bucket];
            const double us =
                std::chrono::duration<double, std::micro>(logicDone - start).count() + draw.us.back();
            frame.worstUs = std::max(frame.worstUs, us);
            frame.totalUs += us;
            ++frame.frames;
        });
        EpisodeTarget target;
        std::ostringstream progress;
        EpisodeDemo demo(harness, target, progress);
        status = demo.run("(not written)").status;
        harness.setFrameHook({});
        if (status == DemoResult::HOME && failure.empty()) {
            draws["game, playhead opened (Activity4)"] = openPlayHeadOverAGame(harness, pictures, failure);
        }
    }
    engine::setLogSink(std::move(previous));
    if (!failure.empty()) {
        state.SkipWithError(("no frame could be drawn: " + failure).c_str());
        return;
    }
    if (status != DemoResult::HOME) {
        state.SkipWithError("the episode did not come home; generate the pack (target asset_pack) first");
        return;
    }
    std::printf("\ndrawn at 1280 x 720\n%-36s %7s %9s %9s %10s %8s %11s %11s %11s %12s %13s\n", "frames",
                "count", "calls max", "quads max", "culled max", "uploads", "draw p50 us", "draw p99 us",
                "draw max us", "build p99 us", "frame mean us");
    for (const auto& [bucket, draw] : draws) {
        if (draw.us.empty()) {
            continue;
        }
        const FrameCost& frame = frames[bucket];
        std::printf("%-36s %7zu %9d %9d %10d %8ld %11.1f %11.1f %11.1f %12.1f %13.1f\n", bucket.c_str(),
                    draw.us.size(), draw.mostCalls, draw.mostQuads, draw.mostCulled, draw.uploads,
                    percentile(draw.us, 0.5), percentile(draw.us, 0.99),
                    *std::max_element(draw.us.begin(), draw.us.end()), percentile(draw.buildUs, 0.99),
                    frame.totalUs / static_cast<double>(std::max(1L, frame.frames)));
    }
    for (const auto& [bucket, draw] : draws) {
        if (!draw.mostCallsFrame.empty()) {
            std::printf("%s, the frame with the most draw calls: %s\n", bucket.c_str(),
                        draw.mostCallsFrame.c_str());
        }
    }
    std::printf("\nmost draw calls in a game frame, by game:\n");
    for (const auto& [game, calls] : callsByGame) {
        std::printf("  %-36s %4d\n", game.c_str(), calls);
    }
    const DrawCost& aside = draws["game, playhead aside"];
    const double p99 = percentile(aside.us, 0.99);
    std::printf(
        "game frames, playhead compact or hidden: at most %d draw calls (limit %d), p99 %.1f us (limit %.0f)"
        " -> %s\n",
        aside.mostCalls, MAX_GAME_DRAW_CALLS, p99, MAX_GAME_DRAW_P99_US,
        aside.mostCalls <= MAX_GAME_DRAW_CALLS && p99 <= MAX_GAME_DRAW_P99_US ? "within" : "OVER");
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("game frames, playhead compact or hidden: building the command list alone, p99 %.1f us\n",
                percentile(aside.buildUs, 0.99));
    std::printf("peak resident memory of the drawn run: %ld MB\n", usage.ru_maxrss / 1024);
    state.counters["game_draw_calls_max"] = aside.mostCalls;
    state.counters["game_draw_p99_us"] = p99;
    state.counters["open_playhead_draw_calls_max"] = draws["game, playhead opened (Activity4)"].mostCalls;
}
BENCHMARK(BM_WholeEpisodeFramesDrawn)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
