// One touch (began and ended) through a scene of 1,000 nodes, each with a
// scene-graph listener that does not claim, except the bottom one.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/app/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/event/Touch.h"

namespace {

// Times touch dispatch through 1,000 scene-graph listeners, once with the listener order already
// cached and once with it marked stale before each touch. Both benchmarks build a new scene on a
// reset director, attach one listener per node and send a began and ended pair for touch id 0
// straight to the dispatcher. The first also counts claims and ends to prove that the touch
// travelled the whole way; in the second no listener claims.
void BM_TouchThroughThousandListeners(benchmark::State& state) {
    constexpr int kListeners = 1000;
    engine::Director::resetInstance();
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    engine::EventDispatcher* dispatcher = director->getEventDispatcher();

    int claims = 0;
    int ends = 0;
    for (int i = 0; i < kListeners; ++i) {
        engine::Node* node = engine::Node::create();
        // The loop index is the z-order, so node 0 lies at the bottom and the touch passes 999
        // refusals before it is claimed.
        scene->addChild(node, i);
        auto* listener = engine::EventListenerTouchOneByOne::create();
        const bool bottom = i == 0;
        // claims and ends are captured by reference, so the listeners must not be called once this
        // function has returned; the director is reset before that.
        listener->onTouchBegan = [bottom, &claims](engine::Touch* touch, engine::Event*) {
            // Look at the touch as a real hit test would.
            const bool hit = bottom && touch->getLocation().x >= 0.0f;
            claims += hit ? 1 : 0;
            return hit;
        };
        listener->onTouchEnded = [&ends](engine::Touch*, engine::Event*) { ++ends; };
        dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
    }
    engine::AutoreleasePool::current().clear();
    // Build the cached order once, outside the measured loop.
    dispatcher->handleTouchBegan(0, 1.0f, 1.0f);
    // The warm-up touch must be ended as well. It is claimed at x = 1 and adds one to both
    // counters, which keeps them equal for the check after the loop.
    dispatcher->handleTouchEnded(0, 1.0f, 1.0f);

    for (auto _ : state) {
        dispatcher->handleTouchBegan(0, 100.0f, 100.0f);
        dispatcher->handleTouchEnded(0, 100.0f, 100.0f);
    }
    benchmark::DoNotOptimize(claims);
    // Each claimed began must produce exactly one ended. A difference means the pair was not
    // delivered in full, so the timing is rejected.
    if (ends != claims) {
        state.SkipWithError("the bottom listener's claim did not reach ended");
    }
    state.counters["listeners"] = kListeners;
    engine::Director::resetInstance();
    engine::AutoreleasePool::current().clear();
}
BENCHMARK(BM_TouchThroughThousandListeners)->Unit(benchmark::kMicrosecond);

// The same touch right after a child was added, so the order is rebuilt.
void BM_TouchAfterSceneGraphChange(benchmark::State& state) {
    constexpr int kListeners = 1000;
    engine::Director::resetInstance();
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    engine::EventDispatcher* dispatcher = director->getEventDispatcher();
    for (int i = 0; i < kListeners; ++i) {
        engine::Node* node = engine::Node::create();
        // Seven z-orders shared by 1,000 nodes give many ties (143 nodes at each of 0 to 5, 142 at
        // 6), so sorting also has to place siblings of equal z-order.
        scene->addChild(node, i % 7);
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return false; };
        dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
    }
    engine::AutoreleasePool::current().clear();

    for (auto _ : state) {
        // Stands in for a real addChild, whose own cost would otherwise be timed. It has to come
        // before the began, which then pays for the new order.
        dispatcher->markSceneGraphDirty();
        dispatcher->handleTouchBegan(0, 100.0f, 100.0f);
        dispatcher->handleTouchEnded(0, 100.0f, 100.0f);
    }
    engine::Director::resetInstance();
    engine::AutoreleasePool::current().clear();
}
BENCHMARK(BM_TouchAfterSceneGraphChange)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
