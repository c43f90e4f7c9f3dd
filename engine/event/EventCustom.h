#pragma once
// A named event with optional text data, raised by the host's notifications
// and by the system itself. The data is owned by the event: a listener that
// needs it after the dispatch copies it.

#include <optional>
#include <string>
#include <utility>

#include "engine/event/Event.h"

namespace engine {

class EventCustom : public Event {
public:
    explicit EventCustom(std::string eventName, std::optional<std::string> userData = std::nullopt)
        : Event(Type::CUSTOM), eventName_(std::move(eventName)), userData_(std::move(userData)) {}

    [[nodiscard]] const std::string& getEventName() const { return eventName_; }

    void setUserData(std::optional<std::string> userData) { userData_ = std::move(userData); }
    // Null when the event carries nothing.
    [[nodiscard]] const std::string* getUserData() const { return userData_ ? &*userData_ : nullptr; }
    // The data, or the empty text when there is none.
    [[nodiscard]] const std::string& getUserDataText() const;

private:
    std::string eventName_;
    std::optional<std::string> userData_;
};

}  // namespace engine
