#include "engine/event/EventDispatcher.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/event/EventAcceleration.h"
#include "engine/event/EventCustom.h"
#include "engine/event/EventKeyboard.h"
#include "engine/event/EventListenerAcceleration.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/event/EventListenerKeyboard.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/event/EventTouch.h"
#include "engine/event/Touch.h"

namespace engine {

namespace {
// Process-wide, so it outlives the director's dispatcher across a reset.
EventDispatcher::CustomEventObserver& customEventObserver() {
    static EventDispatcher::CustomEventObserver observer;
    return observer;
}

// Touch, keyboard and acceleration listeners share one ordering rule and each
// has its own cached order; custom listeners are kept per name instead.
enum OrderedKind : std::size_t { KIND_TOUCH, KIND_KEYBOARD, KIND_ACCELERATION, KIND_COUNT };

// CUSTOM yields KIND_COUNT, one past the last valid index of the per-kind arrays, so callers must
// deal with custom listeners before using the result as an index.
std::size_t orderedKindOf(EventListener::Type type) {
    switch (type) {
        case EventListener::Type::TOUCH_ONE_BY_ONE:
            return KIND_TOUCH;
        case EventListener::Type::KEYBOARD:
            return KIND_KEYBOARD;
        case EventListener::Type::ACCELERATION:
            return KIND_ACCELERATION;
        case EventListener::Type::CUSTOM:
            break;
    }
    return KIND_COUNT;
}

template <class T>
void eraseOne(std::vector<T*>& items, const T* item) {
    // Removes the first match and keeps the others in order, which matters because order of
    // addition decides ties. A missing item is no error: a touch listener, for instance, is looked
    // for in every active touch, claimed or not.
    auto it = std::find(items.begin(), items.end(), item);
    if (it != items.end()) {
        items.erase(it);
    }
}

}  // namespace

namespace {

// A registered listener with what ordering needs of it, so that a rebuild
// reads one flat list instead of visiting every listener object.
struct Registration {
    EventListener* listener = nullptr;
    const Node* node = nullptr;
    int fixedPriority = 0;
};

// One bound node of a rebuild of the scene-graph order: its listeners, chained
// through OrderScratch::next in order of addition.
struct BoundNode {
    const Node* node = nullptr;
    int first = -1;
    int last = -1;
    bool reached = false;
};

// What one rebuild of the scene-graph order works in, kept between rebuilds
// so that a rebuild allocates nothing once the scene has settled.
struct OrderScratch {
    std::vector<Registration> before;
    std::vector<Registration> after;
    std::vector<BoundNode> bound;
    std::vector<int> next;
    std::vector<std::uint32_t> drawn;
};

// Rebuilds of every dispatcher draw their pass numbers from one counter, so a
// node carried over from an earlier director never shows a current mark.
std::uint64_t nextOrderPass() {
    static std::uint64_t pass = 0;
    return ++pass;
}

}  // namespace

struct EventDispatcher::Impl {
    // A touch that someone claimed: the touch object the dispatcher keeps up to
    // date, and its claimers in the order they claimed it.
    struct ActiveTouch {
        // One reference on the touch belongs to this entry. Whoever erases the entry must release
        // it or take it over.
        Touch* touch = nullptr;
        // Not retained; unregisterListener removes a listener from here before giving up its
        // reference.
        std::vector<EventListenerTouchOneByOne*> claimers;
    };

    // The listeners one dispatch walks, copied, since call-backs may change
    // the lists. While any snapshot is open, a removed listener's reference
    // is dropped only when the outermost one closes, so nothing a loop is
    // about to look at can be freed under it, without a reference taken on
    // every listener of every dispatch.
    template <class L>
    class Snapshot {
    public:
        Snapshot(Impl& impl, const std::vector<L*>& listeners) : impl_(impl), items_(listeners) {
            ++impl_.openSnapshots;
        }
        ~Snapshot() {
            if (--impl_.openSnapshots == 0) {
                impl_.releaseRemoved();
            }
        }
        Snapshot(const Snapshot&) = delete;
        Snapshot& operator=(const Snapshot&) = delete;

