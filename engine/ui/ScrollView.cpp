/*
 * Turns touches and timed scrolls into one number, the x of an inner container that holds the
 * view's children. Drags and auto-scrolls pass through moveInnerTo, which sends the scroll events,
 * while jumps and clamps set the position directly and stay silent. One TouchState and one
 * AutoScroll record what is under way: a touch that begins stops the running scroll, and its
 * release may start a spring-back. The container must exist before children are added or offsets
 * read, so init comes first. Listeners run in the middle of these steps, so state is settled
 * before they are called.
 */
#include "engine/ui/ScrollView.h"

#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/event/Touch.h"
#include "engine/render/RenderQueue.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Offsets closer than this to an end count as being at it, so that float
// round-off at the end of an ease never hides an arrival.
constexpr float END_TOLERANCE = 1e-3f;
// Frame deltas summed in float fall a hair short of the duration they add up
// to; an auto-scroll that close to its end is finished.
constexpr float TIME_TOLERANCE = 1e-4f;
// Share of the finger's movement that the content follows past an end: 20 points of drag out there
// move it 10.
constexpr float DRAG_RESISTANCE = 0.5f;

// Cubic ease that starts fast and slows to a stop, for t from 0 to 1. It keeps both ends exact (0
// gives 0, 1 gives 1); at half time, 0.5 gives 1 - 0.125 = 0.875.
float easeOut(float t) {
    float rest = 1.0f - t;
    return 1.0f - rest * rest * rest;
}

}  // namespace

// The inner container: a node that tells its view before a child leaves it,
// whichever way the removal was asked for, so that the view never keeps a
// pointer to a child it no longer holds.
class ScrollViewContainer : public Node {
public:
    static ScrollViewContainer* create(ScrollView* owner) {
        auto* container = new ScrollViewContainer(owner);
        container->init();
        container->autorelease();
        return container;
    }

    void forgetOwner() { owner_ = nullptr; }

    // The owner is told while the child is still attached, so its hook can still look the child
    // up. A node that is not a child here causes no notice.
    void removeChild(Node* child, bool cleanup = true) override {
        if (child != nullptr && child->getParent() == this && owner_ != nullptr) {
            owner_->onInnerChildRemoved(child);
        }
        Node::removeChild(child, cleanup);
    }

    // Goes through removeChild one child at a time, so the owner hears of each. Taking the last
    // one first leaves the places of the others unchanged.
    void removeAllChildrenWithCleanup(bool cleanup) override {
        while (getChildrenCount() > 0) {
            removeChild(getChildren().back(), cleanup);
        }
    }

private:
    explicit ScrollViewContainer(ScrollView* owner) : owner_(owner) {}

    // Not owned, since the view holds the container. Null once the view is being destroyed.
    ScrollView* owner_;
};

