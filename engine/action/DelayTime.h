#pragma once
// Waits for a duration and changes nothing: the gap in a sequence.

#include "engine/action/ActionInterval.h"

namespace engine {

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);

    [[nodiscard]] DelayTime* clone() const override;
    // A wait is its own reverse: a copy.
    [[nodiscard]] DelayTime* reverse() const override;

protected:
    explicit DelayTime(float duration);
};

}  // namespace engine
