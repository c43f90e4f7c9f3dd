// How the engine's per-frame and per-change costs grow with the number of
// items: every case runs at 1,000, 10,000 and 100,000 and reports the cost of
// one item (ns_per_item) beside the whole, so a cost that grows faster than
// the count shows as a rising ns_per_item.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/action/ActionManager.h"
#include "engine/action/FadeIn.h"
#include "engine/action/FadeOut.h"
#include "engine/action/MoveBy.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/Sequence.h"
#include "engine/app/Director.h"
#include "engine/base/AffineTransform.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Rect.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/event/Touch.h"
#include "engine/sched/Scheduler.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void scalingArgs(benchmark::internal::Benchmark* bench) {
    bench->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
}

void countItems(benchmark::State& state, std::int64_t perIteration) {
    state.SetItemsProcessed(state.iterations() * perIteration);
    state.counters["ns_per_item"] =
        benchmark::Counter(static_cast<double>(perIteration),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A fresh director with a running scene; reset again when it goes.
class RunningScene {
public:
    RunningScene() {
        engine::Director::resetInstance();
        director_ = engine::Director::getInstance();
        scene_ = engine::Scene::create();
        director_->runWithScene(scene_);
        engine::AutoreleasePool::current().clear();
    }
    ~RunningScene() {
        engine::Director::resetInstance();
        engine::AutoreleasePool::current().clear();
    }
    RunningScene(const RunningScene&) = delete;
    RunningScene& operator=(const RunningScene&) = delete;

    [[nodiscard]] engine::Director* director() const { return director_; }
    [[nodiscard]] engine::Scene* scene() const { return scene_; }
    [[nodiscard]] engine::EventDispatcher* dispatcher() const { return director_->getEventDispatcher(); }

private:
    engine::Director* director_ = nullptr;
    engine::Scene* scene_ = nullptr;
};

// --- actions and timers ------------------------------------------------------

// One action-manager frame: every node runs the pulse games use most.
void BM_Actions(benchmark::State& state) {
    RunningScene running;
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        engine::Node* node = engine::Node::create();
        node->setPosition(static_cast<float>(i % 800), static_cast<float>(i / 800));
        running.scene()->addChild(node);
        node->runAction(engine::RepeatForever::create(
            engine::Sequence::create({engine::MoveBy::create(0.5f, {10.0f, 0.0f}),
                                      engine::FadeOut::create(0.25f), engine::FadeIn::create(0.25f)})));
    }
    engine::AutoreleasePool::current().clear();
    engine::ActionManager* manager = running.director()->getActionManager();
    for (auto _ : state) {
        manager->update(kFrame);
    }
    countItems(state, count);
}
BENCHMARK(BM_Actions)->Apply(scalingArgs);

class TimerTarget : public engine::Ref {
public:
    void tick(float dt) { total += dt; }
    float total = 0.0f;
};

// One scheduler frame: one member timer per target, intervals of 0, 0.1, 0.5
// and 1 s in turn, so some fire each frame and the rest count down.
void BM_Timers(benchmark::State& state) {
    constexpr float kIntervals[] = {0.0f, 0.1f, 0.5f, 1.0f};
    const auto count = static_cast<int>(state.range(0));
    engine::Scheduler scheduler;
    std::vector<std::unique_ptr<TimerTarget>> targets;
    targets.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        targets.push_back(std::make_unique<TimerTarget>());
        scheduler.schedule(engine::schedule_selector(&TimerTarget::tick), targets.back().get(),
                           kIntervals[i % 4], false);
    }
    for (auto _ : state) {
        scheduler.update(kFrame);
    }
    float sum = 0.0f;
    for (const auto& target : targets) {
        sum += target->total;
    }
    benchmark::DoNotOptimize(sum);
    countItems(state, count);
}
BENCHMARK(BM_Timers)->Apply(scalingArgs);

// --- touches -----------------------------------------------------------------