        [[nodiscard]] auto begin() const { return items_.begin(); }
        [[nodiscard]] auto end() const { return items_.end(); }

    private:
        Impl& impl_;
        std::vector<L*> items_;
    };

    explicit Impl(EventDispatcher& dispatcher) : owner(dispatcher) {}

    bool registerListener(EventListener* listener, Node* node, int fixedPriority, const char* method);
    void unregisterListener(EventListener* listener);
    void releaseRemoved();
    [[nodiscard]] bool hears(const EventListener* listener) const {
        if (listener->dispatcher_ != &owner || !listener->enabled_ || listener->paused_) {
            return false;
        }
        return listener->node_ == nullptr || listener->node_->isRunning();
    }

    const std::vector<EventListener*>& orderFor(std::size_t kind);
    void rebuildOrder(std::size_t kind);
    void orderSceneGraph(const std::vector<Registration>& registered, std::uint64_t pass,
                         std::vector<EventListener*>& out);

    void beginTouch(Touch* touch, EventTouch& event);
    void continueTouch(Touch* touch, EventTouch& event);
    void continueStoredTouch(EventTouch::EventCode code, int id, float x, float y);
    void dropTouch(int id);
    void dispatchTouchEvent(EventTouch& event);
    void dispatchKeyboard(EventKeyboard& event);
    void dispatchAcceleration(EventAcceleration& event);
    void dispatchCustom(EventCustom& event);

    template <class F>
    void forTargets(Node* target, bool recursive, const F& action);

