/*
 * Connects a node to touch, keyboard and accelerometer events. Each enable setter creates its
 * listener on first use, points the listener's call-backs at the layer's virtual handlers and
 * registers it with the dispatcher at scene graph priority. Disabling only unregisters: the
 * listener object stays in its member for the next enable, so whether input is on is asked of the
 * listener's registration, not of the pointer. The destructor undoes both the registration and the
 * layer's own reference.
 */
#include "engine/core/Layer.h"

#include "engine/app/Director.h"
#include "engine/event/Accelerometer.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerAcceleration.h"
#include "engine/event/EventListenerKeyboard.h"
#include "engine/event/EventListenerTouchOneByOne.h"

namespace engine {

namespace {

// A kept listener may be unregistered, after a disable or a node clean-up, so a non-null pointer
// alone does not mean that input is on.
bool isBound(const EventListener* listener) { return listener != nullptr && listener->isRegistered(); }

}  // namespace

Layer* Layer::create() {
    auto* layer = new Layer();
    // Until `autorelease` is called nobody else holds the layer, so a failed `init` deletes it
    // directly.
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

Layer::Layer() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

Layer::~Layer() {
    // Before the node goes: the call-backs capture this layer.
    EventDispatcher* dispatcher = getEventDispatcher();
    // This runs before `~Node`, which releases the dispatcher, so the pointer fetched above can
    // still be used. Kinds of input that were never enabled have null entries and are skipped.
    for (EventListener* listener :
         {static_cast<EventListener*>(touchListener_), static_cast<EventListener*>(keyboardListener_),
          static_cast<EventListener*>(accelerationListener_)}) {
        if (listener == nullptr) {
            continue;
        }
        if (dispatcher != nullptr) {
            dispatcher->removeEventListener(listener);
        }
        // Balances the `retain` made when the listener was created; it comes after the removal so
        // that the pointer handed to the dispatcher is still alive.
        listener->release();
    }
}

bool Layer::init() {
    if (!Node::init()) {
        return false;
    }
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

// --- touches -----------------------------------------------------------------

bool Layer::onTouchBegan(Touch* /*touch*/, Event* /*event*/) { return false; }
void Layer::onTouchMoved(Touch* /*touch*/, Event* /*event*/) {}
void Layer::onTouchEnded(Touch* /*touch*/, Event* /*event*/) {}
void Layer::onTouchCancelled(Touch* /*touch*/, Event* /*event*/) {}

void Layer::setTouchEnabled(bool enabled) {
    EventDispatcher* dispatcher = getEventDispatcher();
    if (dispatcher == nullptr) {
        return;
    }
    if (!enabled) {
        dispatcher->removeEventListener(touchListener_);
        return;
    }
    // Enabling twice is harmless: a bound listener is not added a second time. One that a clean-up
    // unregistered passes this test and is added again below.
    if (isBound(touchListener_)) {
        return;
    }
    if (touchListener_ == nullptr) {
        touchListener_ = EventListenerTouchOneByOne::create();
        // `create` leaves the layer no lasting reference, so it takes its own, held until the
        // destructor.
        touchListener_->retain();
        // The lambdas call the virtual handlers through `this`, so an override in a subclass is
        // reached without registering anything itself.
        touchListener_->onTouchBegan = [this](Touch* touch, Event* event) {
            return onTouchBegan(touch, event);
        };
        touchListener_->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
        touchListener_->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
        touchListener_->onTouchCancelled = [this](Touch* touch, Event* event) {
            onTouchCancelled(touch, event);
        };
    }
    // Applies a choice made through `setSwallowsTouches` before the listener existed.
    touchListener_->setSwallowTouches(swallowsTouches_);
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener_, this);
}

bool Layer::isTouchEnabled() const { return isBound(touchListener_); }

void Layer::setSwallowsTouches(bool swallow) {
    // Stored even without a listener, so the order of this call and `setTouchEnabled` does not
    // matter.
    swallowsTouches_ = swallow;
    if (touchListener_ != nullptr) {
        touchListener_->setSwallowTouches(swallow);
    }
}

// --- keys --------------------------------------------------------------------

void Layer::setKeypadEnabled(bool enabled) {
    EventDispatcher* dispatcher = getEventDispatcher();
    if (dispatcher == nullptr) {
        return;
    }
    if (!enabled) {
        dispatcher->removeEventListener(keyboardListener_);
        return;
    }
    if (isBound(keyboardListener_)) {
        return;
    }
    if (keyboardListener_ == nullptr) {
        keyboardListener_ = EventListenerKeyboard::create();
        keyboardListener_->retain();
        keyboardListener_->onKeyPressed = [this](EventKeyboard::KeyCode key, Event* event) {
            onKeyPressed(key, event);
        };
        keyboardListener_->onKeyReleased = [this](EventKeyboard::KeyCode key, Event* event) {
            onKeyReleased(key, event);
        };
    }
    dispatcher->addEventListenerWithSceneGraphPriority(keyboardListener_, this);
}

bool Layer::isKeypadEnabled() const { return isBound(keyboardListener_); }

void Layer::onKeyPressed(EventKeyboard::KeyCode /*keyCode*/, Event* /*event*/) {}
void Layer::onKeyReleased(EventKeyboard::KeyCode /*keyCode*/, Event* /*event*/) {}

// --- accelerometer -----------------------------------------------------------

void Layer::setAccelerometerEnabled(bool enabled) {
    // Comes before the early returns, so the device follows the flag on each call, even when the
    // listener is already bound or there is no dispatcher.
    Accelerometer::getInstance()->setEnabled(enabled);
    EventDispatcher* dispatcher = getEventDispatcher();
    if (dispatcher == nullptr) {
        return;
    }
    if (!enabled) {
        dispatcher->removeEventListener(accelerationListener_);
        return;
    }
    if (isBound(accelerationListener_)) {
        return;
    }
    if (accelerationListener_ == nullptr) {
        accelerationListener_ = EventListenerAcceleration::create(
            [this](Acceleration* acceleration, Event* event) { onAcceleration(acceleration, event); });
        accelerationListener_->retain();
    }
    dispatcher->addEventListenerWithSceneGraphPriority(accelerationListener_, this);
}

bool Layer::isAccelerometerEnabled() const { return isBound(accelerationListener_); }

void Layer::setAccelerometerInterval(double seconds) { Accelerometer::getInstance()->setInterval(seconds); }

void Layer::onAcceleration(Acceleration* /*acceleration*/, Event* /*event*/) {}

}  // namespace engine
