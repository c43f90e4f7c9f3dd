#pragma once
// A listener for custom events of one name. Listeners of a name hear the event
// in the order they were added, whatever their priority.

#include <functional>
#include <string>

#include "engine/event/EventListener.h"

namespace engine {

class EventCustom;

class EventListenerCustom : public EventListener {
public:
    using CustomCallback = std::function<void(EventCustom*)>;

    static EventListenerCustom* create(const std::string& eventName, CustomCallback callback);

    [[nodiscard]] const std::string& getEventName() const { return eventName_; }
    [[nodiscard]] bool checkAvailable() const override { return static_cast<bool>(onCustomEvent); }

    CustomCallback onCustomEvent;

protected:
    EventListenerCustom(std::string eventName, CustomCallback callback);

private:
    std::string eventName_;
};

}  // namespace engine
