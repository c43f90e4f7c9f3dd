#pragma once
// The scene-graph node: placement (position, anchor, content size, scale,
// rotation), look (visibility, opacity, colour), order (z-order with stable
// order of arrival), identity (tag, name) and the children it owns.
//
// A node's timers, actions and listeners are registered at once but wait
// until the node is in the running scene; they pause when it leaves and are
// dropped when it is removed with clean-up or destroyed, so none of them can
// touch a node that is gone. Drawing is done by the renderer, which walks
// `getChildren()` in order and asks each node, through its draw hook, what it
// draws; nodes never touch GL and hold no renderer state.
//
// The world transform is computed once and kept until the node or one of its
// ancestors moves, turns, scales, skews, resizes or changes parent; the turn,
// scale and skew part of the node's own transform is kept until one of those
// three changes.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace engine {

class Action;
class ActionManager;
class EventDispatcher;
class RenderQueue;
class Scheduler;
class Touch;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    virtual bool init();

    // --- placement ------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    [[nodiscard]] virtual const Vec2& getPosition() const;
    void setPositionX(float x) { setPosition(Vec2(x, getPosition().y)); }
    void setPositionY(float y) { setPosition(Vec2(getPosition().x, y)); }
    [[nodiscard]] float getPositionX() const { return getPosition().x; }
    [[nodiscard]] float getPositionY() const { return getPosition().y; }

    virtual void setAnchorPoint(const Vec2& anchor);
    [[nodiscard]] const Vec2& getAnchorPoint() const { return anchorPoint_; }
    [[nodiscard]] Vec2 getAnchorPointInPoints() const;
    // Scenes and layers are placed by their origin: their anchor point only
    // pivots scale and rotation.
    void setIgnoreAnchorPointForPosition(bool ignore);
    [[nodiscard]] bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }

    virtual void setContentSize(const Size& size);
    [[nodiscard]] const Size& getContentSize() const { return contentSize_; }

    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The x scale; meaningful when both are equal.
    [[nodiscard]] float getScale() const { return scaleX_; }
    [[nodiscard]] float getScaleX() const { return scaleX_; }
    [[nodiscard]] float getScaleY() const { return scaleY_; }

    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    [[nodiscard]] float getRotation() const { return rotation_; }

    // Degrees: an x skew leans the node's vertical edges, a y skew its
    // horizontal ones.
    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);
    [[nodiscard]] float getSkewX() const { return skewX_; }
    [[nodiscard]] float getSkewY() const { return skewY_; }

    // --- look -----------------------------------------------------------
    virtual void setVisible(bool visible);
    [[nodiscard]] bool isVisible() const { return visible_; }

    virtual void setOpacity(std::uint8_t opacity);
    [[nodiscard]] std::uint8_t getOpacity() const { return opacity_; }
    // Own opacity times the parent's displayed opacity when cascading.
    [[nodiscard]] std::uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    [[nodiscard]] bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

    virtual void setColor(const Color3B& color);
    [[nodiscard]] const Color3B& getColor() const { return color_; }
    [[nodiscard]] Color3B getDisplayedColor() const;
    void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
    [[nodiscard]] bool isCascadeColorEnabled() const { return cascadeColor_; }

    // --- identity and order ---------------------------------------------
    void setTag(int tag) { tag_ = tag; }
    [[nodiscard]] int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    [[nodiscard]] const std::string& getName() const { return name_; }

    // Changing the z-order of a child re-sorts its siblings; children of equal
    // z-order keep the order in which they arrived.
    virtual void setLocalZOrder(int z);
    [[nodiscard]] int getLocalZOrder() const { return localZOrder_; }
    [[nodiscard]] std::uint64_t getOrderOfArrival() const { return orderOfArrival_; }

    // --- hierarchy ------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);

    // `cleanup` drops the child's (and its descendants') actions, timers and
    // listeners. Removing a node that is not a child is a no-op.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }

    virtual void reorderChild(Node* child, int localZOrder);
    // Sorts the children by (z-order, order of arrival) when the order changed.
    void sortAllChildren();

    [[nodiscard]] Node* getChildByTag(int tag) const;
    [[nodiscard]] Node* getChildByName(const std::string& name) const;
    // In drawing order: sorted by z-order, then by order of arrival. A child
    // removed while the list is being walked leaves a null in its place until
    // the next call; walk a copy to remove children on the way.
    [[nodiscard]] const std::vector<Node*>& getChildren() const {
        if (childrenNeedSort_ || childHoles_ != 0) {
            tidyChildren();
        }
        return children_;
    }
    [[nodiscard]] std::size_t getChildrenCount() const { return children_.size() - childHoles_; }
    [[nodiscard]] Node* getParent() const { return parent_; }
    [[nodiscard]] bool isAncestorOf(const Node* node) const;

    // --- running state --------------------------------------------------
    [[nodiscard]] bool isRunning() const { return running_; }
    // Entering the running scene: resumes this node's timers, actions and
    // listeners, then enters the children. Overrides must call the base.
    virtual void onEnter();
    // Leaving the running scene: pauses them. Overrides must call the base.
    virtual void onExit();
    // Drops this node's and its descendants' actions, timers and listeners.
    virtual void cleanup();

    // --- actions --------------------------------------------------------
    // Retains and starts the action on this node; returns it.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    [[nodiscard]] Action* getActionByTag(int tag) const;
    [[nodiscard]] std::size_t getNumberOfRunningActions() const;

    // --- scheduling -----------------------------------------------------
    static constexpr unsigned int REPEAT_FOREVER = 0xFFFFFFFEu;

    // Calls the virtual `update(dt)` every frame.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);

    // `repeat` counts the calls after the first one. An interval of 0 calls
    // every frame. Scheduling a selector that is already scheduled renews its
    // interval and keeps the time already elapsed.
    void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    void schedule(SEL_SCHEDULE selector, float interval);
    void schedule(SEL_SCHEDULE selector);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(SEL_SCHEDULE selector);
    [[nodiscard]] bool isScheduled(SEL_SCHEDULE selector) const;

    void schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat,
                  float delay, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    [[nodiscard]] bool isScheduled(const std::string& key) const;

    void unscheduleAllCallbacks();

    // Pauses or resumes this node's timers, actions and listeners (not its
    // children's).
    virtual void pause();
    virtual void resume();

    // --- transforms and spaces ------------------------------------------
    [[nodiscard]] virtual AffineTransform getNodeToParentTransform() const;
    [[nodiscard]] AffineTransform getParentToNodeTransform() const;
    [[nodiscard]] AffineTransform getNodeToWorldTransform() const;
    [[nodiscard]] AffineTransform getWorldToNodeTransform() const;
    [[nodiscard]] Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    [[nodiscard]] Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Relative to the anchor point instead of the bottom-left corner.
    [[nodiscard]] Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    [[nodiscard]] Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    [[nodiscard]] Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // The content rectangle in the parent's space.
    [[nodiscard]] virtual Rect getBoundingBox() const;

    [[nodiscard]] Scheduler* getScheduler() const { return scheduler_; }
    [[nodiscard]] ActionManager* getActionManager() const { return actionManager_; }
    [[nodiscard]] EventDispatcher* getEventDispatcher() const { return eventDispatcher_; }

    // --- drawing --------------------------------------------------------
    // Appends what this node itself shows (not its children) to the frame's
    // command list, in world points. Called only while the node and its
    // ancestors are visible. A node that draws nothing keeps the default.
    virtual void draw(RenderQueue& queue);

    // False once the world transform has been computed and nothing it
    // depends on has changed since.
    [[nodiscard]] bool isWorldTransformDirty() const { return worldTransformDirty_; }

