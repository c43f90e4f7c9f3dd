// The playhead's list: 27 thumbnails. One iteration is what a frame with a
// short drag costs the list: a touch that begins on an item, moves past the
// drag threshold and ends, then one step of the auto-scroll that an arrow tap
// starts.

#include "engine/app/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/event/EventDispatcher.h"
#include "engine/ui/ListView.h"

#include <benchmark/benchmark.h>

namespace {

using namespace engine;

void BM_ListViewTouchAndScroll(benchmark::State& state) {
    Director::resetInstance();
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    Layer* layer = Layer::create();
    scene->addChild(layer);

    ListView* list = ListView::create();
    list->setContentSize({800, 150});
    list->setPosition(60, 500);
    list->setBounceEnabled(true);
    list->setItemsMargin(12);
    for (int i = 0; i < 27; ++i) {
        Widget* item = Widget::create();
        item->setContentSize({110, 90});
        item->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        item->setTouchEnabled(true);
        item->setLayoutParameter(LinearLayoutParameter(Margin(12, 18, 0, 0)));
        list->pushBackCustomItem(item);
    }
    layer->addChild(list);
    int scrollEvents = 0;
    list->addScrollEventListener([&](Ref*, ListView::ScrollEventType) { ++scrollEvents; });
    int presses = 0;
    list->addEventListener([&](Ref*, ListView::EventType) { ++presses; });
    list->jumpToPercentHorizontal(50);
    AutoreleasePool::current().clear();

    EventDispatcher* dispatcher = director->getEventDispatcher();
    const float y = 500 + 150 - 18 - 45;
    float direction = -1.0f;
    for (auto _ : state) {
        dispatcher->handleTouchBegan(1, 460, y);
        dispatcher->handleTouchMoved(1, 460 + direction * 30, y);
        dispatcher->handleTouchEnded(1, 460 + direction * 30, y);
        list->startAutoScrollToDestination(Vec2(direction < 0 ? -1e6f : 0.0f, 0), 10.0f, true);
        list->update(1.0f / 60.0f);
        direction = -direction;
        AutoreleasePool::current().clear();
    }
    // Every touch lands on an item and every drag moves the content.
    state.counters["pressesPerIteration"] =
        static_cast<double>(presses) / static_cast<double>(state.iterations());
    state.counters["scrollEventsPerIteration"] =
        static_cast<double>(scrollEvents) / static_cast<double>(state.iterations());
    state.counters["innerX"] = list->getInnerContainer()->getPositionX();
    Director::resetInstance();
}
BENCHMARK(BM_ListViewTouchAndScroll);

}  // namespace

BENCHMARK_MAIN();
