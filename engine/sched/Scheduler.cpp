#include "engine/sched/Scheduler.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

// How time is counted
//   Each timer keeps, in double, the time elapsed since its last call (or since
//   it was scheduled). A call is due when that reaches the delay (first call
//   only, when there is a delay) or the interval; the due time is subtracted,
//   not reset, so a timer never drifts from the frames' clock.
//   A frame whose dt covers several intervals makes one call per interval,
//   each receiving the interval as its dt, so counts stay right after a long
//   frame. Past kMaxCallsPerFrame calls the rest of that frame's whole
//   intervals is dropped (the phase is kept): a stalled clock must not turn
//   into thousands of calls.
//   A call receives the time it stands for: the delay for a delayed first call,
//   the interval for an interval call, the frame's dt for an every-frame call.
//
// Renewal
//   Scheduling a key that exists changes interval, repeat count and delay in
//   place; the time elapsed and the calls already made are kept, so renewing
//   with the same values every frame changes nothing. A delay only holds back
//   the first call: renewing a timer that has already been called ignores it.
//   A repeat count lowered below the calls already made makes the next call
//   the last.
//   A shorter period than the time elapsed makes the timer due once at once,
//   not a burst of catch-up calls. The call-back given first stays (it may be
//   running while it is renewed).
//
// Safety inside call-backs
//   update() runs call-backs out of containers that call-backs may change. So
//   during update nothing is freed or moved: removed timers and updates are
//   only marked dead and swept after the last call-back; updates scheduled
//   during a frame wait in a side list. Whatever is scheduled during a frame
//   starts counting on the next one.
//
// Order in a frame: the updates by priority, then the timers, target by target
// in the order the targets were first scheduled, each target's timers in the
// order they were scheduled. Never by address, so every run is the same.
//
// Pausing belongs to the target: a target's timers and update share one
// record, and a new timer or update of a target that has live ones takes the
// target's state, whatever `paused` says (a node paused while running keeps
// holding what it schedules). `paused` decides only for a target that has
// nothing scheduled.

namespace engine {

namespace {

constexpr unsigned int kMaxCallsPerFrame = 100;

// Interval and frame times come in as float; allow their rounding so that a
// timer whose period is a whole number of frames fires on that frame.
constexpr double kDueTolerance = 1e-6;

bool isDue(double elapsed, double due) { return elapsed + due * kDueTolerance >= due; }

// Durations below zero count as zero; so do values that are not numbers.
double sanitizeDuration(float value, const char* what) {
    if (std::isfinite(value) && value >= 0.0f) {
        return value;
    }
    log("Scheduler::schedule: %s %g is negative or not finite; 0 used instead", what,
        static_cast<double>(value));
    return 0.0;
}

}  // namespace

struct Scheduler::Impl {
    struct Entry;

    struct Timer {
        SEL_SCHEDULE selector = nullptr;  // set for member timers
        Ref* ref = nullptr;
        std::string key;  // set for call-back timers
        std::function<void(float)> callback;
        double interval = 0.0;
        double delay = 0.0;
        double elapsed = 0.0;
        unsigned int repeat = 0;
        std::uint64_t calls = 0;
        std::uint64_t bornFrame = 0;
        bool dead = false;
    };

    struct UpdateSlot {
        Entry* owner = nullptr;
        int priority = 0;
        std::uint64_t order = 0;
        std::function<void(float)> callback;
        std::optional<std::function<void(float)>> nextCallback;
        bool dead = false;
        bool waiting = false;  // scheduled during a frame, not yet in `updates`
    };

    struct Entry {
        const void* target = nullptr;
        std::vector<std::unique_ptr<Timer>> timers;
        UpdateSlot* update = nullptr;
        std::size_t liveTimers = 0;
        bool paused = false;
        bool dirty = false;    // holds dead timers to sweep
        bool removed = false;  // out of the map; freed on the next compaction

        [[nodiscard]] bool empty() const { return liveTimers == 0 && update == nullptr; }
    };

    std::unordered_map<const void*, Entry*> byTarget;
    // Creation order (the map's order depends on addresses).
    std::vector<std::unique_ptr<Entry>> entries;
    std::size_t removedEntries = 0;
    std::vector<Entry*> dirtyEntries;

