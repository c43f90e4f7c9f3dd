#pragma once
// One dispatcher for one-by-one touches, the back and menu keys, accelerometer
// samples and named custom events.
//
// Touch order: listeners of negative fixed priority first (lowest first), then
// scene-graph listeners (the node drawn on top first), then positive fixed
// priorities. The order is cached and rebuilt only when listeners or the
// scene graph change. A listener claims a touch by answering true in began;
// moved, ended and cancelled go to the claimers only; a swallowing claimer
// hides the touch from the listeners after it.
//
// Keyboard and accelerometer listeners follow the same order and all hear the
// event. Custom events reach the listeners of their name in the order they
// were added, whatever their priority.
//
// A listener bound to a node hears nothing while its node is paused or not
// running, and is removed with the node. Visibility plays no part: whoever
// needs it checks it in the call-back. Adding or removing listeners during
// a dispatch is safe: additions take part from the next event on.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

class Event;
class EventCustom;
class EventListener;
class EventListenerCustom;
class Node;
class Touch;

class EventDispatcher : public Ref {
public:
    EventDispatcher();
    ~EventDispatcher() override;

    // The dispatcher retains the listener until it is removed.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // 0 is reserved for scene-graph listeners and is refused with a log line.
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                const std::function<void(EventCustom*)>& callback);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeCustomEventListeners(const std::string& eventName);
    void removeAllEventListeners();

    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    [[nodiscard]] bool isEnabled() const { return enabled_; }

    // Nodes call this when children are added, removed or re-ordered, so the
    // cached scene-graph order is rebuilt before the next touch.
    void markSceneGraphDirty() { sceneGraphDirty_ = true; }

    void dispatchEvent(Event* event);

    // Told of every custom event before its listeners run (run traces).
    // Process-wide: it stays installed across a director reset. Returns the
    // observer installed before.
    using CustomEventObserver = std::function<void(const std::string& name, const std::string* userData)>;
    static CustomEventObserver setCustomEventObserver(CustomEventObserver observer);
    // Synchronous; `userData` absent means the event carries nothing.
    void dispatchCustomEvent(const std::string& eventName,
                             const std::optional<std::string>& userData = std::nullopt);

    // Entry points for the platform: locations in points, origin at the
    // bottom left. `id` tells simultaneous touches apart.
    void handleTouchBegan(int id, float x, float y);
    void handleTouchMoved(int id, float x, float y);
    void handleTouchEnded(int id, float x, float y);
    void handleTouchCancelled(int id, float x, float y);

    [[nodiscard]] bool hasTouchListeners() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool enabled_ = true;
    bool sceneGraphDirty_ = true;
};

}  // namespace engine