ScrollView* ScrollView::create() {
    auto* view = new ScrollView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

ScrollView::ScrollView() = default;

ScrollView::~ScrollView() {
    // Before the node goes: the listener's call-backs capture this view.
    if (touchListener_ != nullptr) {
        if (EventDispatcher* dispatcher = getEventDispatcher(); dispatcher != nullptr) {
            dispatcher->removeEventListener(touchListener_);
        }
        // Balances the retain in registerTouchListener.
        touchListener_->release();
    }
    if (inner_ != nullptr) {
        // Children removed during the rest of the teardown must not call a hook on a view that is
        // already partly destroyed.
        inner_->forgetOwner();
    }
}

bool ScrollView::init() {
    if (!Widget::init()) {
        return false;
    }
    // A second init keeps the existing container and its children.
    if (inner_ == nullptr) {
        inner_ = ScrollViewContainer::create(this);
        // With the anchor at the bottom left, the container's x is its left edge, which is what
        // makes x the scroll offset.
        inner_->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        // The two-argument form: the one-argument one would come back here.
        Node::addChild(inner_, 0);
    }
    setTouchEnabled(true);
    registerTouchListener();
    return true;
}

// Runs from init and again from onEnter. The listener is built once and kept by the view's own
// reference, so it survives being dropped by the dispatcher and can be added again; the
// isRegistered check prevents a double registration.
void ScrollView::registerTouchListener() {
    EventDispatcher* dispatcher = getEventDispatcher();
    if (dispatcher == nullptr) {
        return;
    }
    if (touchListener_ == nullptr) {
        touchListener_ = EventListenerTouchOneByOne::create();
        touchListener_->retain();
        touchListener_->setSwallowTouches(true);
        touchListener_->onTouchBegan = [this](Touch* touch, Event*) { return handleTouchBegan(touch); };
        touchListener_->onTouchMoved = [this](Touch* touch, Event*) { handleTouchMoved(touch); };
        touchListener_->onTouchEnded = [this](Touch* touch, Event*) { handleTouchEnded(touch, false); };
        touchListener_->onTouchCancelled = [this](Touch* touch, Event*) { handleTouchEnded(touch, true); };
    }
    if (!touchListener_->isRegistered()) {
        dispatcher->addEventListenerWithSceneGraphPriority(touchListener_, this);
    }
}

void ScrollView::setDirection(Direction direction) {
    if (direction != Direction::HORIZONTAL) {
        log("ScrollView::setDirection: only horizontal scrolling is supported; the view stays horizontal");
    }
}

// --- the inner container -----------------------------------------------------

Node* ScrollView::getInnerContainer() const { return inner_; }

const Size& ScrollView::getInnerContainerSize() const { return inner_->getContentSize(); }

Vec2 ScrollView::getInnerContainerPosition() const { return inner_->getPosition(); }

// Keeps the size as asked for, so that a later resize starts from it and not from a widened
// result. With 800 requested, a view 300 wide gets 800, the same view grown to 1000 gets 1000, and
// shrunk back to 300 it gets 800 again. A width that is not finite falls back to the view's own.
void ScrollView::setInnerContainerSize(const Size& size) {
    requestedInnerSize_ = size;
    const Size& own = getContentSize();
    float width = std::isfinite(size.width) ? std::max(size.width, own.width) : own.width;
    inner_->setContentSize(Size(width, own.height));
    clampInnerPosition();
}

// A view 300 wide over a container of 800 gives -500. When both widths are equal the result is 0,
// so there is nowhere to scroll.
float ScrollView::getMinOffsetX() const {
    return std::min(0.0f, getContentSize().width - inner_->getContentSize().width);
}

// The order matters: the base stores the new size, the container is then fitted to it, and
// subclasses lay out last against both. Before init has built the container, only the base part
// applies.
void ScrollView::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    if (inner_ == nullptr) {
        return;
    }
    setInnerContainerSize(requestedInnerSize_);
    onSizeChanged();
}

void ScrollView::addChild(Node* child) { inner_->addChild(child); }
void ScrollView::addChild(Node* child, int localZOrder) { inner_->addChild(child, localZOrder); }
void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    inner_->addChild(child, localZOrder, tag);
}
void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    inner_->addChild(child, localZOrder, name);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    if (child != nullptr && child == inner_) {
        log("ScrollView::removeChild: the inner container belongs to the view; it stays");
        return;
    }
    inner_->removeChild(child, cleanup);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { inner_->removeAllChildrenWithCleanup(cleanup); }

// --- offsets -----------------------------------------------------------------

float ScrollView::clampOffsetX(float x) const { return std::clamp(x, getMinOffsetX(), getMaxOffsetX()); }

// Maps 0 to 100 onto 0 down to the right end: with the right end at -500, 25 percent gives -125.
// The not-a-number test comes first because clamping would let such a value through.
float ScrollView::percentToOffsetX(float percent) const {
    if (std::isnan(percent)) {
        log("ScrollView: scroll percentage is not a number; using the left end instead");
        percent = 0.0f;
    }
    percent = std::clamp(percent, 0.0f, 100.0f);
    return getMinOffsetX() * percent / 100.0f;
}

void ScrollView::clampInnerPosition() { inner_->setPosition(clampOffsetX(inner_->getPositionX()), 0.0f); }

// Arrival means crossing into the tolerance band from inside, so content coming back from past an
// end sends SCROLLING but no arrival event. Both arrivals are worked out before the first event,
// since a listener may move or resize the content. A move to the same x sends nothing.
void ScrollView::moveInnerTo(float x) {
    float old = inner_->getPositionX();
    if (x == old) {
        return;
    }
    inner_->setPosition(x, 0.0f);
    float leftEnd = getMaxOffsetX() - END_TOLERANCE;
    float rightEnd = getMinOffsetX() + END_TOLERANCE;
    bool reachedLeft = old < leftEnd && x >= leftEnd;
    bool reachedRight = old > rightEnd && x <= rightEnd;
    dispatchScrollEvent(EventType::SCROLLING);
    if (reachedLeft) {
        dispatchScrollEvent(EventType::SCROLL_TO_LEFT);
    }
    if (reachedRight) {
        dispatchScrollEvent(EventType::SCROLL_TO_RIGHT);
    }
}