    // Sorted by (priority, order).
    std::vector<std::unique_ptr<UpdateSlot>> updates;
    std::vector<std::unique_ptr<UpdateSlot>> waitingUpdates;
    std::size_t deadUpdates = 0;
    std::size_t renewedUpdates = 0;  // slots holding a call-back to swap in
    std::uint64_t nextOrder = 0;

    bool updating = false;
    std::uint64_t frame = 0;

    // --- lookup ---------------------------------------------------------

    [[nodiscard]] Entry* find(const void* target) const {
        auto it = byTarget.find(target);
        return it == byTarget.end() ? nullptr : it->second;
    }

    [[nodiscard]] Entry* findLive(const void* target) const {
        Entry* entry = find(target);
        return entry != nullptr && !entry->empty() ? entry : nullptr;
    }

    static Timer* findTimer(const Entry& entry, SEL_SCHEDULE selector) {
        for (const auto& timer : entry.timers) {
            if (!timer->dead && timer->selector != nullptr && timer->selector == selector) {
                return timer.get();
            }
        }
        return nullptr;
    }

    static Timer* findTimer(const Entry& entry, const std::string& key) {
        for (const auto& timer : entry.timers) {
            if (!timer->dead && timer->selector == nullptr && timer->key == key) {
                return timer.get();
            }
        }
        return nullptr;
    }

    // The record of a target, made when missing. An emptied record takes the
    // new `paused`, as a new one would.
    Entry* obtain(const void* target, bool paused) {
        Entry* entry = find(target);
        if (entry == nullptr) {
            auto made = std::make_unique<Entry>();
            made->target = target;
            entry = made.get();
            entries.push_back(std::move(made));
            byTarget.emplace(target, entry);
        }
        if (entry->empty()) {
            entry->paused = paused;
        }
        return entry;
    }

    // --- timers ---------------------------------------------------------

    void addOrRenew(Entry* entry, Timer* existing, std::unique_ptr<Timer> fresh, double interval,
                    unsigned int repeat, double delay) {
        if (existing != nullptr) {
            existing->interval = interval;
            existing->repeat = repeat;
            existing->delay = delay;
            double due = existing->calls == 0 && delay > 0.0 ? delay : interval;
            existing->elapsed = std::min(existing->elapsed, due);
            return;
        }
        fresh->interval = interval;
        fresh->repeat = repeat;
        fresh->delay = delay;
        fresh->bornFrame = updating ? frame : 0;
        entry->timers.push_back(std::move(fresh));
        ++entry->liveTimers;
    }

    void killTimer(Entry* entry, Timer* timer) {
        timer->dead = true;
        --entry->liveTimers;
        if (updating) {
            markDirty(entry);
            return;
        }
        auto& timers = entry->timers;
        timers.erase(
            std::find_if(timers.begin(), timers.end(), [timer](const auto& t) { return t.get() == timer; }));
        dropIfEmpty(entry);
    }

    void markDirty(Entry* entry) {
        if (!entry->dirty) {
            entry->dirty = true;
            dirtyEntries.push_back(entry);
        }
    }

    // Outside a frame only: forgets a record that holds nothing.
    void dropIfEmpty(Entry* entry) {
        if (!entry->empty() || entry->removed) {
            return;
        }
        byTarget.erase(entry->target);
        entry->timers.clear();
        entry->removed = true;
        ++removedEntries;
        // Compacting on every removal would make tearing down many targets
        // quadratic; once half the list is stale it pays for itself.
        if (removedEntries * 2 > entries.size()) {
            compact();
        }
    }

    // One call of a timer; false when the timer or its target stopped.
    bool call(Entry* entry, Timer* timer, double dt) {
        ++timer->calls;
        if (timer->repeat < REPEAT_FOREVER && timer->calls > timer->repeat) {
            // Gone before its last call runs, so that the call-back can schedule
            // the same key again as a new timer.
            killTimer(entry, timer);
        }
        if (timer->selector != nullptr) {
            (timer->ref->*timer->selector)(static_cast<float>(dt));
        } else {
            timer->callback(static_cast<float>(dt));
        }
        return !timer->dead && !entry->paused;
    }

