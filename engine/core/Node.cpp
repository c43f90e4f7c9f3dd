/*
 * Keeps a tree of reference-counted nodes, with their placement, draw order and running state. A
 * parent holds one reference per child, taken in `insertChild` and given back in `detachChild` or
 * the destructor. Work is put off where it can be: removals leave null holes in `children_`, order
 * changes set a sort flag, and setters mark transforms dirty for the getters to rebuild. Actions,
 * timers and event listeners live in three shared managers keyed by the node's address; `onEnter`
 * resumes them, `onExit` pauses them and `cleanup` removes them.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/action/ActionManager.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/Touch.h"
#include "engine/sched/Scheduler.h"

namespace engine {

namespace {
// One counter serves all parents, so no two arrivals are equal. The first number handed out is 1.
std::uint64_t nextOrderOfArrival() {
    static std::uint64_t counter = 0;
    return ++counter;
}

// Lower z first, then earlier arrival: z 0 with arrival 7 comes before z 1 with arrival 3. Both
// pointers are dereferenced, so holes must be gone before sorting with this.
bool drawsBefore(const Node* lhs, const Node* rhs) {
    if (lhs->getLocalZOrder() != rhs->getLocalZOrder()) {
        return lhs->getLocalZOrder() < rhs->getLocalZOrder();
    }
    return lhs->getOrderOfArrival() < rhs->getOrderOfArrival();
}
}  // namespace

Node* Node::create() {
    auto* node = new Node();
    node->init();
    node->autorelease();
    return node;
}

Node::Node()
    : scheduler_(Director::getInstance()->getScheduler()),
      actionManager_(Director::getInstance()->getActionManager()),
      eventDispatcher_(Director::getInstance()->getEventDispatcher()) {
    // The node keeps its own references because its destructor still calls all three managers.
    scheduler_->retain();
    actionManager_->retain();
    eventDispatcher_->retain();
}

Node::~Node() {
    // Whatever still refers to this node by address must forget it now.
    actionManager_->removeAllActionsFromTarget(this);
    scheduler_->unscheduleAllForTarget(this);
    eventDispatcher_->removeEventListenersForTarget(this);

    for (Node* child : children_) {
        if (child == nullptr) {
            continue;
        }
        // The link is cut before `onExit`, so the child's exit code cannot reach this
        // half-destroyed parent. The child may outlive the release if someone else holds it.
        child->parent_ = nullptr;
        if (child->running_) {
            child->onExit();
        }
        child->release();
    }
    children_.clear();
    childHoles_ = 0;

    // Released last, since the removals at the top go through these pointers.
    eventDispatcher_->release();
    actionManager_->release();
    scheduler_->release();
}

bool Node::init() { return true; }

void Node::transformChanged() {
    // Marks the whole subtree, but the hook on the next line runs for this node alone, not for its
    // descendants.
    markTransformDirty();
    onTransformChanged();
}

void Node::markTransformDirty() {
    // A dirty node's descendants are dirty already: a clean world transform
    // needs its parent's to be clean.
    if (worldTransformDirty_) {
        return;
    }
    worldTransformDirty_ = true;
    for (Node* child : children_) {
        if (child != nullptr) {
            child->markTransformDirty();
        }
    }
}

void Node::draw(RenderQueue& /*queue*/) {}

// --- placement --------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
    // Position only enters `tx` and `ty`, so the cached linear part stays valid. The same goes for
    // anchor point and content size; scale, rotation and skew must also set `linearPartDirty_`.
    position_ = position;
    transformChanged();
}

const Vec2& Node::getPosition() const { return position_; }

void Node::setAnchorPoint(const Vec2& anchor) {
    anchorPoint_ = anchor;
    transformChanged();
}

Vec2 Node::getAnchorPointInPoints() const {
    return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchorPointForPosition_ = ignore;
    transformChanged();
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    transformChanged();
}

void Node::setScale(float scale) {
    scaleX_ = scale;
    scaleY_ = scale;
    linearPartDirty_ = true;
    transformChanged();
}

void Node::setScale(float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    linearPartDirty_ = true;
    transformChanged();
}

void Node::setScaleX(float scaleX) {
    scaleX_ = scaleX;
    linearPartDirty_ = true;
    transformChanged();
}

