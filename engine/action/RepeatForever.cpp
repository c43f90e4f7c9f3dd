/*
 * Keeps its own clock in step and uses it to drive an inner action through run after run. Time is
 * added to runElapsed_, whole runs are taken off it, and what is left sets the progress of the
 * current run. startWithTarget must come first, because it resets the clock and starts the inner
 * action that step then updates.
 */
#include "engine/action/RepeatForever.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Runs of a very short action that may fall into one frame before the rest of
// the frame is given up, so that a tiny duration cannot hang the frame.
constexpr unsigned int kMaxRunsPerStep = 100000;

}  // namespace

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (action == nullptr) {
        log("RepeatForever::create: action is null; returning null");
        return nullptr;
    }
    auto* repeat = new RepeatForever(action);
    repeat->autorelease();
    return repeat;
}

// The inner duration is read once, so changing it on the inner action later does not alter the
// length of a run here.
RepeatForever::RepeatForever(ActionInterval* action)
    : ActionInterval(0.0f), inner_(action), innerDuration_(action->getDuration()) {
    inner_->retain();
}

RepeatForever::~RepeatForever() { inner_->release(); }

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    runElapsed_ = 0.0;
    inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    if (target_ == nullptr) {
        return;
    }
    if (dt > 0.0f) {
        runElapsed_ += dt;
    }
    // A call-back inside the inner action may stop or restart this action.
    const auto run = runId();
    // Ends the current run at full progress and begins the next. False means a call-back stopped
    // or restarted this action, and the caller must then leave the clock alone.
    const auto finishRunAndRestart = [&]() {
        inner_->update(1.0f);
        if (runId() != run) {
            return false;
        }
        inner_->stop();
        if (runId() != run) {
            return false;
        }
        inner_->startWithTarget(target_);
        return runId() == run;
    };
    // A run without length takes no time off the clock, so the loop below would not advance and
    // the final division would be by zero.
    if (innerDuration_ <= 0.0) {
        runElapsed_ = 0.0;
        finishRunAndRestart();
        return;
    }
    unsigned int runs = 0;
    // With runs of 1 s and 2.5 s on the clock, two runs are finished and the new one is updated to
    // 0.5.
    while (reached(runElapsed_, innerDuration_, innerDuration_)) {
        runElapsed_ -= innerDuration_;
        if (!finishRunAndRestart()) {
            return;
        }
        if (++runs >= kMaxRunsPerStep) {
            if (!warnedLoopLimit_) {
                warnedLoopLimit_ = true;
                log("RepeatForever: more than %u runs fell into one frame; the rest of the frame is skipped",
                    kMaxRunsPerStep);
            }
            // Drops the whole runs still owed but keeps the position within a run: 7.25 s left
            // with runs of 2 s becomes 1.25 s.
            runElapsed_ = std::fmod(std::max(runElapsed_, 0.0), innerDuration_);
            break;
        }
    }
    inner_->update(std::clamp(static_cast<float>(runElapsed_ / innerDuration_), 0.0f, 1.0f));
}

// No started flag is needed as in Repeat, because step restarts the inner action straight after
// ending a run.
void RepeatForever::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void RepeatForever::detachTarget() {
    inner_->detachTarget();
    ActionInterval::detachTarget();
}

// Elapsed time plays no part here; losing the target is what ends it.
bool RepeatForever::isDone() const { return target_ == nullptr; }

RepeatForever* RepeatForever::clone() const {
    auto* copy = new RepeatForever(inner_->clone());
    copy->autorelease();
    return copy;
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* back = inner_->reverse();
    if (back == nullptr) {
        log("RepeatForever::reverse: the repeated action has no reverse; returning null");
        return nullptr;
    }
    auto* repeat = new RepeatForever(back);
    repeat->autorelease();
    return repeat;
}

}  // namespace engine