    EventDispatcher& owner;
    // In order of addition, retained. A removed listener leaves a hole (a null
    // listener), closed once holes make up half of the list, so that taking
    // a screen's listeners away one by one costs the same at any count.
    std::array<std::vector<Registration>, KIND_COUNT> listeners;
    std::array<std::size_t, KIND_COUNT> listenerHoles{};
    std::array<std::vector<EventListener*>, KIND_COUNT> ordered;
    std::array<bool, KIND_COUNT> orderDirty{true, true, true};
    std::unordered_map<std::string, std::vector<EventListenerCustom*>> customListeners;
    std::unordered_map<const Node*, std::vector<EventListener*>> nodeListeners;
    // Targets paused and not resumed since, so that a listener added to a
    // paused node starts paused.
    std::unordered_set<const Node*> pausedTargets;
    std::map<int, ActiveTouch> activeTouches;
    OrderScratch scratch;
    int openSnapshots = 0;
    // References of listeners removed while a snapshot was open.
    std::vector<EventListener*> removedDuringDispatch;
};

// --- registration ------------------------------------------------------------

bool EventDispatcher::Impl::registerListener(EventListener* listener, Node* node, int fixedPriority,
                                             const char* method) {
    if (listener == nullptr) {
        log("EventDispatcher::%s: listener is null; nothing added", method);
        return false;
    }
    if (listener->dispatcher_ != nullptr) {
        log("EventDispatcher::%s: listener %p is already registered; remove it first. Not added again",
            method, static_cast<void*>(listener));
        return false;
    }
    if (!listener->checkAvailable()) {
        log("EventDispatcher::%s: listener %p has no call-back set; nothing added", method,
            static_cast<void*>(listener));
        return false;
    }
    listener->retain();
    listener->dispatcher_ = &owner;
    listener->node_ = node;
    listener->fixedPriority_ = fixedPriority;
    listener->paused_ = node != nullptr && pausedTargets.contains(node);

    if (listener->getType() == EventListener::Type::CUSTOM) {
        auto* custom = static_cast<EventListenerCustom*>(listener);
        customListeners[custom->getEventName()].push_back(custom);
    } else {
        const std::size_t kind = orderedKindOf(listener->getType());
        listener->registrationIndex_ = listeners[kind].size();
        listeners[kind].push_back(Registration{listener, node, fixedPriority});
        orderDirty[kind] = true;
    }
    if (node != nullptr) {
        nodeListeners[node].push_back(listener);
    }
    return true;
}

void EventDispatcher::Impl::unregisterListener(EventListener* listener) {
    if (listener->getType() == EventListener::Type::CUSTOM) {
        auto* custom = static_cast<EventListenerCustom*>(listener);
        auto it = customListeners.find(custom->getEventName());
        if (it != customListeners.end()) {
            eraseOne(it->second, custom);
            if (it->second.empty()) {
                customListeners.erase(it);
            }
        }
    } else {
        const std::size_t kind = orderedKindOf(listener->getType());
        std::vector<Registration>& registered = listeners[kind];
        std::size_t& holes = listenerHoles[kind];
        registered[listener->registrationIndex_] = Registration{};
        ++holes;
        while (!registered.empty() && registered.back().listener == nullptr) {
            registered.pop_back();
            --holes;
        }
        if (holes * 2 > registered.size()) {
            std::erase_if(registered, [](const Registration& r) { return r.listener == nullptr; });
            holes = 0;
            for (std::size_t i = 0; i < registered.size(); ++i) {
                registered[i].listener->registrationIndex_ = i;
            }
        }
        orderDirty[kind] = true;
        if (kind == KIND_TOUCH) {
            auto* touchListener = static_cast<EventListenerTouchOneByOne*>(listener);
            for (auto& [id, active] : activeTouches) {
                eraseOne(active.claimers, touchListener);
            }
        }
    }
    if (listener->node_ != nullptr) {
        auto it = nodeListeners.find(listener->node_);
        if (it != nodeListeners.end()) {
            eraseOne(it->second, listener);
            if (it->second.empty()) {
                nodeListeners.erase(it);
            }
        }
    }
    // Unbind at once: the node may be on its way out and must not be touched
    // again through this listener.
    listener->dispatcher_ = nullptr;
    listener->node_ = nullptr;
    listener->paused_ = false;
    if (openSnapshots > 0) {
        removedDuringDispatch.push_back(listener);
    } else {
        listener->release();
    }
}

void EventDispatcher::Impl::releaseRemoved() {
    // A released listener's call-backs die with it and may remove or dispatch
    // more; whatever they leave behind is released in the next round.
    while (!removedDuringDispatch.empty()) {
        std::vector<EventListener*> removed;
        removed.swap(removedDuringDispatch);
        for (EventListener* listener : removed) {
            listener->release();
        }
    }
}

template <class F>
void EventDispatcher::Impl::forTargets(Node* target, bool recursive, const F& action) {
    // Parent first, then each child's whole subtree.
    action(target);
    if (recursive) {
        // A copy: releasing a listener frees what its call-back held, which
        // may include one of these children.
        const std::vector<Node*> children = target->getChildren();
        for (Node* child : children) {
            forTargets(child, true, action);
        }
    }
}

// --- order -------------------------------------------------------------------

// Topmost first: trees in the order their first listener was added, within
// a tree the reverse of the drawing order (children of negative z before
// their parent, the rest after), and the listeners of one node in their
// order of addition. A touch right after a scene change pays for this, so
// the nodes are marked in place and the tree is walked once: no lookups.
void EventDispatcher::Impl::orderSceneGraph(const std::vector<Registration>& registered, std::uint64_t pass,
                                            std::vector<EventListener*>& out) {
    std::vector<BoundNode>& bound = scratch.bound;
    const std::vector<int>& next = scratch.next;
    // The bound nodes of one tree, in drawing order.
    std::vector<std::uint32_t>& drawn = scratch.drawn;
    const auto note = [&](const Node* node) {
        if (node->listenerOrderPass_ == pass) {
            bound[node->listenerOrderEntry_].reached = true;
            drawn.push_back(node->listenerOrderEntry_);
        }
    };
    const auto visit = [&](const auto& self, const Node* node) -> void {
        const std::vector<Node*>& children = node->getChildren();
        const std::size_t count = children.size();
        // Most nodes are leaves: noted here without a call of their own.
        const auto enter = [&](const Node* child) {
            if (child->children_.empty()) {
                note(child);
            } else {
                self(self, child);
            }
        };
        std::size_t i = 0;
        for (; i < count && children[i]->getLocalZOrder() < 0; ++i) {
            enter(children[i]);
        }
        note(node);
        for (; i < count; ++i) {
            enter(children[i]);
        }
    };
    // Bound nodes are in the order of their first listener, so the first one
    // not reached yet names the next tree.
    for (const BoundNode& start : bound) {
        if (start.reached) {
            continue;
        }
        const Node* root = start.node;
        while (root->getParent() != nullptr) {
            root = root->getParent();
        }
        drawn.clear();
        visit(visit, root);
        for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
            for (int j = bound[*it].first; j >= 0; j = next[static_cast<std::size_t>(j)]) {
                out.push_back(registered[static_cast<std::size_t>(j)].listener);
            }
        }
    }
}

