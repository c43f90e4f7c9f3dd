#include "engine/platform/EngineThread.h"

#include "engine/base/Log.h"

#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace engine {

namespace {

struct State {
    std::mutex mutex;
    std::thread::id engine;
    bool bound = false;
    std::deque<EngineThread::Task> pending;
    std::size_t dropped = 0;
    // Dropped since the engine's thread last said so; logged there, as the
    // log belongs to that thread too.
    std::size_t droppedUntold = 0;
};

State& state() {
    // Never destroyed: a host thread may still post while the process exits.
    static auto* shared = new State();
    return *shared;
}

}  // namespace

void EngineThread::bindToCurrentThread() {
    std::deque<Task> dropped;
    {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.engine = std::this_thread::get_id();
        s.bound = true;
        dropped.swap(s.pending);
        s.dropped = 0;
        s.droppedUntold = 0;
    }
    // Destroyed outside the lock: a task's captures may post again as they go.
}

bool EngineThread::isCurrent() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.bound && s.engine == std::this_thread::get_id();
}

bool EngineThread::isBound() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.bound;
}

bool EngineThread::post(Task task) {
    if (!task) {
        return true;
    }
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.pending.size() >= MAX_PENDING) {
        ++s.dropped;
        ++s.droppedUntold;
        return false;
    }
    s.pending.push_back(std::move(task));
    return true;
}

std::size_t EngineThread::runPending() {
    std::deque<Task> batch;
    std::size_t droppedUntold = 0;
    {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.bound || s.engine != std::this_thread::get_id()) {
            return 0;
        }
        batch.swap(s.pending);
        droppedUntold = std::exchange(s.droppedUntold, 0);
    }
    if (droppedUntold > 0) {
        log("EngineThread::runPending: %zu call(s) from other threads were dropped, as %zu were waiting "
            "already; they arrive only while frames run",
            droppedUntold, MAX_PENDING);
    }
    // Run without the lock, so a task may post (for the next frame) and other
    // threads are never held up by the engine's work.
    for (Task& task : batch) {
        task();
    }
    return batch.size();
}

std::size_t EngineThread::pendingCount() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.pending.size();
}

std::size_t EngineThread::droppedCount() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.dropped;
}

}  // namespace engine
