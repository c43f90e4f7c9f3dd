#include "engine/action/ActionManager.h"

#include "engine/action/Action.h"
#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

namespace {

// One target's actions in the order they were added. While the manager
// steps, a removed action leaves a null slot (so that indices held by the
// loop stay valid) and the slots are compacted after the frame.
struct TargetEntry {
    const Node* target = nullptr;
    std::vector<Action*> actions;
    bool paused = false;
    // Dropped from the lookup table; freed after the current frame. The
    // stepping loop checks it after every step, since a call-back may destroy
    // the target.
    bool dead = false;
    bool hasHoles = false;
};

}  // namespace

struct ActionManager::Impl {
    // Stepping order: the order in which targets got their entry. A vector,
    // not the hash table, so that every run steps targets in the same order.
    std::vector<std::unique_ptr<TargetEntry>> entries;
    std::unordered_map<const Node*, TargetEntry*> byTarget;
    // References dropped while stepping, released once the frame's stepping is
    // over: an action removed by its own call-back is still on the stack.
    std::vector<Action*> pendingReleases;
    std::vector<Action*> releasing;
    std::vector<TargetEntry*> entriesWithHoles;
    bool updating = false;
    // Set while a loop of the manager's own walks entries or slots: releases
    // wait until it is over, because a released action's clean-up may come
    // back to the manager (destroy a node, pause one) and move what the loop
    // walks.
    int releaseHolds = 0;
    bool releasingNow = false;
    bool hasDeadEntries = false;

    TargetEntry* find(const Node* target) const {
        auto it = byTarget.find(target);
        return it == byTarget.end() ? nullptr : it->second;
    }

    TargetEntry* findOrCreate(const Node* target) {
        if (TargetEntry* entry = find(target)) {
            return entry;
        }
        auto entry = std::make_unique<TargetEntry>();
        entry->target = target;
        TargetEntry* raw = entry.get();
        entries.push_back(std::move(entry));
        byTarget.emplace(target, raw);
        return raw;
    }

    void dropReference(Action* action) {
        if (updating || releaseHolds > 0) {
            pendingReleases.push_back(action);
        } else {
            action->release();
        }
    }

    // Takes the entry out of the table; it is freed by `compact`.
    void kill(TargetEntry* entry) {
        byTarget.erase(entry->target);
        entry->dead = true;
        hasDeadEntries = true;
    }

    void removeAt(TargetEntry* entry, std::size_t index) {
        Action* action = entry->actions[index];
        action->detachTarget();
        if (updating) {
            entry->actions[index] = nullptr;
            if (!entry->hasHoles) {
                entry->hasHoles = true;
                entriesWithHoles.push_back(entry);
            }
        } else {
            entry->actions.erase(entry->actions.begin() + static_cast<std::ptrdiff_t>(index));
            if (entry->actions.empty() && !entry->paused) {
                kill(entry);
            }
        }
        dropReference(action);
    }

    void removeAllFrom(TargetEntry* entry) {
        // Moved out first: releasing an action may run code that comes back
        // to the manager.
        std::vector<Action*> actions = std::move(entry->actions);
        entry->actions.clear();
        kill(entry);
        for (Action* action : actions) {
            if (action != nullptr) {
                action->detachTarget();
            }
        }
        for (Action* action : actions) {
            if (action != nullptr) {
                dropReference(action);
            }
        }
    }

    void compact() {
        for (TargetEntry* entry : entriesWithHoles) {
            entry->hasHoles = false;
            if (entry->dead) {
                continue;
            }
            auto& actions = entry->actions;
            actions.erase(std::remove(actions.begin(), actions.end(), nullptr), actions.end());
            if (actions.empty() && !entry->paused) {
                kill(entry);
            }
        }
        entriesWithHoles.clear();
        if (hasDeadEntries) {
            hasDeadEntries = false;
            entries.erase(
                std::remove_if(entries.begin(), entries.end(),
                               [](const std::unique_ptr<TargetEntry>& entry) { return entry->dead; }),
                entries.end());
        }
    }

    void releasePending() {
        // Releasing may destroy objects whose clean-up comes back here; the
        // outermost call releases whatever those add.
        if (releasingNow) {
            return;
        }
        releasingNow = true;
        while (!pendingReleases.empty()) {
            releasing.swap(pendingReleases);
            for (Action* action : releasing) {
                action->release();
            }
            releasing.clear();
        }
        releasingNow = false;
    }
};

ActionManager::ActionManager() : impl_(std::make_unique<Impl>()) {}

