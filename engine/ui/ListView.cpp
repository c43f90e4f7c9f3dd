/*
 * Lays widgets out in a row and turns presses on them into a selected index. items_ holds their
 * order, while the scroll view's inner container holds the same widgets as children. Removal runs
 * one way: the container announces the child, then onInnerChildRemoved drops it from items_, mends
 * the stored indices and lays out again. Touches arrive through the press hooks, which look items
 * up by point and call the listener. The pointers in items_ are not retained here, so they must
 * never outlast the container's hold on the widgets.
 */
#include "engine/ui/ListView.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

enum class Lean { TOP, BOTTOM, MIDDLE };

// The item's own vertical gravity wins, then the list's; a gravity along the
// list's axis says nothing across it, so the item leans on the top.
Lean leanOf(LinearLayoutParameter::LinearGravity own, ListView::Gravity list) {
    switch (own) {
        case LinearLayoutParameter::LinearGravity::TOP:
            return Lean::TOP;
        case LinearLayoutParameter::LinearGravity::BOTTOM:
            return Lean::BOTTOM;
        case LinearLayoutParameter::LinearGravity::CENTER_VERTICAL:
            return Lean::MIDDLE;
        // NONE and the horizontal gravities go on to the list's gravity: an item with LEFT in a
        // BOTTOM list leans on the bottom.
        default:
            break;
    }
    switch (list) {
        case ListView::Gravity::BOTTOM:
            return Lean::BOTTOM;
        case ListView::Gravity::CENTER_VERTICAL:
            return Lean::MIDDLE;
        default:
            return Lean::TOP;
    }
}

}  // namespace

ListView* ListView::create() {
    auto* list = new ListView();
    if (!list->init()) {
        delete list;
        return nullptr;
    }
    list->autorelease();
    return list;
}

void ListView::setItemsMargin(float margin) {
    // A NaN or infinite margin would spread through the layout cursor into the position of later
    // items. Negative margins pass and draw items closer.
    if (!std::isfinite(margin)) {
        log("ListView::setItemsMargin: margin is not a finite number; keeping %g", itemsMargin_);
        return;
    }
    itemsMargin_ = margin;
    doLayout();
}

void ListView::setGravity(Gravity gravity) {
    gravity_ = gravity;
    doLayout();
}

// --- items -------------------------------------------------------------------

void ListView::pushBackCustomItem(Widget* item) {
    if (item == nullptr) {
        log("ListView::pushBackCustomItem: item is null; nothing added");
        return;
    }
    // This also keeps an item from being listed twice, since its parent is then the inner
    // container.
    if (item->getParent() != nullptr) {
        log("ListView::pushBackCustomItem: item already has a parent; remove it from there first");
        return;
    }
    items_.push_back(item);
    getInnerContainer()->addChild(item);
    doLayout();
}

void ListView::removeItem(int index) {
    Widget* item = getItem(index);
    if (item != nullptr) {
        // The container tells onInnerChildRemoved, which forgets the item.
        getInnerContainer()->removeChild(item, true);
    }
}

void ListView::removeAllItems() {
    // Each removal comes back through onInnerChildRemoved, which shrinks items_, so the loop ends.
    // Children that are not items stay.
    while (!items_.empty()) {
        getInnerContainer()->removeChild(items_.back(), true);
    }
}

Widget* ListView::getItem(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) {
        log("ListView::getItem: index %d is outside 0..%d; no item", index,
            static_cast<int>(items_.size()) - 1);
        return nullptr;
    }
    return items_[static_cast<std::size_t>(index)];
}

int ListView::getIndex(const Widget* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? NO_INDEX : static_cast<int>(it - items_.begin());
}

void ListView::onInnerChildRemoved(Node* child) {
    auto it = std::find(items_.begin(), items_.end(), child);
    if (it == items_.end()) {
        return;
    }
    int removed = static_cast<int>(it - items_.begin());
    items_.erase(it);
    // Indices after the removed item shift down by one; one on it is gone.
    auto shift = [removed](int& index) {
        if (index == removed) {
            index = NO_INDEX;
        } else if (index > removed) {
            --index;
        }
    };
    // With index 1 removed, 3 becomes 2, 1 becomes NO_INDEX and 0 stays. NO_INDEX is below any
    // removed index, so it stays too.
    shift(curSelectedIndex_);
    shift(pressedIndex_);
    shift(indexBeforePress_);
    doLayout();
}

