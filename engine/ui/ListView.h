#pragma once
// The horizontal list view: a scroll view whose items are widgets laid out
// left to right in the inner container, each after the previous one's right
// margin, the list's item margin and its own left margin. An item is placed
// by its anchor, so an item anchored at its centre (an image view) sits
// centred on its position. Across the list, items lean on the top edge (with
// their top margin), the bottom edge (bottom margin) or the middle, chosen by
// the item's own gravity, else the list's; gravities that name the list's
// own axis (LEFT, RIGHT, CENTER_HORIZONTAL) leave items at the top.
//
// Items are laid out again whenever one is added or removed and when the
// item margin, the gravity or the list's size change; after changing an
// item's size or margins, call `forceDoLayout`. The inner container's width
// becomes the items' extent (at least the list's width), replacing any width
// set before.
//
// Children added with `addChild` are not items: they scroll with the content
// but are neither laid out nor selectable.
//
// Selection: a press on an item sends ON_SELECTED_ITEM_START and makes it the
// selected index; if the touch then ends on the same item without having
// become a drag, ON_SELECTED_ITEM_END follows. A press that becomes a drag,
// is cancelled or ends elsewhere sends nothing more and gives the selected
// index back to what it was. The items' own touch flags are not consulted;
// hidden items cannot be pressed.

#include "engine/ui/ScrollView.h"

#include <functional>
#include <vector>

namespace engine {

class ListView : public ScrollView {
public:
    enum class EventType : int { ON_SELECTED_ITEM_START = 0, ON_SELECTED_ITEM_END = 1 };
    using ScrollEventType = ScrollView::EventType;
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };
    using ListViewCallback = std::function<void(Ref* sender, EventType type)>;

    static constexpr int NO_INDEX = -1;

    static ListView* create();

    // Space between neighbouring items, added to their own margins.
    void setItemsMargin(float margin);
    [[nodiscard]] float getItemsMargin() const { return itemsMargin_; }
    void setGravity(Gravity gravity);
    [[nodiscard]] Gravity getGravity() const { return gravity_; }

    // Appends an item; a null item or one that already has a parent is
    // refused with a log line.
    void pushBackCustomItem(Widget* item);
    // An index out of range is refused with a log line.
    void removeItem(int index);
    void removeAllItems();

    // Null, with a log line, for an index out of range.
    [[nodiscard]] Widget* getItem(int index) const;
    [[nodiscard]] const std::vector<Widget*>& getItems() const { return items_; }
    // NO_INDEX for a widget that is not an item of this list.
    [[nodiscard]] int getIndex(const Widget* item) const;
    // NO_INDEX until an item has been pressed.
    [[nodiscard]] int getCurSelectedIndex() const { return curSelectedIndex_; }

    // All three lay the items out now.
    void doLayout();
    void forceDoLayout() { doLayout(); }
    void refreshView() { doLayout(); }

    // One listener; a later call replaces it, an empty function removes it.
    void addEventListener(const ListViewCallback& callback) { eventCallback_ = callback; }

protected:
    ListView() = default;

    void onPressBegan(const Vec2& worldPoint) override;
    void onPressEnded(const Vec2& worldPoint) override;
    void onPressCancelled() override;
    void onInnerChildRemoved(Node* child) override;
    void onSizeChanged() override { doLayout(); }

private:
    [[nodiscard]] int itemIndexAt(const Vec2& worldPoint) const;
    [[nodiscard]] float crossAxisY(const Widget& item, float height, float anchorY) const;
    void dispatchEvent(EventType type);

    std::vector<Widget*> items_;
    float itemsMargin_ = 0.0f;
    Gravity gravity_ = Gravity::TOP;
    int curSelectedIndex_ = NO_INDEX;
    // While a press is under way: the pressed item and the selection to give
    // back if the press comes to nothing.
    int pressedIndex_ = NO_INDEX;
    int indexBeforePress_ = NO_INDEX;
    ListViewCallback eventCallback_;
};

}  // namespace engine