// `count` nodes under the scene, z-orders 0..6 in turn, each with a listener
// that looks at the touch and claims only on the bottom node; `claims` and
// `ends` count what reached that node.
void addTouchListeners(const RunningScene& running, int count, int& claims, int& ends) {
    for (int i = 0; i < count; ++i) {
        engine::Node* node = engine::Node::create();
        running.scene()->addChild(node, i % 7);
        auto* listener = engine::EventListenerTouchOneByOne::create();
        const bool bottom = i == 0;
        listener->onTouchBegan = [bottom, &claims](engine::Touch* touch, engine::Event*) {
            const bool hit = bottom && touch->getLocation().x >= 0.0f;
            claims += hit ? 1 : 0;
            return hit;
        };
        listener->onTouchEnded = [&ends](engine::Touch*, engine::Event*) { ++ends; };
        running.dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    }
    engine::AutoreleasePool::current().clear();
}

// A tap (began and ended) through every listener, the order already cached.
void BM_TouchCachedOrder(benchmark::State& state) {
    RunningScene running;
    const auto count = static_cast<int>(state.range(0));
    int claims = 0;
    int ends = 0;
    addTouchListeners(running, count, claims, ends);
    running.dispatcher()->handleTouchBegan(0, 1.0f, 1.0f);
    running.dispatcher()->handleTouchEnded(0, 1.0f, 1.0f);
    for (auto _ : state) {
        running.dispatcher()->handleTouchBegan(0, 100.0f, 100.0f);
        running.dispatcher()->handleTouchEnded(0, 100.0f, 100.0f);
    }
    if (claims == 0 || ends != claims) {
        state.SkipWithError("the bottom listener's claim did not reach ended");
    }
    countItems(state, count);
}
BENCHMARK(BM_TouchCachedOrder)->Apply(scalingArgs);

// The same tap right after the scene graph changed, so the order is rebuilt
// before the touch goes out.
void BM_TouchAfterSceneChange(benchmark::State& state) {
    RunningScene running;
    const auto count = static_cast<int>(state.range(0));
    int claims = 0;
    int ends = 0;
    addTouchListeners(running, count, claims, ends);
    for (auto _ : state) {
        running.dispatcher()->markSceneGraphDirty();
        running.dispatcher()->handleTouchBegan(0, 100.0f, 100.0f);
        running.dispatcher()->handleTouchEnded(0, 100.0f, 100.0f);
    }
    if (claims == 0 || ends != claims) {
        state.SkipWithError("the bottom listener's claim did not reach ended");
    }
    countItems(state, count);
}
BENCHMARK(BM_TouchAfterSceneChange)->Apply(scalingArgs);

// --- transforms --------------------------------------------------------------

// A static tree of `count` nodes below `root`, ten children a node, each
// moved, turned and scaled a little, as a screen's decoration is.
std::vector<engine::Node*> buildTree(engine::Node* root, int count) {
    std::vector<engine::Node*> nodes;
    nodes.reserve(static_cast<std::size_t>(count));
    std::vector<engine::Node*> parents{root};
    std::size_t nextParent = 0;
    for (int i = 0; i < count; ++i) {
        engine::Node* node = engine::Node::create();
        node->setContentSize({40.0f, 30.0f});
        node->setAnchorPoint({0.5f, 0.5f});
        node->setPosition(static_cast<float>(i % 13), static_cast<float>(i % 7));
        node->setRotation(static_cast<float>(i % 5));
        node->setScale(1.0f + static_cast<float>(i % 3) * 0.01f);
        engine::Node* parent = parents[nextParent];
        parent->addChild(node);
        if (parent->getChildrenCount() == 10) {
            ++nextParent;
        }
        parents.push_back(node);
        nodes.push_back(node);
    }
    engine::AutoreleasePool::current().clear();
    return nodes;
}

// The world transform as it was worked out before it was kept: the local
// transforms of the node and every ancestor, concatenated on each call.
engine::AffineTransform recomputedWorldTransform(const engine::Node* node) {
    engine::AffineTransform t = node->getNodeToParentTransform();
    for (const engine::Node* p = node->getParent(); p != nullptr; p = p->getParent()) {
        t = t.concat(p->getNodeToParentTransform());
    }
    return t;
}