const std::vector<EventListener*>& EventDispatcher::Impl::orderFor(std::size_t kind) {
    // One scene-graph change can affect all three kinds, so the shared flag is turned into one
    // flag per kind before it is cleared. Each kind then rebuilds when it is next asked for;
    // rebuilding only the requested kind without this step would leave the other two stale.
    if (owner.sceneGraphDirty_) {
        owner.sceneGraphDirty_ = false;
        orderDirty.fill(true);
    }
    if (orderDirty[kind]) {
        orderDirty[kind] = false;
        rebuildOrder(kind);
    }
    return ordered[kind];
}

void EventDispatcher::Impl::rebuildOrder(std::size_t kind) {
    const std::vector<Registration>& registered = listeners[kind];
    std::vector<Registration>& before = scratch.before;
    std::vector<Registration>& after = scratch.after;
    before.clear();
    after.clear();
    // Each bound node is marked with this rebuild's pass and its entry in
    // `bound`, which chains its listeners through `next` in order of addition.
    const std::uint64_t pass = nextOrderPass();
    std::vector<BoundNode>& bound = scratch.bound;
    bound.clear();
    std::vector<int>& next = scratch.next;
    next.assign(registered.size(), -1);
    for (std::size_t i = 0; i < registered.size(); ++i) {
        const Registration& registration = registered[i];
        const Node* node = registration.node;
        if (registration.listener == nullptr) {
            continue;
        }
        if (node == nullptr) {
            (registration.fixedPriority < 0 ? before : after).push_back(registration);
        } else if (node->listenerOrderPass_ != pass) {
            node->listenerOrderPass_ = pass;
            node->listenerOrderEntry_ = static_cast<std::uint32_t>(bound.size());
            bound.push_back(BoundNode{node, static_cast<int>(i), static_cast<int>(i), false});
        } else {
            BoundNode& entry = bound[node->listenerOrderEntry_];
            next[static_cast<std::size_t>(entry.last)] = static_cast<int>(i);
            entry.last = static_cast<int>(i);
        }
    }
    const auto byPriority = [](const Registration& a, const Registration& b) {
        return a.fixedPriority < b.fixedPriority;
    };
    std::stable_sort(before.begin(), before.end(), byPriority);
    std::stable_sort(after.begin(), after.end(), byPriority);

    std::vector<EventListener*>& out = ordered[kind];
    out.clear();
    out.reserve(registered.size());
    for (const Registration& registration : before) {
        out.push_back(registration.listener);
    }
    if (!bound.empty()) {
        orderSceneGraph(registered, pass, out);
    }
    for (const Registration& registration : after) {
        out.push_back(registration.listener);
    }
}

// --- touches -----------------------------------------------------------------

