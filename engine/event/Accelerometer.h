#pragma once
// The device accelerometer as the engine sees it: on or off, and the sampling
// interval the platform is asked to use. The platform reads the sensor and
// calls `feed` for each sample; while the accelerometer is enabled the sample
// is dispatched at once as an EventAcceleration through the director's
// dispatcher. There is no sensor access, filtering or rate limiting here:
// the interval is advice for the platform, not a gate.

namespace engine {

class Accelerometer {
public:
    static constexpr double DEFAULT_INTERVAL = 1.0 / 60.0;

    // One per process, like the sensor.
    static Accelerometer* getInstance();

    void setEnabled(bool enabled) { enabled_ = enabled; }
    [[nodiscard]] bool isEnabled() const { return enabled_; }

    // Seconds between samples; below zero counts as zero (as fast as the
    // device can), a value that is not a number is refused.
    void setInterval(double seconds);
    [[nodiscard]] double getInterval() const { return interval_; }

    // x, y, z in units of g; timestamp in seconds. Ignored while disabled.
    void feed(double x, double y, double z, double timestamp);

    Accelerometer(const Accelerometer&) = delete;
    Accelerometer& operator=(const Accelerometer&) = delete;

private:
    Accelerometer() = default;

    bool enabled_ = false;
    double interval_ = DEFAULT_INTERVAL;
};

}  // namespace engine
