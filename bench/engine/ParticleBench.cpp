// Cost of one simulation step of a full 500-particle emitter in steady state
// (as many births as deaths each frame), in each motion mode.

#include "engine/app/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "engine/core/ParticleEmitterConfig.h"
#include "engine/core/ParticleSystem.h"

#include <benchmark/benchmark.h>

namespace {

// Times ParticleSystem::update on an emitter kept near its 500-particle limit, once per emitter
// type. Both benchmarks go through runSteadyState, which seeds the shared random source, applies
// busyConfig, warms the system up and only then starts measuring. Warm-up and measurement use the
// same 1/60 s step.
constexpr int kParticles = 500;
constexpr float kFrame = 1.0f / 60.0f;

// Settings for both motion modes are filled in whichever type is passed, so the two benchmarks
// differ only in emitterType.
engine::ParticleEmitterConfig busyConfig(engine::ParticleEmitterConfig::EmitterType type) {
    engine::ParticleEmitterConfig config;
    config.emitterType = type;
    config.maxParticles = kParticles;
    config.particleLifespan = 1.0f;
    config.particleLifespanVariance = 0.2f;
    // Births outpace deaths, so the system stays at its maximum.
    config.emissionRate = 1.2f * static_cast<float>(kParticles) / config.particleLifespan;
    config.angleVariance = 360.0f;
    config.speed = 60.0f;
    config.speedVariance = 10.0f;
    config.gravity = {0.0f, -50.0f};
    config.radialAcceleration = -20.0f;
    config.tangentialAcceleration = 50.0f;
    config.tangentialAccelVariance = 50.0f;
    config.maxRadius = 200.0f;
    config.rotatePerSecond = 90.0f;
    config.rotatePerSecondVariance = 45.0f;
    config.startParticleSizeVariance = 10.0f;
    config.finishParticleSize = 4.0f;
    config.startColorVariance = {0.2f, 0.2f, 0.2f, 0.0f};
    config.rotationEnd = 360.0f;
    config.sourcePositionVariance = {7.0f, 7.0f};
    return config;
}

void runSteadyState(benchmark::State& state, engine::ParticleEmitterConfig::EmitterType type) {
    engine::Director::resetInstance();
    // Seeded before the system is made, so every run draws its particles from the same random
    // sequence.
    engine::Random::shared().seed(1);
    engine::ParticleSystem* system = engine::ParticleSystem::createWithTotalParticles(kParticles);
    // The retain has to come before the pool is cleared, or the clear could free the new system.
    // The release at the end balances it.
    system->retain();
    engine::AutoreleasePool::current().clear();
    system->setEmitterConfig(busyConfig(type));
    system->setPosition(426.0f, 240.0f);
    // 120 steps are 2 s, well beyond the 1 s life with its 0.2 s variance. At 600 births a second,
    // 10 a step, about 50 steps would fill 500 places if none died.
    for (int i = 0; i < 120; ++i) {
        system->update(kFrame);
    }
    for (auto _ : state) {
        system->update(kFrame);
        benchmark::DoNotOptimize(system->getParticles().data());
    }
    state.counters["particles"] = static_cast<double>(system->getParticleCount());
    // The count is read once, after the loop, and stands for every step only because the
    // population is steady by then.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(system->getParticleCount()));
    system->release();
}

void BM_ParticleUpdate(benchmark::State& state) {
    runSteadyState(state, engine::ParticleEmitterConfig::EmitterType::Gravity);
}
BENCHMARK(BM_ParticleUpdate);

void BM_ParticleUpdateRadiusMode(benchmark::State& state) {
    runSteadyState(state, engine::ParticleEmitterConfig::EmitterType::Radius);
}
BENCHMARK(BM_ParticleUpdateRadiusMode);

}  // namespace

BENCHMARK_MAIN();
