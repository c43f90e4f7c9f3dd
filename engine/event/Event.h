#pragma once
// The base of everything the dispatcher delivers: a type, a stop flag that
// ends the delivery early, and the node of the listener being called.
// Events are plain objects made by whoever dispatches them, usually on the
// stack; they are not reference-counted and are never kept by a listener.

namespace engine {

class EventDispatcher;
class Node;

class Event {
public:
    enum class Type { TOUCH, KEYBOARD, ACCELERATION, CUSTOM };

    explicit Event(Type type) : type_(type) {}
    virtual ~Event();

    Event(const Event&) = default;
    Event& operator=(const Event&) = default;

    [[nodiscard]] Type getType() const { return type_; }

    // No listener after the current one hears this event.
    void stopPropagation() { stopped_ = true; }
    [[nodiscard]] bool isStopped() const { return stopped_; }

    // The node the current listener is bound to; null for fixed-priority
    // listeners and outside a dispatch.
    [[nodiscard]] Node* getCurrentTarget() const { return currentTarget_; }

private:
    friend class EventDispatcher;

    Type type_;
    bool stopped_ = false;
    Node* currentTarget_ = nullptr;
};

}  // namespace engine
