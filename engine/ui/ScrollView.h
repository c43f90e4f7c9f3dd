#pragma once
// A horizontally scrolling window onto an inner container. The container is
// a plain node whose x is the scroll offset: 0 shows its left end, and
// (view width - container width) shows its right end. Children added to the
// view go into the container and scroll with it.
//
// The view hears touches itself: one one-by-one listener bound to it at
// scene-graph priority, which claims (and swallows) only touches that begin
// on its content rectangle while it and all its ancestors are visible and it
// is touch enabled. A touch that wanders more than DRAG_THRESHOLD points from
// where it began drags the content; one that does not is a press, which
// subclasses turn into selection. Dragging past an end with bounce enabled
// moves the content at half rate, and the release springs it back over
// BOUNCE_BACK_SECONDS; without bounce the content stops at the ends.
//
// Auto-scrolls run on the view's per-frame update, linear or eased out, and
// land exactly on their destination at the end of their time. Jumps are
// instant and send no events; drags, auto-scrolls and spring-backs do.
//
// It scrolls horizontally only and has no fling inertia. Its draw hook clips
// its children to the view's rectangle (the renderer's scissor; a turned view
// clips to its upright bounds).

#include "engine/ui/Widget.h"

#include <functional>

namespace engine {

class Event;
class EventListenerTouchOneByOne;
class ScrollViewContainer;

class ScrollView : public Widget {
public:
    enum class Direction { HORIZONTAL, VERTICAL };

    // A horizontal view never sends the vertical ones (0, 1, 5, 6); they keep
    // their numbers so that listeners can switch on the values.
    enum class EventType : int {
        SCROLL_TO_TOP = 0,
        SCROLL_TO_BOTTOM = 1,
        // The content arrived at its left end (offset 0) from inside.
        SCROLL_TO_LEFT = 2,
        // The content arrived at its right end from inside.
        SCROLL_TO_RIGHT = 3,
        // The content moved; sent before 2 or 3 for the same move.
        SCROLLING = 4,
        BOUNCE_TOP = 5,
        BOUNCE_BOTTOM = 6,
        // A released drag springs back from past the left or right end.
        BOUNCE_LEFT = 7,
        BOUNCE_RIGHT = 8,
    };
    using ScrollCallback = std::function<void(Ref* sender, EventType type)>;

    static constexpr float DRAG_THRESHOLD = 10.0f;
    static constexpr float BOUNCE_BACK_SECONDS = 0.3f;
    // Content dragged past an end goes no further than this share of the
    // view's width beyond it.
    static constexpr float MAX_OVERSHOOT_RATIO = 0.5f;

    static ScrollView* create();
    bool init() override;

    // Only HORIZONTAL is supported; VERTICAL is refused with a log line.
    void setDirection(Direction direction);
    [[nodiscard]] Direction getDirection() const { return Direction::HORIZONTAL; }

    void setBounceEnabled(bool enabled) { bounceEnabled_ = enabled; }
    [[nodiscard]] bool isBounceEnabled() const { return bounceEnabled_; }

    // --- the inner container ---------------------------------------------
    // Owned by the view; never detach it.
    [[nodiscard]] Node* getInnerContainer() const;
    [[nodiscard]] const Size& getInnerContainerSize() const;
    [[nodiscard]] Vec2 getInnerContainerPosition() const;
    // The width is kept at least the view's width; the height always follows
    // the view's. The offset is pulled back into range without events.
    void setInnerContainerSize(const Size& size);
    // The offsets of the right end (the smallest x, never above 0) and the
    // left end (0).
    [[nodiscard]] float getMinOffsetX() const;
    [[nodiscard]] float getMaxOffsetX() const { return 0.0f; }

    // The container follows the new height; subclasses re-lay out.
    void setContentSize(const Size& size) override;

    // Children go into the inner container: they scroll with the content.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    // Empties the inner container; the container itself stays.
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // --- jumps: instant, no events, stop a running auto-scroll ------------
    void jumpToLeft();
    void jumpToRight();
    // 0 is the left end, 100 the right end; values outside are clamped, and a
    // value that is not a number jumps to the left end with a log line.
    void jumpToPercentHorizontal(float percent);
    // Only the x of `innerPosition` counts; it is clamped to the ends.
    void jumpToDestination(const Vec2& innerPosition);

    // --- auto-scrolls: over time, with scroll events ---------------------
    // The container's x moves to `destination.x` (clamped to the ends; the y
    // is ignored) over `seconds`, eased out when `attenuated`. A time of zero
    // or less moves at once. A new auto-scroll replaces the running one; a
    // touch that begins on the view, or a drag, stops it.
    void startAutoScrollToDestination(const Vec2& destination, float seconds, bool attenuated);
    void scrollToLeft(float seconds, bool attenuated);
    void scrollToRight(float seconds, bool attenuated);
    void scrollToPercentHorizontal(float percent, float seconds, bool attenuated);
    void stopAutoScroll();
    [[nodiscard]] bool isAutoScrolling() const { return autoScroll_.active; }
    // True while a claimed touch has turned into a drag.
    [[nodiscard]] bool isDragging() const { return touch_.active && touch_.dragging; }

    // One listener; a later call replaces it, an empty function removes it.
    void addScrollEventListener(const ScrollCallback& callback) { scrollCallback_ = callback; }

    // Advances a running auto-scroll or spring-back.
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

    void draw(RenderQueue& queue) override;

protected:
    ScrollView();
    ~ScrollView() override;

    // A claimed touch began; `worldPoint` is on the view.
    virtual void onPressBegan(const Vec2& /*worldPoint*/) {}
    // A claimed touch ended without having turned into a drag.
    virtual void onPressEnded(const Vec2& /*worldPoint*/) {}
    // The press became a drag or the touch was cancelled.
    virtual void onPressCancelled() {}
    // A child of the inner container is about to be removed from it, by
    // whatever route.
    virtual void onInnerChildRemoved(Node* /*child*/) {}
    // The view's size changed.
    virtual void onSizeChanged() {}

    void dispatchScrollEvent(EventType type);

private:
    friend class ScrollViewContainer;

    struct TouchState {
        bool active = false;
        bool dragging = false;
        int id = 0;
        Vec2 start;
        float lastX = 0.0f;
    };
    struct AutoScroll {
        bool active = false;
        bool attenuated = false;
        float fromX = 0.0f;
        float toX = 0.0f;
        float duration = 0.0f;
        float elapsed = 0.0f;
    };

    void registerTouchListener();
    bool handleTouchBegan(Touch* touch);
    void handleTouchMoved(Touch* touch);
    void handleTouchEnded(Touch* touch, bool cancelled);
    void startScroll(float toX, float seconds, bool attenuated);
    // Moves the container and sends SCROLLING and, on arrival at an end,
    // SCROLL_TO_LEFT or SCROLL_TO_RIGHT.
    void moveInnerTo(float x);
    void dragBy(float dx);
    void springBackIfOutside();
    void clampInnerPosition();
    [[nodiscard]] float clampOffsetX(float x) const;
    [[nodiscard]] float percentToOffsetX(float percent) const;

    ScrollViewContainer* inner_ = nullptr;
    Size requestedInnerSize_;
    bool bounceEnabled_ = false;
    EventListenerTouchOneByOne* touchListener_ = nullptr;
    TouchState touch_;
    AutoScroll autoScroll_;
    ScrollCallback scrollCallback_;
};

}  // namespace engine
