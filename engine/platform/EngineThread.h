#pragma once
// The engine's thread, and the work that other threads hand to it. Scenes,
// listeners, timers and sounds belong to one thread and take no locks; a
// host that calls in from a thread of its own (speech, headset and focus
// call-backs on a device) must not touch them there. Such a call is posted
// here instead and runs on the engine's thread at the start of its next
// frame, in the order it was posted.
//
// The engine's thread is the one that builds the director, which the host
// does when it launches the app; building a new director (a relaunch) makes
// its thread the engine's and drops what was still waiting, as a new process
// would. Only `post`, `isCurrent` and `isBound` may be called from any thread.
// Not for: work between frames of the engine's own (schedule it), or replies
// (a posted task returns nothing to its poster).

#include <cstddef>
#include <functional>

namespace engine {

class EngineThread {
public:
    using Task = std::function<void()>;

    // More than this waiting means frames have stopped for good while a host
    // keeps calling; later tasks are dropped rather than kept without bound.
    static constexpr std::size_t MAX_PENDING = 4096;

    // The calling thread becomes the engine's; tasks still waiting are dropped.
    static void bindToCurrentThread();
    // True on the engine's thread; false elsewhere and before any is bound.
    [[nodiscard]] static bool isCurrent();
    [[nodiscard]] static bool isBound();

    // From any thread. The task must own what it needs (copies of texts that
    // are valid only during its poster's call). False when the task was
    // dropped because MAX_PENDING tasks are waiting.
    static bool post(Task task);
    // On the engine's thread: runs the tasks posted before this call, oldest
    // first; tasks they post wait for the next run. Answers how many ran, 0
    // when called on another thread (which runs nothing).
    static std::size_t runPending();
    // Tasks waiting, and tasks dropped since the last bind.
    [[nodiscard]] static std::size_t pendingCount();
    [[nodiscard]] static std::size_t droppedCount();
};

}  // namespace engine
