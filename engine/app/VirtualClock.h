#pragma once
// A clock that moves only when told to, so runs repeat frame for frame.

#include "engine/app/Clock.h"

namespace engine {

class VirtualClock final : public Clock {
public:
    [[nodiscard]] double now() const override { return now_; }
    // Negative steps are ignored.
    void advance(double seconds) {
        if (seconds > 0.0) {
            now_ += seconds;
        }
    }

private:
    double now_ = 0.0;
};

}  // namespace engine