ActionManager::~ActionManager() { removeAllActions(); }

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (action == nullptr) {
        log("ActionManager::addAction: action is null; nothing added");
        return;
    }
    if (target == nullptr) {
        log("ActionManager::addAction: target is null; the action is not run");
        return;
    }
    if (const TargetEntry* running = impl_->find(action->getOriginalTarget())) {
        if (std::find(running->actions.begin(), running->actions.end(), action) != running->actions.end()) {
            log("ActionManager::addAction: the action already runs; ignored (run a clone() to run it twice)");
            return;
        }
    }
    TargetEntry* entry = impl_->findOrCreate(target);
    // A paused start holds the whole target; an unpaused one does not undo an
    // explicit pause of the target.
    if (paused) {
        entry->paused = true;
    }
    action->retain();
    entry->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAllActions() {
    Impl& impl = *impl_;
    ++impl.releaseHolds;
    for (std::size_t i = 0; i < impl.entries.size(); ++i) {
        if (!impl.entries[i]->dead) {
            impl.removeAllFrom(impl.entries[i].get());
        }
    }
    --impl.releaseHolds;
    if (!impl.updating) {
        impl.compact();
        impl.releasePending();
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (TargetEntry* entry = impl_->find(target)) {
        impl_->removeAllFrom(entry);
    }
}

void ActionManager::removeAction(Action* action) {
    if (action == nullptr) {
        return;
    }
    // The original target is only a key here: an action that ended may name
    // a node that is gone.
    TargetEntry* entry = impl_->find(action->getOriginalTarget());
    if (entry == nullptr) {
        return;
    }
    auto it = std::find(entry->actions.begin(), entry->actions.end(), action);
    if (it != entry->actions.end()) {
        impl_->removeAt(entry, static_cast<std::size_t>(it - entry->actions.begin()));
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (tag == Action::INVALID_TAG) {
        log("ActionManager::removeActionByTag: tag %d is the no-tag value; nothing removed", tag);
        return;
    }
    TargetEntry* entry = impl_->find(target);
    if (entry == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < entry->actions.size(); ++i) {
        const Action* action = entry->actions[i];
        if (action != nullptr && action->getTag() == tag) {
            impl_->removeAt(entry, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    if (tag == Action::INVALID_TAG) {
        log("ActionManager::removeAllActionsByTag: tag %d is the no-tag value; nothing removed", tag);
        return;
    }
    TargetEntry* entry = impl_->find(target);
    if (entry == nullptr) {
        return;
    }
    Impl& impl = *impl_;
    ++impl.releaseHolds;
    // Backwards, since outside a frame a removal erases its slot, and the
    // entry dies with its last action.
    for (std::size_t i = entry->actions.size(); i-- > 0 && !entry->dead;) {
        const Action* action = entry->actions[i];
        if (action != nullptr && action->getTag() == tag) {
            impl.removeAt(entry, i);
        }
    }
    --impl.releaseHolds;
    if (!impl.updating) {
        impl.releasePending();
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (tag == Action::INVALID_TAG) {
        log("ActionManager::getActionByTag: tag %d is the no-tag value; returning null", tag);
        return nullptr;
    }
    const TargetEntry* entry = impl_->find(target);
    if (entry == nullptr) {
        return nullptr;
    }
    for (Action* action : entry->actions) {
        if (action != nullptr && action->getTag() == tag) {
            return action;
        }
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const TargetEntry* entry = impl_->find(target);
    if (entry == nullptr) {
        return 0;
    }
    return static_cast<std::size_t>(std::count_if(entry->actions.begin(), entry->actions.end(),
                                                  [](const Action* a) { return a != nullptr; }));
}

void ActionManager::pauseTarget(Node* target) {
    if (target == nullptr) {
        return;
    }
    // Remembered even for a target without actions, so that an action run on
    // a paused node waits too.
    impl_->findOrCreate(target)->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    TargetEntry* entry = impl_->find(target);
    if (entry == nullptr) {
        return;
    }
    entry->paused = false;
    if (entry->actions.empty()) {
        impl_->kill(entry);
    }
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const TargetEntry* entry = impl_->find(target);
    return entry != nullptr && entry->paused;
}

void ActionManager::update(float dt) {
    if (impl_->updating) {
        log("ActionManager::update: called from inside an action's step; ignored");
        return;
    }
    if (!(dt >= 0.0f) || std::isinf(dt)) {
        log("ActionManager::update: dt %g is not a time step; 0 used", static_cast<double>(dt));
        dt = 0.0f;
    }
    Impl& impl = *impl_;
    impl.updating = true;
    // Targets and actions added during this frame start stepping next frame.
    const std::size_t targetCount = impl.entries.size();
    for (std::size_t i = 0; i < targetCount; ++i) {
        TargetEntry* entry = impl.entries[i].get();
        if (entry->dead || entry->paused) {
            continue;
        }
        const std::size_t actionCount = entry->actions.size();
        for (std::size_t j = 0; j < actionCount; ++j) {
            Action* action = entry->actions[j];
            if (action == nullptr) {
                continue;
            }
            action->step(dt);
            // The step may have run a call-back that destroyed, cleaned up or
            // paused the target: then none of its other actions may step.
            if (entry->dead) {
                break;
            }
            if (entry->actions[j] == action && action->isDone()) {
                action->stop();
                if (entry->actions[j] == action) {
                    impl.removeAt(entry, j);
                }
            }
            if (entry->dead || entry->paused) {
                break;
            }
        }
    }
    impl.updating = false;
    impl.compact();
    impl.releasePending();
}

}  // namespace engine