protected:
    Node();
    ~Node() override;

    [[nodiscard]] bool isHeldByOwner() const override { return parent_ != nullptr; }
    // Subclasses that cache something derived from the transform or colour
    // hear of changes here.
    virtual void onTransformChanged() {}
    virtual void onDisplayedColorChanged() {}
    // For subclasses whose own transform changes by other means than the
    // setters here; also marks the descendants.
    void markTransformDirty();

    Vec2 position_;

private:
    void insertChild(Node* child, int localZOrder);
    void detachChild(Node* child, bool cleanup);
    // Closes the holes removals left, sorts when the order changed, and
    // renumbers the children's places.
    void tidyChildren() const;
    void closeChildHoles() const;
    void renumberChildren() const;
    void markSceneGraphChanged() const;
    void transformChanged();

    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    float skewX_ = 0.0f;
    float skewY_ = 0.0f;
    bool ignoreAnchorPointForPosition_ = false;
    mutable AffineTransform worldTransform_;
    mutable bool worldTransformDirty_ = true;
    // The scale, skew and rotation part of the node-to-parent transform (a to
    // d), kept until one of those changes: bounding boxes of nodes that only
    // move are asked every frame, and the sines are the costly part.
    mutable float linearA_ = 1.0f;
    mutable float linearB_ = 0.0f;
    mutable float linearC_ = 0.0f;
    mutable float linearD_ = 1.0f;
    mutable bool linearPartDirty_ = true;

    bool visible_ = true;
    std::uint8_t opacity_ = 255;
    Color3B color_ = Color3B::WHITE;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;

    int tag_ = INVALID_TAG;
    std::string name_;
    std::uint64_t orderOfArrival_ = 0;
    Node* parent_ = nullptr;
    // This node's place in its parent's children_ while it has a parent.
    mutable std::size_t indexInParent_ = 0;

    // What a walk of the tree reads of every node (drawing, the listener
    // order), kept together so that a walk touches few cache lines a node.
    //
    // A removed child leaves a null hole, closed at the next read of the
    // children or once holes make up half of the list, so that removing
    // children one by one costs the same at any count. The last entry is
    // never a hole.
    mutable std::vector<Node*> children_;
    mutable std::size_t childHoles_ = 0;
    // Where the event dispatcher's last rebuild of its listener order noted
    // this node's listeners: a rebuild marks the nodes it binds and then
    // walks the tree once, reading the marks instead of looking nodes up.
    friend class EventDispatcher;
    mutable std::uint64_t listenerOrderPass_ = 0;
    mutable std::uint32_t listenerOrderEntry_ = 0;
    int localZOrder_ = 0;
    mutable bool childrenNeedSort_ = false;
    bool running_ = false;

    Scheduler* scheduler_;
    ActionManager* actionManager_;
    EventDispatcher* eventDispatcher_;
};

}  // namespace engine
