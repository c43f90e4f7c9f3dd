// One scheduler frame with many member timers, the load of a busy scene.

#include "engine/base/Ref.h"
#include "engine/sched/Scheduler.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Times Scheduler::update with 10,000 timers laid out in two ways: one member-function timer on
// each of 10,000 targets, and 100 keyed lambda timers on each of 100 targets. Both take their
// intervals in turn from one table and advance by the same fixed frame. The callbacks only add to
// a total, so the scheduler's own work dominates.
constexpr float kFrame = 1.0f / 60.0f;
// At 60 frames a second these fall due every frame and about every 6, 30 and 60 frames, so a
// quarter of the timers run each time and the rest mostly just count.
constexpr float kIntervals[] = {0.0f, 0.1f, 0.5f, 1.0f};

class Counter : public engine::Ref {
public:
    void tick(float dt) { total += dt; }
    float total = 0.0f;
};

// 10,000 targets, one member timer each, intervals 0, 0.1, 0.5 and 1.0 s in turn.
void BM_TenThousandTimers(benchmark::State& state) {
    constexpr int kTargets = 10000;
    engine::Scheduler scheduler;
    std::vector<std::unique_ptr<Counter>> counters;
    counters.reserve(kTargets);
    for (int i = 0; i < kTargets; ++i) {
        // Each Counter has its own allocation because the scheduler is given its raw address,
        // which must not move.
        counters.push_back(std::make_unique<Counter>());
        scheduler.schedule(engine::schedule_selector(&Counter::tick), counters.back().get(),
                           kIntervals[i % 4], false);
    }
    for (auto _ : state) {
        scheduler.update(kFrame);
    }
    float sum = 0.0f;
    for (const auto& counter : counters) {
        sum += counter->total;
    }
    benchmark::DoNotOptimize(sum);
    // Counts timers visited, not callbacks run: a frame in which only the 2,500 zero-interval
    // timers fire still counts 10,000.
    state.SetItemsProcessed(state.iterations() * kTargets);
}
BENCHMARK(BM_TenThousandTimers)->Unit(benchmark::kMicrosecond);

// The same 10,000 timers on 100 targets, plus an update on each target.
void BM_TenThousandTimersOnHundredTargets(benchmark::State& state) {
    constexpr int kTargets = 100;
    constexpr int kPerTarget = 100;
    engine::Scheduler scheduler;
    // Only the addresses of these ints matter, as target identities. The vector is sized once and
    // must not grow, or the addresses would change.
    std::vector<int> targets(kTargets);
    long calls = 0;
    for (int t = 0; t < kTargets; ++t) {
        scheduler.scheduleUpdate(
            &targets[t], [&calls](float) { ++calls; }, t % 3, false);
        for (int k = 0; k < kPerTarget; ++k) {
            // The key tells the 100 timers of one target apart. The same keys recur on other
            // targets.
            scheduler.schedule([&calls](float) { ++calls; }, &targets[t], kIntervals[k % 4], false,
                               "timer" + std::to_string(k));
        }
    }
    for (auto _ : state) {
        scheduler.update(kFrame);
    }
    benchmark::DoNotOptimize(calls);
    state.SetItemsProcessed(state.iterations() * kTargets * kPerTarget);
}
BENCHMARK(BM_TenThousandTimersOnHundredTargets)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
