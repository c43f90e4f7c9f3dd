#pragma once
// Runs an action again and again until it is removed. Time is carried across
// the runs without drift: the rest of a frame in which one run ends goes to
// the next, so N runs of a MoveBy move the node by exactly N offsets.
//
// Only the manager can step it: it never ends, so as a part of a sequence,
// spawn or repeat it has no duration and does nothing. An inner action of
// zero duration runs once per frame.

#include "engine/action/ActionInterval.h"

namespace engine {

class RepeatForever : public ActionInterval {
public:
    // A null action logs and gives null.
    static RepeatForever* create(ActionInterval* action);

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;
    void detachTarget() override;
    [[nodiscard]] bool isDone() const override;

    [[nodiscard]] RepeatForever* clone() const override;
    // The inner action's reverse, for ever; null (with a log line) when it
    // has none.
    [[nodiscard]] RepeatForever* reverse() const override;

    [[nodiscard]] ActionInterval* getInnerAction() const { return inner_; }

protected:
    explicit RepeatForever(ActionInterval* action);
    ~RepeatForever() override;

private:
    ActionInterval* inner_;
    double innerDuration_;
    // Seconds into the current run; may dip a hair below 0 when a run ended
    // within the rounding allowance, which the next step makes up.
    double runElapsed_ = 0.0;
    bool warnedLoopLimit_ = false;
};

}  // namespace engine