    void advance(Entry* entry, Timer* timer, double dt) {
        timer->elapsed += dt;
        unsigned int calls = 0;
        for (;;) {
            bool delayed = timer->calls == 0 && timer->delay > 0.0;
            double due = delayed ? timer->delay : timer->interval;
            if (due <= 0.0) {
                // Every frame: one call per frame, after the delay call if
                // that came this frame.
                if (calls > 0) {
                    return;
                }
                timer->elapsed = 0.0;
                call(entry, timer, dt);
                return;
            }
            if (!isDue(timer->elapsed, due)) {
                return;
            }
            if (calls == kMaxCallsPerFrame) {
                timer->elapsed = std::fmod(timer->elapsed, due);
                return;
            }
            timer->elapsed -= due;
            ++calls;
            if (!call(entry, timer, due)) {
                return;
            }
        }
    }

    // --- updates --------------------------------------------------------

    static bool runsBefore(const std::unique_ptr<UpdateSlot>& a, const std::unique_ptr<UpdateSlot>& b) {
        return a->priority != b->priority ? a->priority < b->priority : a->order < b->order;
    }

    void insertSorted(std::unique_ptr<UpdateSlot> slot) {
        auto at = std::upper_bound(updates.begin(), updates.end(), slot, runsBefore);
        updates.insert(at, std::move(slot));
    }

    void killUpdate(Entry* entry) {
        UpdateSlot* slot = entry->update;
        entry->update = nullptr;
        slot->dead = true;
        slot->nextCallback.reset();
        if (!slot->waiting) {
            ++deadUpdates;
        }
        if (!updating) {
            slot->callback = nullptr;
            dropIfEmpty(entry);
        }
    }

    // --- sweeping -------------------------------------------------------

    // After a frame: sweeps what call-backs removed and files what they added.
    void settle() {
        if (renewedUpdates > 0) {
            for (auto& slot : updates) {
                if (slot->nextCallback) {
                    slot->callback = std::move(*slot->nextCallback);
                    slot->nextCallback.reset();
                }
            }
            renewedUpdates = 0;
        }
        std::vector<std::unique_ptr<UpdateSlot>> waiting;
        waiting.swap(waitingUpdates);
        if (deadUpdates > 0) {
            std::erase_if(updates, [](const auto& slot) { return slot->dead; });
            deadUpdates = 0;
        }
        for (auto& slot : waiting) {
            if (!slot->dead) {
                slot->waiting = false;
                insertSorted(std::move(slot));
            }
        }
        // Keep the capacity: sweeping must not allocate again next frame.
        waiting.clear();
        waitingUpdates.swap(waiting);

        for (Entry* entry : dirtyEntries) {
            entry->dirty = false;
            std::erase_if(entry->timers, [](const auto& timer) { return timer->dead; });
            dropIfEmptyDeferred(entry);
        }
        dirtyEntries.clear();
        if (removedEntries > 0) {
            compact();
        }
    }

    void dropIfEmptyDeferred(Entry* entry) {
        if (entry->empty() && !entry->removed) {
            byTarget.erase(entry->target);
            entry->timers.clear();
            entry->removed = true;
            ++removedEntries;
        }
    }

    // Frees removed records. Dead update slots point at their record, so
    // they go first.
    void compact() {
        if (deadUpdates > 0) {
            std::erase_if(updates, [](const auto& slot) { return slot->dead; });
            deadUpdates = 0;
        }
        std::erase_if(entries, [](const auto& entry) { return entry->removed; });
        removedEntries = 0;
    }

