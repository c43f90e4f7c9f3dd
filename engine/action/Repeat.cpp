/*
 * Maps one overall progress value onto a row of runs of an inner action. startWithTarget starts
 * the first run, update finishes the runs that the progress has passed and starts the next, and
 * stop ends a run still under way. completed_ counts the finished runs, while innerStarted_ marks
 * a run that was started and not yet stopped, so that stop does not end a finished run twice.
 */
#include "engine/action/Repeat.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cfloat>

namespace engine {

namespace {

// Runs of an instant (or very short) action that may fall into one frame
// before the rest is given up: a repeat count read from bad data must not
// hang the frame.
constexpr unsigned int kMaxRunsPerUpdate = 100000;

}  // namespace

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    if (action == nullptr) {
        log("Repeat::create: action is null; returning null");
        return nullptr;
    }
    if (times == 0) {
        log("Repeat::create: 0 times; the repeat ends at once without running its action");
    }
    auto* repeat = new Repeat(action, times);
    repeat->autorelease();
    return repeat;
}

// The action must not be null, as its duration is read here. The product is taken in double and
// capped at FLT_MAX, so a huge count cannot turn the float into infinity.
Repeat::Repeat(FiniteTimeAction* action, unsigned int times)
    : ActionInterval(static_cast<float>(
          std::min(static_cast<double>(action->getDuration()) * times, static_cast<double>(FLT_MAX)))),
      inner_(action),
      times_(times) {
    inner_->retain();
}

Repeat::~Repeat() { inner_->release(); }

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    innerStarted_ = false;
    if (times_ > 0) {
        innerStarted_ = true;
        inner_->startWithTarget(target);
    }
}

void Repeat::update(float t) {
    if (target_ == nullptr || times_ == 0) {
        return;
    }
    // Progress counted in runs: with 4 times, t = 0.625 gives 2.5, so two runs are finished and
    // the third is updated to 0.5.
    const double loops = t >= 1.0f ? static_cast<double>(times_) : static_cast<double>(t) * times_;
    // A call-back inside the inner action may stop or restart this repeat.
    const auto run = runId();
    unsigned int runs = 0;
    while (completed_ < times_ && (t >= 1.0f || reached(loops, completed_ + 1.0, times_))) {
        if (!innerStarted_) {
            innerStarted_ = true;
            inner_->startWithTarget(target_);
            if (runId() != run) {
                return;
            }
        }
        inner_->update(1.0f);
        // After a restart, completed_ and innerStarted_ already belong to the new run, so the old
        // loop must leave without changing them.
        if (runId() != run) {
            return;
        }
        // Cleared before the call, so a stop of this repeat from inside it does not stop the inner
        // action again.
        innerStarted_ = false;
        inner_->stop();
        if (runId() != run) {
            return;
        }
        ++completed_;
        if (++runs >= kMaxRunsPerUpdate && completed_ < times_) {
            if (!warnedLoopLimit_) {
                warnedLoopLimit_ = true;
                log("Repeat: more than %u runs fell into one frame; the remaining %u are skipped",
                    kMaxRunsPerUpdate, times_ - completed_);
            }
            // Counting the skipped runs as done makes later updates do nothing until the next
            // start.
            completed_ = times_;
            return;
        }
        if (completed_ < times_) {
            innerStarted_ = true;
            inner_->startWithTarget(target_);
            if (runId() != run) {
                return;
            }
        }
    }
    if (completed_ < times_) {
        inner_->update(std::clamp(static_cast<float>(loops - completed_), 0.0f, 1.0f));
    }
}

void Repeat::stop() {
    if (innerStarted_) {
        innerStarted_ = false;
        inner_->stop();
    }
    ActionInterval::stop();
}

void Repeat::detachTarget() {
    inner_->detachTarget();
    innerStarted_ = false;
    ActionInterval::detachTarget();
}

Repeat* Repeat::clone() const {
    // The inner action holds the state of its run, so the copy gets its own clone instead of
    // sharing it.
    auto* copy = new Repeat(inner_->clone(), times_);
    copy->autorelease();
    return copy;
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* back = inner_->reverse();
    if (back == nullptr) {
        log("Repeat::reverse: the repeated action has no reverse; returning null");
        return nullptr;
    }
    auto* repeat = new Repeat(back, times_);
    repeat->autorelease();
    return repeat;
}

}  // namespace engine
