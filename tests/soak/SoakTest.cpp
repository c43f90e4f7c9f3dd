// The soak: seeded child and platform events over whole episodes on the
// generated pack, checked after every frame. A failing seed writes the
// script that replays it (`episode run --script FILE`) and names it.
//
// `make test` plays a fixed set of seeds; `make soak` plays the long run
// (SOAK_SEEDS seeds of SOAK_EVENTS events from SOAK_FIRST_SEED).

#include "tests/soak/SoakRun.h"
#include "tests/soak/SoakScript.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int EVENTS_PER_SEED = 2500;

std::uint64_t fromEnvironment(const char* name, std::uint64_t fallback) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return fallback;
    }
    return std::strtoull(value, nullptr, 10);
}

// Plays one seed; on a fault, writes its replay script and fails naming it.
void soak(std::uint64_t seed, int events) {
    SoakScript script(seed);
    SoakRun run(SOAK_PACK);
    ASSERT_TRUE(run.play(script, events)) << run.faults().front().what;
    std::printf(
        "soak seed %llu: %d events, %llu frames, %.0f s of virtual time, %d activities, %d effects watched\n",
        static_cast<unsigned long long>(seed), events, static_cast<unsigned long long>(run.frames()),
        run.virtualSeconds(), run.activitiesSeen(), run.effectsWatched());
    if (run.faults().empty()) {
        return;
    }
    std::filesystem::create_directories(SOAK_WORK);
    const std::string replay = std::string(SOAK_WORK) + "/soak-seed-" + std::to_string(seed) + ".script";
    std::ofstream(replay) << SoakScript::text(run.lines());
    for (const SoakRun::Fault& fault : run.faults()) {
        ADD_FAILURE() << "seed " << seed << ", line " << fault.line << ", at " << fault.time
                      << " s: " << fault.what << "\n  replay: episode run --script " << replay << " --assets "
                      << SOAK_PACK;
    }
}

class SoakSeed : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(SoakSeed, nothingAChildOrParentWouldNotice) { soak(GetParam(), EVENTS_PER_SEED); }

// 8 seeds of 2,500 events: 20,000 events in every test run.
INSTANTIATE_TEST_SUITE_P(Seeds, SoakSeed, ::testing::Range<std::uint64_t>(1, 9));

TEST(SoakLong, DISABLED_manySeeds) {
    const std::uint64_t first = fromEnvironment("SOAK_FIRST_SEED", 1000);
    const std::uint64_t seeds = fromEnvironment("SOAK_SEEDS", 40);
    const auto events = static_cast<int>(fromEnvironment("SOAK_EVENTS", 25000));
    for (std::uint64_t seed = first; seed < first + seeds; ++seed) {
        soak(seed, events);
    }
}

}  // namespace