template <class WorldTransform>
float visitTree(const engine::Node* node, const WorldTransform& worldTransform) {
    float sum = worldTransform(node).tx;
    for (const engine::Node* child : node->getChildren()) {
        sum += visitTree(child, worldTransform);
    }
    return sum;
}

// A walk of a static tree in drawing order asking each node its world
// transform, as drawing does every frame.
void BM_NodeVisitTransforms(benchmark::State& state) {
    RunningScene running;
    const auto count = static_cast<int>(state.range(0));
    buildTree(running.scene(), count);
    for (auto _ : state) {
        benchmark::DoNotOptimize(visitTree(
            running.scene(), [](const engine::Node* node) { return node->getNodeToWorldTransform(); }));
    }
    countItems(state, count);
}
BENCHMARK(BM_NodeVisitTransforms)->Apply(scalingArgs);

// The same walk, each world transform recomputed from the local ones.
void BM_NodeVisitRecomputedTransforms(benchmark::State& state) {
    RunningScene running;
    const auto count = static_cast<int>(state.range(0));
    buildTree(running.scene(), count);
    for (auto _ : state) {
        benchmark::DoNotOptimize(visitTree(running.scene(), recomputedWorldTransform));
    }
    countItems(state, count);
}
BENCHMARK(BM_NodeVisitRecomputedTransforms)->Apply(scalingArgs);

// Bounding boxes of nodes that do not move, asked every frame (as the home
// screen asks its clouds).
void BM_BoundingBoxes(benchmark::State& state) {
    RunningScene running;
    const auto count = static_cast<int>(state.range(0));
    const std::vector<engine::Node*> nodes = buildTree(running.scene(), count);
    for (auto _ : state) {
        float sum = 0.0f;
        for (const engine::Node* node : nodes) {
            sum += node->getBoundingBox().size.width;
        }
        benchmark::DoNotOptimize(sum);
    }
    countItems(state, count);
}
BENCHMARK(BM_BoundingBoxes)->Apply(scalingArgs);

// --- building and removing ---------------------------------------------------

// A screen's worth of nodes built under the running scene (each with an
// action and a touch listener) and torn down again with its parent.
void BM_BuildAndTearDownScene(benchmark::State& state) {
    RunningScene running;
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        engine::Node* root = engine::Node::create();
        running.scene()->addChild(root);
        for (int i = 0; i < count; ++i) {
            engine::Node* node = engine::Node::create();
            root->addChild(node, i % 3);
            node->runAction(engine::RepeatForever::create(engine::MoveBy::create(1.0f, {1.0f, 0.0f})));
            auto* listener = engine::EventListenerTouchOneByOne::create();
            listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return false; };
            running.dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
        }
        root->removeFromParent();
        engine::AutoreleasePool::current().clear();
    }
    countItems(state, count);
}
BENCHMARK(BM_BuildAndTearDownScene)->Apply(scalingArgs);

// Every child of a running node removed one at a time, first to last; only
// the removals are timed.
void BM_RemoveChildrenInOrder(benchmark::State& state) {
    RunningScene running;
    const auto count = static_cast<int>(state.range(0));
    std::vector<engine::Node*> children(static_cast<std::size_t>(count));
    for (auto _ : state) {
        state.PauseTiming();
        engine::Node* parent = engine::Node::create();
        running.scene()->addChild(parent);
        for (engine::Node*& child : children) {
            child = engine::Node::create();
            parent->addChild(child);
        }
        engine::AutoreleasePool::current().clear();
        state.ResumeTiming();

        for (engine::Node* child : children) {
            parent->removeChild(child);
        }

        state.PauseTiming();
        if (parent->getChildrenCount() != 0) {
            state.SkipWithError("children left after removing them all");
        }
        parent->removeFromParent();
        state.ResumeTiming();
    }
    countItems(state, count);
}
BENCHMARK(BM_RemoveChildrenInOrder)->Apply(scalingArgs);

}  // namespace

BENCHMARK_MAIN();
