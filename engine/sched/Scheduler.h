#pragma once
// Per-frame updates and timers, for nodes and for plain objects alike.
//
// Targets are identified by address. A timer is keyed by (target, selector) or
// (target, text key): scheduling a key that exists renews its interval, repeat
// count and delay in place and keeps the time already elapsed. The first call
// of a repeating timer comes one interval after it was scheduled, after its
// delay when it has one. Unscheduling anything (the running timer included,
// or its whole target) from inside a call-back is safe.
//
// The scheduler neither retains nor knows the type of its targets: whoever
// schedules must unschedule before the target goes away (nodes do it when
// they are cleaned up or destroyed).

#include <functional>
#include <memory>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

class Scheduler : public Ref {
public:
    static constexpr unsigned int REPEAT_FOREVER = 0xFFFFFFFEu;
    static constexpr int PRIORITY_SYSTEM = -2147483647 - 1;

    Scheduler();
    ~Scheduler() override;

    // Advances every update and timer by dt seconds (below zero counts as zero).
    void update(float dt);

    // Updates run every frame, lowest priority first; equal priorities in the
    // order they were scheduled. Scheduling an update that exists changes its
    // priority and call-back.
    void scheduleUpdate(void* target, const std::function<void(float)>& callback, int priority, bool paused);
    void unscheduleUpdate(void* target);

    // `repeat` counts the calls after the first; REPEAT_FOREVER never ends.
    // An interval of 0 calls every frame.
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                  bool paused);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);
    void schedule(const std::function<void(float)>& callback, void* target, float interval,
                  unsigned int repeat, float delay, bool paused, const std::string& key);
    void schedule(const std::function<void(float)>& callback, void* target, float interval, bool paused,
                  const std::string& key);

    void unschedule(SEL_SCHEDULE selector, Ref* target);
    void unschedule(const std::string& key, void* target);
    // Timers and the update of one target.
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    [[nodiscard]] bool isScheduled(SEL_SCHEDULE selector, const Ref* target) const;
    [[nodiscard]] bool isScheduled(const std::string& key, const void* target) const;

    // Pausing holds a target's timers and update where they stand. Pausing a
    // target that has nothing scheduled is remembered for what it schedules
    // next only through the `paused` argument; it is a no-op otherwise.
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    [[nodiscard]] bool isTargetPaused(const void* target) const;

    // Scales every dt given to update (1 = real time).
    void setTimeScale(float scale) { timeScale_ = scale; }
    [[nodiscard]] float getTimeScale() const { return timeScale_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    float timeScale_ = 1.0f;
};

}  // namespace engine
