#pragma once
// A full-screen node that can hear input: touches one by one, the keypad
// (back and menu keys) and the accelerometer, each switched on by a setter
// and delivered to virtual handlers that subclasses override. The listeners
// are bound to the layer, so they hear nothing while it is paused or off
// screen, and go away with it. A layer draws nothing and does not look at
// where a touch lands: its handlers decide what a touch hits.

#include "engine/core/Node.h"
#include "engine/event/EventKeyboard.h"

namespace engine {

class Event;
class EventListenerAcceleration;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
struct Acceleration;

class Layer : public Node {
public:
    static Layer* create();
    // Takes the window's size; a layer whose `init` is skipped stays 0 × 0.
    bool init() override;

    // --- touches --------------------------------------------------------
    // Answer true to claim the touch and hear its later phases.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    void setTouchEnabled(bool enabled);
    [[nodiscard]] bool isTouchEnabled() const;
    // On by default: a touch the layer claims reaches no listener below it.
    void setSwallowsTouches(bool swallow);
    [[nodiscard]] bool isSwallowsTouches() const { return swallowsTouches_; }

    // --- keys -----------------------------------------------------------
    void setKeypadEnabled(bool enabled);
    [[nodiscard]] bool isKeypadEnabled() const;
    virtual void onKeyPressed(EventKeyboard::KeyCode keyCode, Event* event);
    virtual void onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event);

    // --- accelerometer --------------------------------------------------
    // Also switches the device accelerometer on or off.
    void setAccelerometerEnabled(bool enabled);
    [[nodiscard]] bool isAccelerometerEnabled() const;
    // Seconds between samples, passed on to the device accelerometer.
    void setAccelerometerInterval(double seconds);
    virtual void onAcceleration(Acceleration* acceleration, Event* event);

protected:
    Layer();
    ~Layer() override;

private:
    // The layer keeps its own reference on each listener, so that switching
    // input off after the node was cleaned up (which drops the dispatcher's
    // reference) never reaches a freed listener.
    EventListenerTouchOneByOne* touchListener_ = nullptr;
    EventListenerKeyboard* keyboardListener_ = nullptr;
    EventListenerAcceleration* accelerationListener_ = nullptr;
    bool swallowsTouches_ = true;
};

}  // namespace engine