void EventDispatcher::Impl::beginTouch(Touch* touch, EventTouch& event) {
    const int id = touch->getId();
    if (activeTouches.contains(id)) {
        log("EventDispatcher::handleTouchBegan: touch %d began again before it ended; the earlier one is "
            "cancelled",
            id);
        Touch* earlier = activeTouches[id].touch;
        earlier->retain();
        EventTouch cancel(EventTouch::EventCode::CANCELLED, {earlier});
        continueTouch(earlier, cancel);
        earlier->release();
    }

    // Retained for the whole loop: a call-back may end this touch id again.
    touch->retain();
    std::vector<EventListenerTouchOneByOne*> claimers;
    {
        Snapshot<EventListener> snapshot(*this, orderFor(KIND_TOUCH));
        for (EventListener* listener : snapshot) {
            if (!hears(listener)) {
                continue;
            }
            auto* touchListener = static_cast<EventListenerTouchOneByOne*>(listener);
            if (!touchListener->onTouchBegan) {
                continue;
            }
            event.currentTarget_ = listener->node_;
            const bool claimed = touchListener->onTouchBegan(touch, &event);
            if (claimed) {
                claimers.push_back(touchListener);
                touchListener->retain();
                if (touchListener->isSwallowTouches()) {
                    break;
                }
            }
            if (event.isStopped()) {
                break;
            }
        }
        event.currentTarget_ = nullptr;
    }

    // A claimer removed during the loop is dropped here: its claim was not
    // stored yet, so the removal could not purge it.
    std::vector<EventListenerTouchOneByOne*> kept;
    for (EventListenerTouchOneByOne* claimer : claimers) {
        if (claimer->dispatcher_ == &owner) {
            kept.push_back(claimer);
        }
        claimer->release();
    }
    if (kept.empty()) {
        touch->release();
        return;
    }
    if (auto it = activeTouches.find(id); it != activeTouches.end()) {
        // A call-back began the same id meanwhile; the outer touch wins.
        it->second.touch->release();
        activeTouches.erase(it);
    }
    // The reference taken above now belongs to the active touch.
    activeTouches[id] = ActiveTouch{touch, std::move(kept)};
}

void EventDispatcher::Impl::continueTouch(Touch* touch, EventTouch& event) {
    const auto found = activeTouches.find(touch->getId());
    if (found == activeTouches.end()) {
        return;
    }
    const EventTouch::EventCode code = event.getEventCode();
    const bool finished = code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED;

    // The stored touch is kept (and released after the loop when finished),
    // so `touch` stays valid even when it is that object.
    Touch* stored = found->second.touch;
    const std::vector<EventListenerTouchOneByOne*> claimers = found->second.claimers;
    if (finished) {
        activeTouches.erase(found);
    } else {
        stored->retain();
    }

    {
        Snapshot<EventListenerTouchOneByOne> snapshot(*this, claimers);
        for (EventListenerTouchOneByOne* listener : snapshot) {
            if (!hears(listener)) {
                continue;
            }
            const EventListenerTouchOneByOne::TouchCallback* callback = nullptr;
            switch (code) {
                case EventTouch::EventCode::MOVED:
                    callback = &listener->onTouchMoved;
                    break;
                case EventTouch::EventCode::ENDED:
                    callback = &listener->onTouchEnded;
                    break;
                case EventTouch::EventCode::CANCELLED:
                    callback = &listener->onTouchCancelled;
                    break;
                case EventTouch::EventCode::BEGAN:
                    break;
            }
            if (callback != nullptr && *callback) {
                event.currentTarget_ = listener->node_;
                (*callback)(touch, &event);
            }
            // A swallowing claimer keeps every later phase to itself as well.
            if (listener->isSwallowTouches() || event.isStopped()) {
                break;
            }
        }
        event.currentTarget_ = nullptr;
    }
    stored->release();
}

