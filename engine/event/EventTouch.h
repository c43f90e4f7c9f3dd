#pragma once
// A touch phase (began, moved, ended, cancelled) with the touches it concerns.
// The event does not own its touches; whoever dispatches it keeps them alive.

#include <utility>
#include <vector>

#include "engine/event/Event.h"

namespace engine {

class Touch;

class EventTouch : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };

    EventTouch(EventCode code, std::vector<Touch*> touches)
        : Event(Type::TOUCH), code_(code), touches_(std::move(touches)) {}

    [[nodiscard]] EventCode getEventCode() const { return code_; }
    [[nodiscard]] const std::vector<Touch*>& getTouches() const { return touches_; }

private:
    EventCode code_;
    std::vector<Touch*> touches_;
};

}  // namespace engine
