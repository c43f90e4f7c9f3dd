/*
 * Plays parts one after another on a single time line. The constructor adds up the parts'
 * durations into end times, update() turns the fraction t into seconds and moves current_ past
 * each part whose end is reached, and the part after it gets the time left over. startWithTarget()
 * puts current_ back to the first part. Since a part can call back into this object, update()
 * compares runId() after each call into a part and gives up when it has changed.
 */
#include "engine/action/Sequence.h"

#include "engine/action/ActionParts.h"
#include "engine/base/Log.h"

#include <algorithm>
#include <utility>

namespace engine {

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return createFrom(actions, "Sequence::create");
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createFrom(actions, "Sequence::create");
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    FiniteTimeAction* const pair[] = {first, second};
    return createFrom(pair, "Sequence::createWithTwoActions");
}

Sequence* Sequence::createFrom(std::span<FiniteTimeAction* const> actions, const char* caller) {
    auto* sequence = new Sequence(actionParts(actions, caller, "the sequence ends on its first step"));
    sequence->autorelease();
    return sequence;
}

// Takes a reference to each part, which the destructor gives back, so entries must not be null.
// Durations of 1, 0 and 2 seconds give ends_ of 1, 1 and 3 and a total_ of 3.
Sequence::Sequence(std::vector<FiniteTimeAction*> parts) : ActionInterval(0.0f), parts_(std::move(parts)) {
    ends_.reserve(parts_.size());
    for (FiniteTimeAction* part : parts_) {
        part->retain();
        total_ += part->getDuration();
        ends_.push_back(total_);
    }
    setDuration(static_cast<float>(total_));
}

Sequence::~Sequence() {
    for (FiniteTimeAction* part : parts_) {
        part->release();
    }
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::update(float t) {
    if (target_ == nullptr) {
        return;
    }
    // The last step takes total_ itself, so rounding in the product cannot leave it short of the
    // end.
    const double time = t >= 1.0f ? total_ : static_cast<double>(t) * total_;
    // Each call into a part may run a call-back that stops or restarts this
    // sequence; then its state is no longer ours to go on with.
    const auto run = runId();
    while (current_ < parts_.size()) {
        FiniteTimeAction* part = parts_[current_];
        if (!currentStarted_) {
            // Set before the call, so that a stop() made from inside the part's start finds the
            // part started and stops it too.
            currentStarted_ = true;
            part->startWithTarget(target_);
            if (runId() != run) {
                return;
            }
        }
        const double begin = current_ == 0 ? 0.0 : ends_[current_ - 1];
        const double end = ends_[current_];
        // With ends_ of 1, 1 and 3, t = 0.5 is 1.5 seconds: the first two parts finish in this
        // call and the third gets (1.5 - 1) / 2 = 0.25. At t = 1 every part still left is started,
        // finished and stopped in turn.
        if (t >= 1.0f || reached(time, end, total_)) {
            part->update(1.0f);
            if (runId() != run) {
                return;
            }
            part->stop();
            if (runId() != run) {
                return;
            }
            ++current_;
            currentStarted_ = false;
            continue;
        }
        const double span = end - begin;
        // A part without length goes straight to its end instead of dividing by zero.
        part->update(span > 0.0 ? std::clamp(static_cast<float>((time - begin) / span), 0.0f, 1.0f) : 1.0f);
        return;
    }
}

void Sequence::stop() {
    // Only the current part can need stopping: update() has stopped those before it, and those
    // after it have not started. The flag is cleared first so that a nested stop() does not stop
    // the part twice.
    if (current_ < parts_.size() && currentStarted_) {
        currentStarted_ = false;
        parts_[current_]->stop();
    }
    ActionInterval::stop();
}

void Sequence::detachTarget() {
    for (FiniteTimeAction* part : parts_) {
        part->detachTarget();
    }
    currentStarted_ = false;
    ActionInterval::detachTarget();
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(parts_.size());
    for (const FiniteTimeAction* part : parts_) {
        copies.push_back(part->clone());
    }
    auto* copy = new Sequence(std::move(copies));
    copy->autorelease();
    return copy;
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(parts_.size());
    // The test comes before the decrement, so the unsigned index runs from the last part down to 0
    // and an empty list is skipped.
    for (std::size_t i = parts_.size(); i-- > 0;) {
        FiniteTimeAction* back = parts_[i]->reverse();
        if (back == nullptr) {
            log("Sequence::reverse: part %zu has no reverse; it is left out", i);
            continue;
        }
        reversed.push_back(back);
    }
    // When no part has a reverse this is an empty sequence, not null.
    auto* sequence = new Sequence(std::move(reversed));
    sequence->autorelease();
    return sequence;
}

}  // namespace engine