void Node::setScaleY(float scaleY) {
    scaleY_ = scaleY;
    linearPartDirty_ = true;
    transformChanged();
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    linearPartDirty_ = true;
    transformChanged();
}

void Node::setSkewX(float degrees) {
    skewX_ = degrees;
    linearPartDirty_ = true;
    transformChanged();
}

void Node::setSkewY(float degrees) {
    skewY_ = degrees;
    linearPartDirty_ = true;
    transformChanged();
}

// --- look -------------------------------------------------------------------

void Node::setVisible(bool visible) { visible_ = visible; }

void Node::setOpacity(std::uint8_t opacity) {
    opacity_ = opacity;
    onDisplayedColorChanged();
}

std::uint8_t Node::getDisplayedOpacity() const {
    if (!cascadeOpacity_ || parent_ == nullptr) {
        return opacity_;
    }
    // The product is worked out as an `int`, so 255 × 255 does not overflow, and the division
    // truncates: 200 under a displayed 128 gives 25600 / 255 = 100. The walk up ends at the first
    // node that does not cascade.
    return static_cast<std::uint8_t>(opacity_ * parent_->getDisplayedOpacity() / 255);
}

void Node::setColor(const Color3B& color) {
    color_ = color;
    onDisplayedColorChanged();
}

Color3B Node::getDisplayedColor() const {
    if (!cascadeColor_ || parent_ == nullptr) {
        return color_;
    }
    // Channels multiply as opacity does, so a white parent leaves the colour unchanged and a black
    // one turns it black.
    Color3B parent = parent_->getDisplayedColor();
    return {static_cast<std::uint8_t>(color_.r * parent.r / 255),
            static_cast<std::uint8_t>(color_.g * parent.g / 255),
            static_cast<std::uint8_t>(color_.b * parent.b / 255)};
}

// --- order ------------------------------------------------------------------

void Node::setLocalZOrder(int z) {
    // A parented node goes through its parent, which must also renew the arrival number and flag
    // the sort. Without a parent the value is just stored, and `addChild(child)` uses it later.
    if (parent_ != nullptr) {
        parent_->reorderChild(this, z);
        return;
    }
    localZOrder_ = z;
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (child == nullptr || child->parent_ != this) {
        log("Node::reorderChild: node is not a child of this node; order unchanged");
        return;
    }
    child->localZOrder_ = localZOrder;
    // A re-ordered child counts as newly arrived among equals, as when it
    // is added again.
    child->orderOfArrival_ = nextOrderOfArrival();
    // Only flagged here, so many re-orderings cost one sort; until then `children_` keeps its old
    // sequence.
    childrenNeedSort_ = true;
    markSceneGraphChanged();
}

void Node::sortAllChildren() {
    if (childrenNeedSort_ || childHoles_ != 0) {
        tidyChildren();
    }
}

void Node::tidyChildren() const {
    if (childHoles_ != 0) {
        // Holes go first because both the comparison and the renumbering dereference every entry.
        std::erase(children_, nullptr);
        childHoles_ = 0;
    }
    if (childrenNeedSort_) {
        std::stable_sort(children_.begin(), children_.end(), drawsBefore);
        childrenNeedSort_ = false;
    }
    renumberChildren();
}

// Compacts without sorting: a pending sort stays flagged, and the remaining children keep their
// present sequence.
void Node::closeChildHoles() const {
    std::erase(children_, nullptr);
    childHoles_ = 0;
    renumberChildren();
}

// Restores the rule that `children_[child->indexInParent_]` is the child, which `detachChild`
// relies on to find the slot without a search. The list must have no holes.
void Node::renumberChildren() const {
    for (std::size_t i = 0; i < children_.size(); ++i) {
        children_[i]->indexInParent_ = i;
    }
}

// --- hierarchy --------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child != nullptr ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int localZOrder) { insertChild(child, localZOrder); }

