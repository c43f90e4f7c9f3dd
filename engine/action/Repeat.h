#pragma once
// Runs an action a number of times in a row, restarting it (so it reads its
// start values again) for each run. Time is exact across the runs: the rest of
// a frame in which one run ends goes to the next run.

#include "engine/action/ActionInterval.h"

namespace engine {

class Repeat : public ActionInterval {
public:
    // A null action logs and gives null. 0 times logs and gives a repeat that
    // ends at once without running the action.
    static Repeat* create(FiniteTimeAction* action, unsigned int times);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    void detachTarget() override;

    [[nodiscard]] Repeat* clone() const override;
    // The inner action's reverse, as many times; null (with a log line) when
    // it has none.
    [[nodiscard]] Repeat* reverse() const override;

    [[nodiscard]] FiniteTimeAction* getInnerAction() const { return inner_; }
    [[nodiscard]] unsigned int getTimes() const { return times_; }

protected:
    Repeat(FiniteTimeAction* action, unsigned int times);
    ~Repeat() override;

private:
    FiniteTimeAction* inner_;
    unsigned int times_;
    unsigned int completed_ = 0;
    bool innerStarted_ = false;
    bool warnedLoopLimit_ = false;
};

}  // namespace engine