void ScrollView::dispatchScrollEvent(EventType type) {
    if (scrollCallback_) {
        // A copy: the call-back may replace itself.
        ScrollCallback callback = scrollCallback_;
        callback(this, type);
    }
}

// --- jumps -------------------------------------------------------------------

void ScrollView::jumpToLeft() { jumpToDestination(Vec2(getMaxOffsetX(), 0.0f)); }

void ScrollView::jumpToRight() { jumpToDestination(Vec2(getMinOffsetX(), 0.0f)); }

void ScrollView::jumpToPercentHorizontal(float percent) {
    jumpToDestination(Vec2(percentToOffsetX(percent), 0.0f));
}

void ScrollView::jumpToDestination(const Vec2& innerPosition) {
    // Stopped even when the target is then refused; otherwise the next frame would carry the
    // content away from the jump.
    stopAutoScroll();
    if (std::isnan(innerPosition.x)) {
        log("ScrollView::jumpToDestination: x is not a number; the content stays where it is");
        return;
    }
    inner_->setPosition(clampOffsetX(innerPosition.x), 0.0f);
}

// --- auto-scrolls ------------------------------------------------------------

void ScrollView::startAutoScrollToDestination(const Vec2& destination, float seconds, bool attenuated) {
    if (std::isnan(destination.x)) {
        log("ScrollView::startAutoScrollToDestination: x is not a number; no scroll started");
        return;
    }
    startScroll(clampOffsetX(destination.x), seconds, attenuated);
}

void ScrollView::scrollToLeft(float seconds, bool attenuated) {
    startScroll(getMaxOffsetX(), seconds, attenuated);
}

void ScrollView::scrollToRight(float seconds, bool attenuated) {
    startScroll(getMinOffsetX(), seconds, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float seconds, bool attenuated) {
    startScroll(percentToOffsetX(percent), seconds, attenuated);
}

// Expects a target already within the ends. The start is the current x, so replacing a running
// scroll continues from where the content is, without a leap.
void ScrollView::startScroll(float toX, float seconds, bool attenuated) {
    // Written as a negation so that a time that is not a number also moves at once. An infinite
    // time would never make progress.
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
        stopAutoScroll();
        moveInnerTo(toX);
        return;
    }
    autoScroll_ = AutoScroll{true, attenuated, inner_->getPositionX(), toX, seconds, 0.0f};
    scheduleUpdate();
}

void ScrollView::stopAutoScroll() {
    if (autoScroll_.active) {
        autoScroll_.active = false;
        unscheduleUpdate();
    }
}

// Moves the content along the running scroll. From 0 to -500 over one second, half a second in
// gives -250 linear, or -437.5 eased. The last frame uses the destination itself instead of the
// formula, so rounding cannot leave it short.
void ScrollView::update(float dt) {
    if (!autoScroll_.active) {
        // cleanup clears the flag without unscheduling, so an update that finds no scroll drops
        // itself here.
        unscheduleUpdate();
        return;
    }
    // A negative frame time counts as zero, so the scroll never runs backwards.
    autoScroll_.elapsed += std::max(dt, 0.0f);
    float x = autoScroll_.toX;
    if (autoScroll_.elapsed >= autoScroll_.duration - TIME_TOLERANCE) {
        // Settle the state first: a listener may start the next scroll.
        stopAutoScroll();
    } else {
        float t = autoScroll_.elapsed / autoScroll_.duration;
        float progress = autoScroll_.attenuated ? easeOut(t) : t;
        x = autoScroll_.fromX + (autoScroll_.toX - autoScroll_.fromX) * progress;
    }
    // A listener may release the last other reference to the view; this one keeps it alive until
    // the move is done.
    retain();
    moveInnerTo(x);
    release();
}

// --- touches -----------------------------------------------------------------

bool ScrollView::handleTouchBegan(Touch* touch) {
    // One touch at a time: while one is held, a second finger is not claimed.
    if (touch == nullptr || touch_.active || !isTouchEnabled() || !isVisibleWithAncestors() ||
        !hitTest(touch->getLocation())) {
        return false;
    }
    // Catches moving content under the finger. If that was a spring-back, the content may rest
    // past an end until handleTouchEnded starts it again.
    stopAutoScroll();
    touch_ = TouchState{true, false, touch->getId(), touch->getLocation(), touch->getLocation().x};
    retain();
    onPressBegan(touch->getLocation());
    release();
    return true;
}