void Node::addChild(Node* child, int localZOrder, int tag) {
    // The tag is set before the insert because `insertChild` may run the child's `onEnter`, which
    // should see it. A child that already has a parent keeps its old tag, as the insert will be
    // refused.
    if (child != nullptr && child->parent_ == nullptr && child != this) {
        child->tag_ = tag;
    }
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child != nullptr && child->parent_ == nullptr && child != this) {
        child->name_ = name;
    }
    insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int localZOrder) {
    if (child == nullptr) {
        log("Node::addChild: child is null; nothing added");
        return;
    }
    if (child->parent_ != nullptr) {
        log("Node::addChild: node already has a parent; remove it from there first. Not added");
        return;
    }
    // Walks up from this node, so the cost depends on the depth here and not on the size of the
    // child's subtree.
    if (child == this || child->isAncestorOf(this)) {
        log("Node::addChild: adding a node below itself would make a cycle; not added");
        return;
    }
    // This is the parent's reference; the caller keeps or drops its own independently.
    child->retain();
    child->parent_ = this;
    // The cached world transform was worked out without this parent. Marking it also keeps the
    // rule that nothing below a dirty node is clean.
    child->markTransformDirty();
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = nextOrderOfArrival();
    child->indexInParent_ = children_.size();
    children_.push_back(child);
    // Comparing with the previous last child is enough, since any earlier disorder has the flag
    // set already. The newcomer has the latest arrival, so only a lower z matters: 3 after 5 flags
    // a sort, 5 after 5 does not. That neighbour is never null, because `detachChild` strips
    // trailing holes.
    if (children_.size() > 1 && drawsBefore(child, children_[children_.size() - 2])) {
        childrenNeedSort_ = true;
    }
    markSceneGraphChanged();
    // Comes last, when the child is fully linked, because its `onEnter` may itself change the
    // tree.
    if (running_) {
        child->onEnter();
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (child == nullptr || child->parent_ != this) {
        return;
    }
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    // Keep the child alive through its own exit and clean-up code.
    child->retain();
    // Exit and clean-up run while the child is still linked, so its code can still reach its
    // parent.
    if (child->running_) {
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    // onExit or clean-up code may have removed the child already, or moved
    // it elsewhere.
    if (child->parent_ == this) {
        // Leaving a hole keeps the siblings' indices valid and avoids shifting them. The index is
        // read only now, since the code run above may have renumbered the list.
        children_[child->indexInParent_] = nullptr;
        ++childHoles_;
        // Keeps the last entry non-null, which `insertChild` and `removeAllChildrenWithCleanup`
        // depend on.
        while (!children_.empty() && children_.back() == nullptr) {
            children_.pop_back();
            --childHoles_;
        }
        // Compacts once holes outnumber children: with 5 slots, 2 holes stay (4 > 5 fails) and 3
        // are closed (6 > 5). This spreads the cost of compaction over many removals.
        if (childHoles_ * 2 > children_.size()) {
            closeChildHoles();
        }
        child->parent_ = nullptr;
        child->markTransformDirty();
        // Gives back the parent's reference; the temporary one taken at the top still holds the
        // child until the last line, where it may be deleted.
        child->release();
    }
    markSceneGraphChanged();
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    Node* child = getChildByTag(tag);
    if (child == nullptr) {
        log("Node::removeChildByTag: no child with tag %d; nothing removed", tag);
        return;
    }
    removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    Node* child = getChildByName(name);
    if (child == nullptr) {
        log("Node::removeChildByName: no child named '%s'; nothing removed", name.c_str());
        return;
    }
    removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Taking from the back lets each slot be popped instead of becoming a hole. The list is read
    // afresh each round, so children that exit code adds or removes are allowed for.
    while (!children_.empty()) {
        detachChild(children_.back(), cleanup);
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_ != nullptr) {
        // The parent may hold the last reference, so this node can be gone when the call returns;
        // nothing here touches it afterwards.
        parent_->removeChild(this, cleanup);
    }
}

Node* Node::getChildByTag(int tag) const {
    // `INVALID_TAG` never matches, even if a child carries it. Otherwise the first child with the
    // tag wins, as duplicates are not prevented.
    if (tag == INVALID_TAG) {
        return nullptr;
    }
    for (Node* child : getChildren()) {
        if (child->tag_ == tag) {
            return child;
        }
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    if (name.empty()) {
        return nullptr;
    }
    for (Node* child : getChildren()) {
        if (child->name_ == name) {
            return child;
        }
    }
    return nullptr;
}

bool Node::isAncestorOf(const Node* node) const {
    // Starts at the parent, so a node is not its own ancestor; null gives false.
    for (const Node* p = node != nullptr ? node->parent_ : nullptr; p != nullptr; p = p->parent_) {
        if (p == this) {
            return true;
        }
    }
    return false;
}

void Node::markSceneGraphChanged() const { eventDispatcher_->markSceneGraphDirty(); }

// --- running state ----------------------------------------------------------

void Node::onEnter() {
    // Set before the children are walked, so a child added by a sibling's `onEnter` is entered at
    // once by `insertChild`.
    running_ = true;
    resume();
    // Children may be added or removed by a child's onEnter: walk a copy.
    std::vector<Node*> children = getChildren();
    // All are retained up front, as one child's `onEnter` may drop the last reference to a sibling
    // still waiting in the copy.
    for (Node* child : children) {
        child->retain();
    }
    for (Node* child : children) {
        // Skips children that were moved away meanwhile or have already entered.
        if (child->parent_ == this && !child->running_) {
            child->onEnter();
        }
        child->release();
    }
}

void Node::onExit() {
    // Mirrors `onEnter`: children leave first, while this node is still running, and only then is
    // it paused. The copy and the references guard against changes made by exit code.
    std::vector<Node*> children = getChildren();
    for (Node* child : children) {
        child->retain();
    }
    for (Node* child : children) {
        if (child->parent_ == this && child->running_) {
            child->onExit();
        }
        child->release();
    }
    pause();
    running_ = false;
}

void Node::cleanup() {
    // Removes for good what `pause` only suspends. The children are cleaned too but stay attached.
    actionManager_->removeAllActionsFromTarget(this);
    scheduler_->unscheduleAllForTarget(this);
    eventDispatcher_->removeEventListenersForTarget(this);
    std::vector<Node*> children = children_;
    // Holes are dropped from the copy alone, leaving `children_` and its indices as they are.
    std::erase(children, nullptr);
    for (Node* child : children) {
        child->retain();
    }
    for (Node* child : children) {
        // There is no parent check here, so a child that a sibling's clean-up has detached is
        // still cleaned.
        child->cleanup();
        child->release();
    }
}

// --- actions ----------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (action == nullptr) {
        log("Node::runAction: action is null; nothing run");
        return nullptr;
    }
    // On a node that is not running the action starts paused, and the `resume` in `onEnter` sets
    // it going. The scheduling calls below pass the same flag.
    actionManager_->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { actionManager_->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { actionManager_->removeAction(action); }

void Node::stopActionByTag(int tag) { actionManager_->removeActionByTag(tag, this); }

void Node::stopAllActionsByTag(int tag) { actionManager_->removeAllActionsByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return actionManager_->getActionByTag(tag, this); }

std::size_t Node::getNumberOfRunningActions() const {
    return actionManager_->getNumberOfRunningActionsInTarget(this);
}

// --- scheduling -------------------------------------------------------------

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
    scheduler_->scheduleUpdate(
        this, [this](float dt) { update(dt); }, priority, !running_);
}

void Node::unscheduleUpdate() { scheduler_->unscheduleUpdate(this); }

void Node::update(float) {}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay) {
    scheduler_->schedule(selector, this, interval, repeat, delay, !running_);
}

void Node::schedule(SEL_SCHEDULE selector, float interval) {
    schedule(selector, interval, REPEAT_FOREVER, 0.0f);
}

void Node::schedule(SEL_SCHEDULE selector) { schedule(selector, 0.0f, REPEAT_FOREVER, 0.0f); }

// Zero repeats means a single call, made after the delay.
void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) { schedule(selector, 0.0f, 0, delay); }

