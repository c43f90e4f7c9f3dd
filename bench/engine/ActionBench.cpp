// Cost of one action-manager frame with many nodes, each running the pulse
// that games use most: a move, then a fade out and in, for ever.

#include "engine/action/ActionManager.h"
#include "engine/action/FadeIn.h"
#include "engine/action/FadeOut.h"
#include "engine/action/MoveBy.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/Sequence.h"
#include "engine/app/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

#include <benchmark/benchmark.h>

namespace {

// Starts the same endless move-and-fade action on state.range(0) nodes of a running scene, then
// times the action manager's update alone, at a fixed step of 1/60 s. The director is reset before
// and after, so runs with different counts don't share nodes or actions.
void BM_TenThousandNodesRepeatForever(benchmark::State& state) {
    engine::Director::resetInstance();
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        engine::Node* node = engine::Node::create();
        node->setPosition(static_cast<float>(i % 800), static_cast<float>(i / 800));
        scene->addChild(node);
        // One cycle lasts 0.5 + 0.25 + 0.25 = 1 s, about 60 updates. The nodes all start together,
        // so they change from move to fade in the same frames.
        node->runAction(engine::RepeatForever::create(
            engine::Sequence::create({engine::MoveBy::create(0.5f, {10.0f, 0.0f}),
                                      engine::FadeOut::create(0.25f), engine::FadeIn::create(0.25f)})));
    }
    engine::AutoreleasePool::current().clear();
    engine::ActionManager* manager = director->getActionManager();
    for (auto _ : state) {
        manager->update(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * count);
    // Works out as elapsed time / (iterations * count): 200 us a frame for 10,000 nodes gives 20
    // ns per node.
    state.counters["ns_per_node"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    engine::Director::resetInstance();
}

BENCHMARK(BM_TenThousandNodesRepeatForever)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