// --- layout ------------------------------------------------------------------

float ListView::crossAxisY(const Widget& item, float height, float anchorY) const {
    const Margin& margin = item.getLayoutParameter().getMargin();
    float listHeight = getContentSize().height;
    float bottom = 0.0f;
    switch (leanOf(item.getLayoutParameter().getGravity(), gravity_)) {
        case Lean::TOP:
            bottom = listHeight - margin.top - height;
            break;
        case Lean::BOTTOM:
            bottom = margin.bottom;
            break;
        case Lean::MIDDLE:
            // Centres the item in the band left between the margins. In a list 100 high with
            // margins of 10 below and 20 above, the band's middle is 45, so an item 30 high has
            // its bottom at 30.
            bottom = (margin.bottom + listHeight - margin.top) / 2.0f - height / 2.0f;
            break;
    }
    return bottom + anchorY * height;
}

void ListView::doLayout() {
    float cursor = 0.0f;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        Widget* item = items_[i];
        const Margin& margin = item->getLayoutParameter().getMargin();
        // A mirrored item has a negative scale but still takes up a positive width.
        float width = item->getContentSize().width * std::fabs(item->getScaleX());
        float height = item->getContentSize().height * std::fabs(item->getScaleY());
        Vec2 anchor = item->isIgnoreAnchorPointForPosition() ? Vec2::ZERO : item->getAnchorPoint();
        // Two centre-anchored items 100 and 50 wide, each with a left margin of 10, and an item
        // margin of 5: the first sits at x 60, the cursor moves to 115, the second sits at 150 and
        // the extent is 175.
        float x = cursor + margin.left + anchor.x * width;
        item->setPosition(x, crossAxisY(*item, height, anchor.y));
        cursor += margin.left + width + margin.right;
        if (i + 1 < items_.size()) {
            cursor += itemsMargin_;
        }
    }
    setInnerContainerSize(Size(cursor, getContentSize().height));
}

// --- selection ---------------------------------------------------------------

int ListView::itemIndexAt(const Vec2& worldPoint) const {
    // From the last: of overlapping items the one drawn on top wins.
    for (std::size_t i = items_.size(); i-- > 0;) {
        const Widget* item = items_[i];
        if (item->isVisible() && item->hitTest(worldPoint)) {
            return static_cast<int>(i);
        }
    }
    return NO_INDEX;
}

void ListView::onPressBegan(const Vec2& worldPoint) {
    int index = itemIndexAt(worldPoint);
    if (index == NO_INDEX) {
        return;
    }
    pressedIndex_ = index;
    // Kept before the selection changes, so that a drag or cancellation can give it back. The
    // listener already reads the new index when the start event arrives.
    indexBeforePress_ = curSelectedIndex_;
    curSelectedIndex_ = index;
    dispatchEvent(EventType::ON_SELECTED_ITEM_START);
}

void ListView::onPressEnded(const Vec2& worldPoint) {
    if (pressedIndex_ == NO_INDEX) {
        return;
    }
    int pressed = pressedIndex_;
    // Cleared before the event, so a listener that changes the list finds no press under way.
    pressedIndex_ = NO_INDEX;
    // An item may reach beyond the list's rectangle, so the point must lie on the list as well as
    // on the item.
    if (hitTest(worldPoint) && itemIndexAt(worldPoint) == pressed) {
        curSelectedIndex_ = pressed;
        dispatchEvent(EventType::ON_SELECTED_ITEM_END);
    } else {
        curSelectedIndex_ = indexBeforePress_;
    }
}

void ListView::onPressCancelled() {
    if (pressedIndex_ == NO_INDEX) {
        return;
    }
    pressedIndex_ = NO_INDEX;
    curSelectedIndex_ = indexBeforePress_;
}

void ListView::dispatchEvent(EventType type) {
    if (eventCallback_) {
        // A copy: the call-back may replace itself.
        ListViewCallback callback = eventCallback_;
        callback(this, type);
    }
}

}  // namespace engine
