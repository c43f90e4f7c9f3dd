/*
 * Drives several parts from one clock. The constructor records each part's duration and the
 * longest of them, which becomes the spawn's own; update() turns t into seconds on that scale and
 * gives each part its own fraction. finished_ keeps a part that has reached its end from being
 * updated or stopped again until the next start. Parts may call back into the spawn, so the loops
 * in startWithTarget() and update() leave as soon as runId() changes.
 */
#include "engine/action/Spawn.h"

#include "engine/action/ActionParts.h"
#include "engine/action/DelayTime.h"
#include "engine/action/Sequence.h"
#include "engine/base/Log.h"

#include <algorithm>
#include <utility>

namespace engine {

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return createFrom(actions, "Spawn::create");
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return createFrom(actions, "Spawn::create");
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    FiniteTimeAction* const pair[] = {first, second};
    return createFrom(pair, "Spawn::createWithTwoActions");
}

Spawn* Spawn::createFrom(std::span<FiniteTimeAction* const> actions, const char* caller) {
    auto* spawn = new Spawn(actionParts(actions, caller, "the spawn ends on its first step"));
    spawn->autorelease();
    return spawn;
}

// finished_ is sized from the member parts_, not from the emptied parameter, which works because
// the header declares parts_ before finished_. Keep that order. Each part is retained here and
// released in the destructor.
Spawn::Spawn(std::vector<FiniteTimeAction*> parts)
    : ActionInterval(0.0f), parts_(std::move(parts)), finished_(parts_.size(), 0) {
    durations_.reserve(parts_.size());
    for (FiniteTimeAction* part : parts_) {
        part->retain();
        durations_.push_back(part->getDuration());
        longest_ = std::max(longest_, durations_.back());
    }
    setDuration(static_cast<float>(longest_));
}

Spawn::~Spawn() {
    for (FiniteTimeAction* part : parts_) {
        part->release();
    }
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Cleared before any part starts, so that flags left from an earlier run do not make update()
    // skip parts.
    std::fill(finished_.begin(), finished_.end(), 0);
    const auto run = runId();
    for (FiniteTimeAction* part : parts_) {
        part->startWithTarget(target);
        if (runId() != run) {
            return;
        }
    }
}

void Spawn::update(float t) {
    if (target_ == nullptr) {
        return;
    }
    // For parts of 1 and 4 seconds, t = 0.5 is 2 seconds: the first part finishes and the second
    // gets 2 / 4 = 0.5. At t = 1 every unfinished part is completed, whatever rounding did to its
    // time.
    const double time = t >= 1.0f ? longest_ : static_cast<double>(t) * longest_;
    // A part's call-back may stop or restart this spawn: then stop here.
    const auto run = runId();
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        if (finished_[i] != 0) {
            continue;
        }
        FiniteTimeAction* part = parts_[i];
        const double duration = durations_[i];
        if (t >= 1.0f || reached(time, duration, longest_)) {
            finished_[i] = 1;
            part->update(1.0f);
            if (runId() != run) {
                return;
            }
            part->stop();
        } else {
            part->update(std::clamp(static_cast<float>(time / duration), 0.0f, 1.0f));
        }
        if (runId() != run) {
            return;
        }
    }
}

void Spawn::stop() {
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        if (finished_[i] == 0) {
            // Marked before the call, so that a nested stop() passes over this part.
            finished_[i] = 1;
            parts_[i]->stop();
        }
    }
    ActionInterval::stop();
}

void Spawn::detachTarget() {
    // Detaches every part, finished or not.
    for (FiniteTimeAction* part : parts_) {
        part->detachTarget();
    }
    ActionInterval::detachTarget();
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(parts_.size());
    for (const FiniteTimeAction* part : parts_) {
        copies.push_back(part->clone());
    }
    // The constructor is used directly: parts_ holds no null entries, so the copies need none of
    // the checks that createFrom() makes.
    auto* copy = new Spawn(std::move(copies));
    copy->autorelease();
    return copy;
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(parts_.size());
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        FiniteTimeAction* back = parts_[i]->reverse();
        if (back == nullptr) {
            log("Spawn::reverse: part %zu has no reverse; it is left out", i);
            continue;
        }
        // The delay is measured against this spawn's length. With parts of 1 and 4 seconds, the
        // reverse of the first waits 3 seconds and runs from 3 to 4. It waits as long even when
        // the 4 second part has no reverse and is left out.
        const double lead = longest_ - durations_[i];
        if (lead > 0.0) {
            back = Sequence::createWithTwoActions(DelayTime::create(static_cast<float>(lead)), back);
        }
        reversed.push_back(back);
    }
    // Like the sequence's, this reverse may be empty but is not null.
    auto* spawn = new Spawn(std::move(reversed));
    spawn->autorelease();
    return spawn;
}

}  // namespace engine