// Builds the event around the stored touch, so claimers see the same object they got when it
// began, now with the new position. The position is updated before the call-backs run.
void EventDispatcher::Impl::continueStoredTouch(EventTouch::EventCode code, int id, float x, float y) {
    auto it = activeTouches.find(id);
    if (it == activeTouches.end()) {
        return;
    }
    Touch* touch = it->second.touch;
    touch->setTouchInfo(id, x, y);
    EventTouch event(code, {touch});
    continueTouch(touch, event);
}

// Closes a touch without telling its claimers. The entry is erased before the release, so the map
// never holds a pointer to a freed touch.
void EventDispatcher::Impl::dropTouch(int id) {
    auto it = activeTouches.find(id);
    if (it != activeTouches.end()) {
        Touch* touch = it->second.touch;
        activeTouches.erase(it);
        touch->release();
    }
}

void EventDispatcher::Impl::dispatchTouchEvent(EventTouch& event) {
    // A copy: a call-back may reuse the event it was handed.
    const std::vector<Touch*> touches = event.getTouches();
    for (Touch* touch : touches) {
        if (touch == nullptr) {
            log("EventDispatcher::dispatchEvent: touch event holds a null touch; skipped");
            continue;
        }
        // Looked at again for each touch, since a call-back for an earlier one may have switched
        // the dispatcher off. While it is off, began and moved are ignored, but ended and
        // cancelled still remove the entry, so the id does not stay active.
        if (!owner.enabled_) {
            if (event.getEventCode() == EventTouch::EventCode::ENDED ||
                event.getEventCode() == EventTouch::EventCode::CANCELLED) {
                dropTouch(touch->getId());
            }
            continue;
        }
        if (event.getEventCode() == EventTouch::EventCode::BEGAN) {
            beginTouch(touch, event);
        } else {
            continueTouch(touch, event);
        }
    }
}

// --- other events ------------------------------------------------------------

void EventDispatcher::Impl::dispatchKeyboard(EventKeyboard& event) {
    Snapshot<EventListener> snapshot(*this, orderFor(KIND_KEYBOARD));
    for (EventListener* listener : snapshot) {
        if (!hears(listener)) {
            continue;
        }
        auto* keyboard = static_cast<EventListenerKeyboard*>(listener);
        const auto& callback = event.isPressed() ? keyboard->onKeyPressed : keyboard->onKeyReleased;
        if (callback) {
            event.currentTarget_ = listener->node_;
            callback(event.getKeyCode(), &event);
        }
        if (event.isStopped()) {
            break;
        }
    }
    event.currentTarget_ = nullptr;
}

void EventDispatcher::Impl::dispatchAcceleration(EventAcceleration& event) {
    Snapshot<EventListener> snapshot(*this, orderFor(KIND_ACCELERATION));
    for (EventListener* listener : snapshot) {
        if (!hears(listener)) {
            continue;
        }
        auto* acceleration = static_cast<EventListenerAcceleration*>(listener);
        if (acceleration->onAccelerationEvent) {
            event.currentTarget_ = listener->node_;
            acceleration->onAccelerationEvent(event.getAcceleration(), &event);
        }
        if (event.isStopped()) {
            break;
        }
    }
    event.currentTarget_ = nullptr;
}

void EventDispatcher::Impl::dispatchCustom(EventCustom& event) {
    auto it = customListeners.find(event.getEventName());
    if (it == customListeners.end()) {
        return;
    }
    Snapshot<EventListenerCustom> snapshot(*this, it->second);
    for (EventListenerCustom* listener : snapshot) {
        if (!hears(listener)) {
            continue;
        }
        if (listener->onCustomEvent) {
            event.currentTarget_ = listener->node_;
            listener->onCustomEvent(&event);
        }
        if (event.isStopped()) {
            break;
        }
    }
    event.currentTarget_ = nullptr;
}

// --- public interface --------------------------------------------------------

EventDispatcher::EventDispatcher() : impl_(std::make_unique<Impl>(*this)) {}

