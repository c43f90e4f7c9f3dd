/*
 * Adds no update of its own and hands its checked duration to ActionInterval, so a copy needs
 * nothing but that duration.
 */
#include "engine/action/DelayTime.h"

namespace engine {

DelayTime* DelayTime::create(float duration) {
    auto* action = new DelayTime(checkedDuration(duration, "DelayTime::create"));
    action->autorelease();
    return action;
}

DelayTime::DelayTime(float duration) : ActionInterval(duration) {}

DelayTime* DelayTime::clone() const { return DelayTime::create(getDuration()); }

DelayTime* DelayTime::reverse() const { return clone(); }

}  // namespace engine
