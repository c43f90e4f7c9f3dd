#pragma once
// Where the director's time comes from: `SteadyClock` in a window,
// `VirtualClock` (advanced by the caller) in tests and headless runs.

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary start; never goes back.
    [[nodiscard]] virtual double now() const = 0;
};

}  // namespace engine