// Removing the listeners empties the claims but leaves the active touches, each still owning a
// reference that is released here. No cancelled call-back is sent.
EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
    for (auto& [id, active] : impl_->activeTouches) {
        active.touch->release();
    }
    impl_->activeTouches.clear();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (node == nullptr) {
        log("EventDispatcher::addEventListenerWithSceneGraphPriority: node is null; listener not added");
        return;
    }
    if (node->getEventDispatcher() != this) {
        // That node would unbind its listeners from its own dispatcher only,
        // leaving this one with a pointer to a freed node.
        log("EventDispatcher::addEventListenerWithSceneGraphPriority: node %p belongs to another dispatcher "
            "(made before the director was reset?); listener not added",
            static_cast<void*>(node));
        return;
    }
    // The 0 is a placeholder: rebuildOrder looks at the node first and never compares the priority
    // of a bound listener. Fixed priority 0 is refused below, which keeps the two groups apart.
    impl_->registerListener(listener, node, 0, "addEventListenerWithSceneGraphPriority");
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    if (fixedPriority == 0) {
        log("EventDispatcher::addEventListenerWithFixedPriority: priority 0 belongs to scene-graph "
            "listeners; use a node or a non-zero priority. Listener not added");
        return;
    }
    impl_->registerListener(listener, nullptr, fixedPriority, "addEventListenerWithFixedPriority");
}

EventListenerCustom* EventDispatcher::addCustomEventListener(
    const std::string& eventName, const std::function<void(EventCustom*)>& callback) {
    EventListenerCustom* listener = EventListenerCustom::create(eventName, callback);
    if (!impl_->registerListener(listener, nullptr, 1, "addCustomEventListener")) {
        return nullptr;
    }
    return listener;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    // Removing a listener twice, or one that belongs to another dispatcher, does nothing. The
    // check reads the listener, so the pointer must still be valid.
    if (listener == nullptr || listener->dispatcher_ != this) {
        return;
    }
    impl_->unregisterListener(listener);
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    if (target == nullptr) {
        return;
    }
    impl_->forTargets(target, recursive, [this](Node* node) {
        // Forgets the pause as well; otherwise a later node at the same address would start with
        // its listeners paused.
        impl_->pausedTargets.erase(node);
        auto it = impl_->nodeListeners.find(node);
        if (it == impl_->nodeListeners.end()) {
            return;
        }
        // Copied because unregisterListener edits this vector and erases the whole entry with its
        // last listener.
        const std::vector<EventListener*> bound = it->second;
        for (EventListener* listener : bound) {
            if (listener->dispatcher_ == this) {
                impl_->unregisterListener(listener);
            }
        }
    });
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    auto it = impl_->customListeners.find(eventName);
    if (it == impl_->customListeners.end()) {
        return;
    }
    // A copy for the same reason: the named list shrinks with each removal and its map entry
    // disappears after the last.
    const std::vector<EventListenerCustom*> named = it->second;
    for (EventListenerCustom* listener : named) {
        if (listener->dispatcher_ == this) {
            impl_->unregisterListener(listener);
        }
    }
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> all;
    for (const auto& kindListeners : impl_->listeners) {
        for (const Registration& registration : kindListeners) {
            if (registration.listener != nullptr) {
                all.push_back(registration.listener);
            }
        }
    }
    for (const auto& [name, named] : impl_->customListeners) {
        all.insert(all.end(), named.begin(), named.end());
    }
    for (EventListener* listener : all) {
        if (listener->dispatcher_ == this) {
            impl_->unregisterListener(listener);
        }
    }
}

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
    if (target == nullptr) {
        return;
    }
    impl_->forTargets(target, recursive, [this](Node* node) {
        // Recorded for nodes without listeners too, as registerListener consults this set. Pausing
        // is separate from a listener's enabled flag; hears demands both, so resuming does not
        // switch on a disabled listener.
        impl_->pausedTargets.insert(node);
        if (auto it = impl_->nodeListeners.find(node); it != impl_->nodeListeners.end()) {
            for (EventListener* listener : it->second) {
                listener->paused_ = true;
            }
        }
    });
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
    if (target == nullptr) {
        return;
    }
    impl_->forTargets(target, recursive, [this](Node* node) {
        impl_->pausedTargets.erase(node);
        if (auto it = impl_->nodeListeners.find(node); it != impl_->nodeListeners.end()) {
            for (EventListener* listener : it->second) {
                listener->paused_ = false;
            }
            // A node entering a scene may have entered a new tree.
            sceneGraphDirty_ = true;
        }
    });
}

