// Latency of the desktop's sound: from the play call to the moment its first
// sample goes to the device, through the mixing backend and SDL's output.
// The device is SDL's disk driver into /dev/null, paced as a sound card is
// (one buffer's time per buffer), unless SDL_AUDIODRIVER names another: run
// it with the machine's own driver to measure a real card. The budget is
// 50 ms.

#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/PcmSound.h"
#include "hosts/desktop/SdlAudioOutput.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int RATE = 48000;

struct Probe {
    // Set by the bench before a play call; the audio thread answers once.
    std::atomic<bool> armed{false};
    // Clock time, in ns, at which the first loud sample reaches the device.
    std::atomic<long long> arrival{0};
    std::atomic<bool> quiet{true};
};

void BM_PlayToFirstSampleAtTheDevice(benchmark::State& state) {
    if (std::getenv("SDL_AUDIODRIVER") == nullptr) {
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    }
    auto tone = std::make_shared<engine::PcmSound>();
    tone->samples.assign(static_cast<std::size_t>(RATE / 10) * engine::PcmSound::CHANNELS, 0.5f);
    auto backend = std::make_shared<engine::MixerAudioBackend>(
        RATE, [tone](const std::string&, int) -> std::shared_ptr<const engine::PcmSound> { return tone; });
    auto probe = std::make_shared<Probe>();
    std::unique_ptr<SdlAudioOutput> output =
        SdlAudioOutput::open(backend, [probe](const float* stereo, std::size_t frames) {
            const auto now = Clock::now().time_since_epoch();
            bool loud = false;
            for (std::size_t f = 0; f < frames; ++f) {
                if (stereo[f * 2] != 0.0f) {
                    loud = true;
                    if (probe->armed.exchange(false)) {
                        // The driver plays the buffer from now on: frame f is f frames later.
                        const auto offset =
                            std::chrono::nanoseconds(static_cast<long long>(f) * 1000000000LL / RATE);
                        probe->arrival =
                            std::chrono::duration_cast<std::chrono::nanoseconds>(now + offset).count();
                    }
                    break;
                }
            }
            probe->quiet = !loud;
        });
    if (output == nullptr) {
        state.SkipWithError("no sound device opens (SDL_AUDIODRIVER)");
        return;
    }
    backend->load("tone");
    int voice = 0;
    double worst = 0.0;
    for (auto _ : state) {
        probe->arrival = 0;
        probe->armed = true;
        const auto played = Clock::now();
        backend->play(++voice, engine::AudioChannel::Effect, "tone", false, engine::VoiceParams{});
        while (probe->arrival.load() == 0) {
            std::this_thread::yield();
        }
        const double seconds =
            static_cast<double>(
                probe->arrival.load() -
                std::chrono::duration_cast<std::chrono::nanoseconds>(played.time_since_epoch()).count()) /
            1e9;
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds);
        // Silence again before the next play, so each starts from nothing.
        backend->stop(voice);
        probe->quiet = false;
        while (!probe->quiet.load()) {
            std::this_thread::yield();
        }
    }
    state.counters["worst_ms"] = worst * 1000.0;
    state.counters["budget_ms"] = 50.0;
}
BENCHMARK(BM_PlayToFirstSampleAtTheDevice)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace

BENCHMARK_MAIN();