void Node::unschedule(SEL_SCHEDULE selector) { scheduler_->unschedule(selector, this); }

bool Node::isScheduled(SEL_SCHEDULE selector) const { return scheduler_->isScheduled(selector, this); }

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat,
                    float delay, const std::string& key) {
    // A `std::function` cannot be compared with another, so the key is what later identifies this
    // callback to `unschedule` and `isScheduled`.
    scheduler_->schedule(callback, this, interval, repeat, delay, !running_, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
    schedule(callback, interval, REPEAT_FOREVER, 0.0f, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
    schedule(callback, 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) { scheduler_->unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const { return scheduler_->isScheduled(key, this); }

void Node::unscheduleAllCallbacks() { scheduler_->unscheduleAllForTarget(this); }

void Node::pause() {
    // Suspends this node alone, not its children, and leaves `running_` as it is; `onExit` reaches
    // descendants because each child pauses itself.
    scheduler_->pauseTarget(this);
    actionManager_->pauseTarget(this);
    eventDispatcher_->pauseEventListenersForTarget(this);
}

void Node::resume() {
    scheduler_->resumeTarget(this);
    actionManager_->resumeTarget(this);
    eventDispatcher_->resumeEventListenersForTarget(this);
}

// --- transforms -------------------------------------------------------------

AffineTransform Node::getNodeToParentTransform() const {
    // Scale and rotate about the anchor point, then place the anchor point at
    // the position (or the origin there, when the anchor is ignored).
    Vec2 anchor = getAnchorPointInPoints();
    Vec2 position = getPosition();
    if (ignoreAnchorPointForPosition_) {
        // Cancels the anchor's shift in `tx` and `ty` below. With size 100 × 50, anchor (0.5, 0.5)
        // and position (10, 10), this gives (60, 35), and unscaled `tx`, `ty` come back to (10,
        // 10). At scale 2 they are (-40, -15), so the node still grows about its anchor.
        position += anchor;
    }
    if (linearPartDirty_) {
        constexpr float radiansPerDegree = std::numbers::pi_v<float> / 180.0f;
        // Negated because positive degrees turn clockwise with y up: at 90 the point (1, 0) goes
        // to (0, -1).
        float radians = -rotation_ * radiansPerDegree;
        float cosine = std::cos(radians);
        float sine = std::sin(radians);
        // Rotation after skew after scale.
        const float skewX = skewX_ != 0.0f ? std::tan(skewX_ * radiansPerDegree) : 0.0f;
        const float skewY = skewY_ != 0.0f ? std::tan(skewY_ * radiansPerDegree) : 0.0f;
        // The first column carries `scaleX_` and the second `scaleY_`, as scale is applied first.
        // Without rotation, a `skewX_` of 45 and `scaleY_` of 2 make both `linearC_` and
        // `linearD_` 2, so height pushes points sideways.
        linearA_ = (cosine - sine * skewY) * scaleX_;
        linearB_ = (sine + cosine * skewY) * scaleX_;
        linearC_ = (cosine * skewX - sine) * scaleY_;
        linearD_ = (sine * skewX + cosine) * scaleY_;
        linearPartDirty_ = false;
    }
    AffineTransform t;
    t.a = linearA_;
    t.b = linearB_;
    t.c = linearC_;
    t.d = linearD_;
    // Solved so that the anchor point lands exactly on `position` after the linear part.
    t.tx = position.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = position.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::getParentToNodeTransform() const { return getNodeToParentTransform().invert(); }

AffineTransform Node::getNodeToWorldTransform() const {
    if (worldTransformDirty_) {
        AffineTransform t = getNodeToParentTransform();
        if (parent_ != nullptr) {
            // Own transform first, then the parent's. The recursion cleans the ancestors before
            // this node, which keeps the rule that `markTransformDirty` uses to stop early.
            t = t.concat(parent_->getNodeToWorldTransform());
        }
        worldTransform_ = t;
        worldTransformDirty_ = false;
    }
    return worldTransform_;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().invert(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // Measured from the anchor point instead of the bottom left corner: in a 100 × 50 node
    // anchored at its middle, (70, 30) becomes (20, 5).
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    // The anchor is added before the transform because the offset is in node space, where scale
    // and rotation have yet to apply.
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    if (touch == nullptr) {
        return Vec2::ZERO;
    }
    return convertToNodeSpace(touch->getLocation());
}

Rect Node::getBoundingBox() const {
    // The result is in the parent's space and covers this node's content size only, not its
    // children.
    return getNodeToParentTransform().apply(Rect(0.0f, 0.0f, contentSize_.width, contentSize_.height));
}

}  // namespace engine
