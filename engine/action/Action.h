#pragma once
// The base of every change that the action manager runs on a node over time:
// one target at a time, stepped once per frame, found again by its tag.
//
// An action does not retain its target. The manager drops an action when its
// target is cleaned up or destroyed and calls `detachTarget()`, after which the
// action never touches that node again. Actions are single-threaded, like the
// rest of the engine.

#include "engine/base/Ref.h"

#include <cstdint>

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // Binds the action to `target` and resets its progress, so an action that
    // ended can be run again.
    virtual void startWithTarget(Node* target);
    // Ends the action: the manager calls it once the action is done, and
    // composites call it on each part that completes. Actions that leave
    // something to restore (a blink's visibility) do it here. The target is
    // not touched afterwards.
    virtual void stop();
    // Forgets the target without touching it: the manager calls this when it
    // drops the action before its end, since the target may be going away.
    // Composites pass it on to their parts.
    virtual void detachTarget();

    // One frame of `dt` seconds.
    virtual void step(float dt) = 0;
    // Applies progress `t`, from 0 (start) to 1 (end).
    virtual void update(float t);
    [[nodiscard]] virtual bool isDone() const;

    // A copy with the same parameters that runs independently of this one;
    // autoreleased. The tag is not copied.
    [[nodiscard]] virtual Action* clone() const = 0;
    // The action that undoes this one, autoreleased; null (with a log line)
    // where there is none.
    [[nodiscard]] virtual Action* reverse() const = 0;

    // The node being changed; null before the start and after the end.
    [[nodiscard]] Node* getTarget() const { return target_; }
    // The node the action was last started on; kept after `stop()` so that the
    // manager can still find an action that was stopped by hand. Null once the
    // action was detached. Never to be dereferenced after the end.
    [[nodiscard]] Node* getOriginalTarget() const { return originalTarget_; }

    void setTag(int tag) { tag_ = tag; }
    [[nodiscard]] int getTag() const { return tag_; }

protected:
    Action() = default;

    // Changes whenever the action is started, stopped or detached. A composite
    // that hands control to a part (which may run a call-back) compares it
    // afterwards: a changed id means that the composite was restarted or
    // dropped meanwhile and must not go on with its old state.
    [[nodiscard]] std::uint32_t runId() const { return runId_; }

    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;

private:
    int tag_ = INVALID_TAG;
    std::uint32_t runId_ = 0;
};

}  // namespace engine
