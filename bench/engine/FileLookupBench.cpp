// Resource lookups: every sound, picture and clip name goes through the file
// search (the app's storage first, then the pack). A game asks for the same
// few names again and again, so what one repeated lookup costs matters.

#include "engine/res/FileUtils.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Dirs {
    fs::path storage;
    fs::path pack;
};

const Dirs& dirs() {
    static const Dirs made = [] {
        const fs::path root =
            fs::temp_directory_path() / ("episode-lookup-bench-" + std::to_string(::getpid()));
        Dirs d{root / "storage", root / "pack"};
        fs::create_directories(d.storage);
        fs::create_directories(d.pack);
        std::ofstream(d.pack / "Glow Pulse_D7_1sec.wav") << "RIFF";
        return d;
    }();
    return made;
}

// The same name again and again, found in the second of two directories.
void BM_RepeatedLookup(benchmark::State& state) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setSearchPaths({dirs().storage.string(), dirs().pack.string()});
    for (auto _ : state) {
        benchmark::DoNotOptimize(files->fullPathForFilename("Glow Pulse_D7_1sec.wav"));
    }
}
BENCHMARK(BM_RepeatedLookup);

// A name that is nowhere: misses are searched every time, by design.
void BM_RepeatedMiss(benchmark::State& state) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setSearchPaths({dirs().storage.string(), dirs().pack.string()});
    for (auto _ : state) {
        benchmark::DoNotOptimize(files->fullPathForFilename("recordedAudio.3gp"));
    }
}
BENCHMARK(BM_RepeatedMiss);

}  // namespace

BENCHMARK_MAIN();