void ScrollView::handleTouchMoved(Touch* touch) {
    if (touch == nullptr || !touch_.active || touch->getId() != touch_.id) {
        return;
    }
    Vec2 location = touch->getLocation();
    retain();
    // The distance counts both axes, so a vertical move also ends the press. lastX has not changed
    // since the touch began, so the first drag step makes up the whole distance: from 100 through
    // 106 to 112, the content moves 12 at once.
    if (!touch_.dragging && location.distance(touch_.start) > DRAG_THRESHOLD) {
        touch_.dragging = true;
        onPressCancelled();
    }
    // Checked again because the hook above may have taken the view out of the scene, which ends
    // the touch in onExit.
    if (touch_.active && touch_.dragging) {
        float dx = location.x - touch_.lastX;
        touch_.lastX = location.x;
        stopAutoScroll();
        dragBy(dx);
    }
    release();
}

void ScrollView::handleTouchEnded(Touch* touch, bool cancelled) {
    if (touch == nullptr || !touch_.active || touch->getId() != touch_.id) {
        return;
    }
    bool wasDragging = touch_.dragging;
    // Cleared before the hooks, so listeners no longer see a drag and an onExit they cause does
    // not end the touch twice.
    touch_ = TouchState{};
    retain();
    if (cancelled) {
        // A drag already sent its cancellation when it began.
        if (!wasDragging) {
            onPressCancelled();
        }
    } else if (!wasDragging) {
        onPressEnded(touch->getLocation());
    }
    springBackIfOutside();
    release();
}

void ScrollView::dragBy(float dx) {
    float x = inner_->getPositionX();
    float minX = getMinOffsetX();
    float maxX = getMaxOffsetX();
    float target = x + dx;
    if (!bounceEnabled_) {
        moveInnerTo(std::clamp(target, minX, maxX));
        return;
    }
    // Further past an end the content follows the finger at a reduced rate;
    // what lies inside the range, and any way back, moves at full rate.
    if (dx > 0.0f && target > maxX) {
        // The point where resistance starts: the end itself, or the current x if already beyond
        // it. With the left end at 0, going from -10 by 30 gives a target of 20, of which 10 is
        // kept; from 10 by 20 the target is 30 and the result 20.
        float inside = std::max(x, maxX);
        target = inside + (target - inside) * DRAG_RESISTANCE;
    } else if (dx < 0.0f && target < minX) {
        float inside = std::min(x, minX);
        target = inside + (target - inside) * DRAG_RESISTANCE;
    }
    // A view 300 wide lets the content go at most 150 past either end.
    float overshoot = getContentSize().width * MAX_OVERSHOOT_RATIO;
    moveInnerTo(std::clamp(target, minX - overshoot, maxX + overshoot));
}

// The return is an ordinary eased auto-scroll, so it sends SCROLLING as it goes and a new touch
// can interrupt it. Content within its range is left alone.
void ScrollView::springBackIfOutside() {
    float x = inner_->getPositionX();
    if (x > getMaxOffsetX()) {
        dispatchScrollEvent(EventType::BOUNCE_LEFT);
        startScroll(getMaxOffsetX(), BOUNCE_BACK_SECONDS, true);
    } else if (x < getMinOffsetX()) {
        dispatchScrollEvent(EventType::BOUNCE_RIGHT);
        startScroll(getMinOffsetX(), BOUNCE_BACK_SECONDS, true);
    }
}

// --- running state -----------------------------------------------------------

void ScrollView::onEnter() {
    Widget::onEnter();
    // A clean-up on the way out dropped the listener; the view hears touches
    // again once it is back on screen.
    registerTouchListener();
}

void ScrollView::onExit() {
    // The dispatcher will not tell a view that left the scene how its touch
    // ended: end it here, quietly.
    if (touch_.active) {
        bool wasDragging = touch_.dragging;
        touch_ = TouchState{};
        if (!wasDragging) {
            onPressCancelled();
        }
        // No spring-back is started on the way out, so content dragged past an end is put back at
        // once, without events.
        clampInnerPosition();
    }
    Widget::onExit();
}

void ScrollView::cleanup() {
    Widget::cleanup();
    touch_ = TouchState{};
    autoScroll_.active = false;
    // With the scroll and touch state cleared, nothing would bring content back from past an end,
    // so it is pulled into range here.
    clampInnerPosition();
}

void ScrollView::draw(RenderQueue& queue) {
    const Size& size = getContentSize();
    // The clip is given in world space, so the view's own rectangle, starting at its bottom left
    // corner, is transformed first.
    queue.pushClip(getNodeToWorldTransform().apply(Rect(0.0f, 0.0f, size.width, size.height)));
}

}  // namespace engine
