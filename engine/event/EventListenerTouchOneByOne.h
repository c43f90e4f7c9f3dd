#pragma once
// A listener that hears touches one at a time. It claims a touch by answering
// true from `onTouchBegan`; only then does it hear that touch's moved, ended
// and cancelled phases. A swallowing listener that claims a touch hides it
// from every listener after it.

#include <functional>

#include "engine/event/EventListener.h"

namespace engine {

class Event;
class Touch;

class EventListenerTouchOneByOne : public EventListener {
public:
    using TouchBeganCallback = std::function<bool(Touch*, Event*)>;
    using TouchCallback = std::function<void(Touch*, Event*)>;

    static EventListenerTouchOneByOne* create();

    void setSwallowTouches(bool swallow) { swallowTouches_ = swallow; }
    [[nodiscard]] bool isSwallowTouches() const { return swallowTouches_; }

    // Needs `onTouchBegan`: without it the listener could never claim a touch.
    [[nodiscard]] bool checkAvailable() const override;

    TouchBeganCallback onTouchBegan;
    TouchCallback onTouchMoved;
    TouchCallback onTouchEnded;
    TouchCallback onTouchCancelled;

protected:
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}

private:
    bool swallowTouches_ = false;
};

}  // namespace engine