// Swaps in the new observer and hands back the old one, so a caller can restore it later. An empty
// observer turns the reporting off.
EventDispatcher::CustomEventObserver EventDispatcher::setCustomEventObserver(CustomEventObserver observer) {
    CustomEventObserver previous = std::move(customEventObserver());
    customEventObserver() = std::move(observer);
    return previous;
}

void EventDispatcher::dispatchEvent(Event* event) {
    if (event == nullptr) {
        log("EventDispatcher::dispatchEvent: event is null; nothing dispatched");
        return;
    }
    // The type tag alone decides the casts below, so an event must be an object of the class that
    // its type names.
    switch (event->getType()) {
        case Event::Type::TOUCH:
            // Ended and cancelled still close their touch while disabled.
            impl_->dispatchTouchEvent(*static_cast<EventTouch*>(event));
            return;
        case Event::Type::KEYBOARD:
            if (enabled_) {
                impl_->dispatchKeyboard(*static_cast<EventKeyboard*>(event));
            }
            return;
        case Event::Type::ACCELERATION:
            if (enabled_) {
                impl_->dispatchAcceleration(*static_cast<EventAcceleration*>(event));
            }
            return;
        case Event::Type::CUSTOM:
            if (enabled_) {
                auto* custom = static_cast<EventCustom*>(event);
                // Runs ahead of the listeners and even when none is registered for the name, but
                // not while the dispatcher is disabled. It receives a null data pointer when the
                // event carries no data.
                if (customEventObserver()) {
                    customEventObserver()(custom->getEventName(), custom->getUserData());
                }
                impl_->dispatchCustom(*custom);
            }
            return;
    }
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName,
                                          const std::optional<std::string>& userData) {
    EventCustom event(eventName, userData);
    dispatchEvent(&event);
}

void EventDispatcher::handleTouchBegan(int id, float x, float y) {
    if (!enabled_) {
        return;
    }
    // Holds the creator's reference until the end of this method. beginTouch takes its own if the
    // touch is claimed, so an unclaimed touch is not kept by the dispatcher.
    auto* touch = new Touch();
    touch->setTouchInfo(id, x, y);
    EventTouch event(EventTouch::EventCode::BEGAN, {touch});
    impl_->beginTouch(touch, event);
    touch->release();
}

void EventDispatcher::handleTouchMoved(int id, float x, float y) {
    if (enabled_) {
        impl_->continueStoredTouch(EventTouch::EventCode::MOVED, id, x, y);
    }
}

void EventDispatcher::handleTouchEnded(int id, float x, float y) {
    if (enabled_) {
        impl_->continueStoredTouch(EventTouch::EventCode::ENDED, id, x, y);
    } else {
        // No call-back runs while disabled, but the entry must go, or the next touch with this id
        // would be taken for one that began twice.
        impl_->dropTouch(id);
    }
}

void EventDispatcher::handleTouchCancelled(int id, float x, float y) {
    if (enabled_) {
        impl_->continueStoredTouch(EventTouch::EventCode::CANCELLED, id, x, y);
    } else {
        impl_->dropTouch(id);
    }
}

bool EventDispatcher::hasTouchListeners() const {
    return impl_->listeners[KIND_TOUCH].size() > impl_->listenerHoles[KIND_TOUCH];
}

}  // namespace engine
