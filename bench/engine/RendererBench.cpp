// One frame of ~200 sprites on the off-screen GLES 2 context at 1280x720: the
// CPU cost of walking the scene into the command list, and of building and
// submitting it (without waiting for the rasteriser), with the draw calls it
// takes.

#include "engine/app/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Label.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/render/OffscreenGlContext.h"
#include "engine/render/Renderer.h"
#include "engine/res/FileUtils.h"
#include "engine/res/SpriteFrameCache.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

struct Frame {
    std::unique_ptr<engine::OffscreenGlContext> context;
    std::unique_ptr<engine::Renderer> renderer;
    engine::Scene* scene = nullptr;
    std::vector<engine::Sprite*> sprites;
};

// 200 coins in a grid over a label, half of them turning every frame so that
// their transforms are worked out again.
Frame& frame() {
    static Frame f = [] {
        Frame made;
        engine::Director* director = engine::Director::getInstance();
        director->setFrameSize(engine::Size(1280, 720));
        director->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::NO_BORDER);
        director->setContentScaleFactor(479.0f / 720.0f);
        std::string error;
        made.context = engine::OffscreenGlContext::create(1280, 720, error);
        if (made.context == nullptr) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return made;
        }
        made.renderer = engine::Renderer::create();
        engine::FileUtils::getInstance()->setSearchPaths(
            {std::filesystem::path(EPISODE_TESTDATA_DIR "/assets-real/sheets").lexically_normal().string()});
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("coins.plist");
        made.scene = engine::Scene::create();
        made.scene->retain();
        for (int i = 0; i < 200; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "coin%02d.png", 1 + i % 10);
            engine::Sprite* coin = engine::Sprite::createWithSpriteFrameName(name);
            coin->setPosition(engine::Vec2(40.0f + float(i % 20) * 60.0f, 60.0f + float(i / 20) * 62.0f));
            made.scene->addChild(coin);
            made.sprites.push_back(coin);
        }
        engine::Label* label = engine::Label::createWithSystemFont("Two hundred coins", "", 40.0f);
        label->setPosition(engine::Vec2(640, 690));
        made.scene->addChild(label);
        engine::AutoreleasePool::current().clear();
        return made;
    }();
    return f;
}

void turnHalf(Frame& f, float angle) {
    for (std::size_t i = 0; i < f.sprites.size(); i += 2) {
        f.sprites[i]->setRotation(angle);
    }
}

void BM_BuildCommandList(benchmark::State& state) {
    Frame& f = frame();
    if (!f.renderer) {
        state.SkipWithError("no GLES 2 context");
        return;
    }
    float angle = 0.0f;
    for (auto _ : state) {
        turnHalf(f, angle += 1.0f);
        const engine::RenderQueue& queue = f.renderer->buildQueue(f.scene);
        benchmark::DoNotOptimize(queue.getVertices().data());
    }
    state.counters["commands"] = static_cast<double>(f.renderer->buildQueue(f.scene).getCommands().size());
}
BENCHMARK(BM_BuildCommandList)->Unit(benchmark::kMicrosecond);

// Arg 0: an empty scene, so the fixed cost of a frame (clear, state) shows.
void BM_BuildAndSubmitFrame(benchmark::State& state) {
    Frame& f = frame();
    if (!f.renderer) {
        state.SkipWithError("no GLES 2 context");
        return;
    }
    engine::Scene* empty = engine::Scene::create();
    empty->retain();
    engine::Scene* scene = state.range(0) == 0 ? empty : f.scene;
    float angle = 0.0f;
    for (auto _ : state) {
        turnHalf(f, angle += 1.0f);
        f.renderer->render(scene);
        // Let the rasteriser finish outside the timing, so frames do not queue up.
        state.PauseTiming();
        benchmark::DoNotOptimize(f.renderer->readFrame().getData().data());
        state.ResumeTiming();
    }
    state.counters["drawCalls"] = f.renderer->lastFrameStats().drawCalls;
    state.counters["quads"] = f.renderer->lastFrameStats().quads;
    empty->release();
}
BENCHMARK(BM_BuildAndSubmitFrame)->Arg(0)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
