#pragma once
// Runs the actions of every target, each frame after the scheduler.
//
// The manager retains each action it runs and releases it when the action is
// done or removed; it does not retain targets: a node drops its actions when
// it is cleaned up or destroyed. A call-back action may remove or destroy its
// own target or another one while the manager steps: the manager stops
// stepping actions of a target that went away.

#include "engine/base/Ref.h"

#include <cstddef>
#include <memory>

namespace engine {

class Action;
class Node;

class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    // Starts `action` on `target` (calls startWithTarget); `paused` holds it
    // until the target is resumed. Adding an action that already runs is a
    // no-op with a log line.
    void addAction(Action* action, Node* target, bool paused);

    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    // Safe for an action that already ended or was never added.
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);

    [[nodiscard]] Action* getActionByTag(int tag, const Node* target) const;
    [[nodiscard]] std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    [[nodiscard]] bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
