#pragma once
// Runs actions at the same time, all started together. It ends when its
// longest part ends; a shorter part completes (and is stopped) at its own end.

#include "engine/action/ActionInterval.h"

#include <initializer_list>
#include <span>
#include <vector>

namespace engine {

class Spawn : public ActionInterval {
public:
    // Null entries are skipped with a log line. The parts are retained, not
    // copied: a part must not run anywhere else at the same time.
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    void detachTarget() override;

    [[nodiscard]] Spawn* clone() const override;
    // Every part's reverse, the shorter ones delayed so that all end together
    // (played backwards, what ended early starts late). Parts without a
    // reverse are left out with a log line.
    [[nodiscard]] Spawn* reverse() const override;

protected:
    explicit Spawn(std::vector<FiniteTimeAction*> parts);
    ~Spawn() override;

private:
    static Spawn* createFrom(std::span<FiniteTimeAction* const> actions, const char* caller);

    std::vector<FiniteTimeAction*> parts_;
    std::vector<double> durations_;
    // Flags, not vector<bool>, so that a start resets them without a branch
    // per bit; sized once, when the spawn is made.
    std::vector<unsigned char> finished_;
    double longest_ = 0.0;
};

}  // namespace engine
