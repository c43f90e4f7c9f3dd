#pragma once
// The base of every listener: its kind, whether it is enabled, and what the
// dispatcher recorded when it was added (the node it is bound to, or its
// fixed priority). Only the dispatcher registers, pauses and unbinds a
// listener; a listener never calls the dispatcher itself.

#include <cstddef>
#include <cstdint>

#include "engine/base/Ref.h"

namespace engine {

class EventDispatcher;
class Node;

class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, KEYBOARD, ACCELERATION, CUSTOM };

    [[nodiscard]] Type getType() const { return type_; }

    // True when the call-backs this kind needs are set; the dispatcher
    // refuses a listener that would hear nothing.
    [[nodiscard]] virtual bool checkAvailable() const = 0;

    // A disabled listener stays registered and keeps its place, but hears nothing.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    [[nodiscard]] bool isEnabled() const { return enabled_; }

    // Set while the bound node is paused or has left the running scene.
    [[nodiscard]] bool isPaused() const { return paused_; }
    [[nodiscard]] bool isRegistered() const { return dispatcher_ != nullptr; }
    // The node this listener is bound to (scene-graph priority); null for
    // fixed-priority listeners and once removed.
    [[nodiscard]] Node* getAssociatedNode() const { return node_; }
    // 0 for scene-graph listeners.
    [[nodiscard]] int getFixedPriority() const { return fixedPriority_; }

protected:
    explicit EventListener(Type type) : type_(type) {}
    ~EventListener() override;

private:
    friend class EventDispatcher;

    Type type_;
    bool enabled_ = true;
    bool paused_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    EventDispatcher* dispatcher_ = nullptr;
    // Its place in the dispatcher's list of its kind while registered.
    std::size_t registrationIndex_ = 0;
};

}  // namespace engine