    void clearAll() {
        byTarget.clear();
        dirtyEntries.clear();
        updates.clear();
        waitingUpdates.clear();
        entries.clear();
        deadUpdates = 0;
        removedEntries = 0;
    }
};

Scheduler::Scheduler() : impl_(std::make_unique<Impl>()) {}

Scheduler::~Scheduler() = default;

void Scheduler::update(float dt) {
    Impl& impl = *impl_;
    if (impl.updating) {
        log("Scheduler::update: called from inside a scheduled call-back; ignored");
        return;
    }
    if (std::isinf(dt) || std::isnan(dt)) {
        log("Scheduler::update: dt %g is not finite; 0 used instead", static_cast<double>(dt));
        dt = 0.0f;
    }
    double step = static_cast<double>(dt) * static_cast<double>(timeScale_);
    if (!(step > 0.0) || !std::isfinite(step)) {
        step = 0.0;
    }
    if (impl.removedEntries > 0) {
        impl.compact();
    }

    impl.updating = true;
    ++impl.frame;
    const auto frameDt = static_cast<float>(step);

    for (std::size_t i = 0; i < impl.updates.size(); ++i) {
        Impl::UpdateSlot* slot = impl.updates[i].get();
        if (!slot->dead && !slot->owner->paused) {
            slot->callback(frameDt);
        }
    }

    // Indexes, not iterators: call-backs may add records and timers.
    for (std::size_t i = 0; i < impl.entries.size(); ++i) {
        Impl::Entry* entry = impl.entries[i].get();
        if (entry->paused || entry->liveTimers == 0) {
            continue;
        }
        for (std::size_t j = 0; j < entry->timers.size() && !entry->paused; ++j) {
            Impl::Timer* timer = entry->timers[j].get();
            if (!timer->dead && timer->bornFrame != impl.frame) {
                impl.advance(entry, timer, step);
            }
        }
    }

    impl.updating = false;
    impl.settle();
}

// --- updates -----------------------------------------------------------------

void Scheduler::scheduleUpdate(void* target, const std::function<void(float)>& callback, int priority,
                               bool paused) {
    if (target == nullptr || !callback) {
        log("Scheduler::scheduleUpdate: %s; nothing scheduled",
            target == nullptr ? "target is null" : "call-back is empty");
        return;
    }
    Impl& impl = *impl_;
    Impl::Entry* entry = impl.obtain(target, paused);
    Impl::UpdateSlot* slot = entry->update;
    if (slot != nullptr && (slot->waiting || !impl.updating)) {
        // Not running now: change it in place.
        slot->callback = callback;
        if (slot->priority != priority && !slot->waiting) {
            auto it = std::find_if(impl.updates.begin(), impl.updates.end(),
                                   [slot](const auto& s) { return s.get() == slot; });
            std::unique_ptr<Impl::UpdateSlot> owned = std::move(*it);
            impl.updates.erase(it);
            owned->priority = priority;
            impl.insertSorted(std::move(owned));
        } else {
            slot->priority = priority;
        }
        return;
    }
    if (slot != nullptr && slot->priority == priority) {
        // During a frame the old call-back may be the one running.
        slot->nextCallback = callback;
        ++impl.renewedUpdates;
        return;
    }
    auto fresh = std::make_unique<Impl::UpdateSlot>();
    fresh->owner = entry;
    fresh->priority = priority;
    fresh->callback = callback;
    if (slot != nullptr) {
        // A new priority during a frame: refiled after it, keeping its place
        // among equals.
        fresh->order = slot->order;
        impl.killUpdate(entry);
    } else {
        fresh->order = impl.nextOrder++;
    }
    entry->update = fresh.get();
    if (impl.updating) {
        fresh->waiting = true;
        impl.waitingUpdates.push_back(std::move(fresh));
    } else {
        impl.insertSorted(std::move(fresh));
    }
}

void Scheduler::unscheduleUpdate(void* target) {
    Impl::Entry* entry = impl_->find(target);
    if (entry != nullptr && entry->update != nullptr) {
        impl_->killUpdate(entry);
    }
}

// --- timers ------------------------------------------------------------------

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                         bool paused) {
    if (selector == nullptr || target == nullptr) {
        log("Scheduler::schedule: %s is null; nothing scheduled",
            selector == nullptr ? "selector" : "target");
        return;
    }
    double safeInterval = sanitizeDuration(interval, "interval");
    double safeDelay = sanitizeDuration(delay, "delay");
    Impl& impl = *impl_;
    Impl::Entry* entry = impl.obtain(target, paused);
    Impl::Timer* existing = Impl::findTimer(*entry, selector);
    std::unique_ptr<Impl::Timer> fresh;
    if (existing == nullptr) {
        fresh = std::make_unique<Impl::Timer>();
        fresh->selector = selector;
        fresh->ref = target;
    }
    impl.addOrRenew(entry, existing, std::move(fresh), safeInterval, repeat, safeDelay);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused) {
    schedule(selector, target, interval, REPEAT_FOREVER, 0.0f, paused);
}

