#pragma once
// Runs actions one after the other. Its duration is the sum of its parts'.
//
// Time is exact across the joins: when a part ends in the middle of a frame
// the rest of that frame goes to the next part, and instant parts (call-backs,
// show, hide) run in the frame in which the part before them ends. Each part
// is started (and reads its start values) when its turn comes. The parts'
// durations are read when the sequence is made.

#include "engine/action/ActionInterval.h"

#include <cstddef>
#include <initializer_list>
#include <span>
#include <vector>

namespace engine {

class Sequence : public ActionInterval {
public:
    // Null entries are skipped with a log line; an empty sequence ends on its
    // first step. The parts are retained, not copied: a part must not run
    // anywhere else at the same time (run a clone() there).
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    void detachTarget() override;

    [[nodiscard]] Sequence* clone() const override;
    // The parts' reverses in the opposite order; parts without a reverse are
    // left out with a log line.
    [[nodiscard]] Sequence* reverse() const override;

    [[nodiscard]] std::size_t getActionCount() const { return parts_.size(); }

protected:
    explicit Sequence(std::vector<FiniteTimeAction*> parts);
    ~Sequence() override;

private:
    static Sequence* createFrom(std::span<FiniteTimeAction* const> actions, const char* caller);

    std::vector<FiniteTimeAction*> parts_;
    // Where each part ends, in seconds from the start of the sequence.
    std::vector<double> ends_;
    double total_ = 0.0;
    // The part that runs now, or runs next when it has not been started.
    std::size_t current_ = 0;
    bool currentStarted_ = false;
};

}  // namespace engine