void Scheduler::schedule(const std::function<void(float)>& callback, void* target, float interval,
                         unsigned int repeat, float delay, bool paused, const std::string& key) {
    if (!callback || target == nullptr || key.empty()) {
        log("Scheduler::schedule: %s; nothing scheduled under key '%s'",
            !callback ? "call-back is empty" : (target == nullptr ? "target is null" : "key is empty"),
            key.c_str());
        return;
    }
    double safeInterval = sanitizeDuration(interval, "interval");
    double safeDelay = sanitizeDuration(delay, "delay");
    Impl& impl = *impl_;
    Impl::Entry* entry = impl.obtain(target, paused);
    Impl::Timer* existing = Impl::findTimer(*entry, key);
    std::unique_ptr<Impl::Timer> fresh;
    if (existing == nullptr) {
        fresh = std::make_unique<Impl::Timer>();
        fresh->key = key;
        fresh->callback = callback;
    }
    impl.addOrRenew(entry, existing, std::move(fresh), safeInterval, repeat, safeDelay);
}

void Scheduler::schedule(const std::function<void(float)>& callback, void* target, float interval,
                         bool paused, const std::string& key) {
    schedule(callback, target, interval, REPEAT_FOREVER, 0.0f, paused, key);
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target) {
    Impl::Entry* entry = impl_->find(target);
    if (entry == nullptr) {
        return;
    }
    if (Impl::Timer* timer = Impl::findTimer(*entry, selector)) {
        impl_->killTimer(entry, timer);
    }
}

void Scheduler::unschedule(const std::string& key, void* target) {
    Impl::Entry* entry = impl_->find(target);
    if (entry == nullptr) {
        return;
    }
    if (Impl::Timer* timer = Impl::findTimer(*entry, key)) {
        impl_->killTimer(entry, timer);
    }
}

void Scheduler::unscheduleAllForTarget(void* target) {
    Impl& impl = *impl_;
    Impl::Entry* entry = impl.find(target);
    if (entry == nullptr) {
        return;
    }
    if (!impl.updating) {
        entry->liveTimers = 0;
        entry->timers.clear();
        // Drops the record, which may free it: nothing of it is used after.
        if (entry->update != nullptr) {
            impl.killUpdate(entry);
        } else {
            impl.dropIfEmpty(entry);
        }
        return;
    }
    if (entry->update != nullptr) {
        impl.killUpdate(entry);
    }
    for (auto& timer : entry->timers) {
        timer->dead = true;
    }
    entry->liveTimers = 0;
    impl.markDirty(entry);
}

void Scheduler::unscheduleAll() {
    Impl& impl = *impl_;
    if (!impl.updating) {
        impl.clearAll();
        return;
    }
    for (auto& entry : impl.entries) {
        if (entry->removed) {
            continue;
        }
        if (entry->update != nullptr) {
            impl.killUpdate(entry.get());
        }
        for (auto& timer : entry->timers) {
            timer->dead = true;
        }
        entry->liveTimers = 0;
        impl.markDirty(entry.get());
    }
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const Ref* target) const {
    const Impl::Entry* entry = impl_->find(target);
    return entry != nullptr && Impl::findTimer(*entry, selector) != nullptr;
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    const Impl::Entry* entry = impl_->find(target);
    return entry != nullptr && Impl::findTimer(*entry, key) != nullptr;
}

// --- pausing -----------------------------------------------------------------

void Scheduler::pauseTarget(void* target) {
    if (Impl::Entry* entry = impl_->findLive(target)) {
        entry->paused = true;
    }
}

void Scheduler::resumeTarget(void* target) {
    if (Impl::Entry* entry = impl_->findLive(target)) {
        entry->paused = false;
    }
}

bool Scheduler::isTargetPaused(const void* target) const {
    const Impl::Entry* entry = impl_->findLive(target);
    return entry != nullptr && entry->paused;
}

}  // namespace engine
