/*
 * Works towards one thumbnail with at most one touch per look, choosing it from the playhead's
 * current mode: the arrow while compact, a swipe or the final tap while full. The next look is put
 * off by the settle time, and positions are measured afresh then, so a swipe need not land
 * exactly.
 */
#include "player/child/OpenThumbnail.h"

#include "engine/core/Sprite.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Widget.h"
#include "hosts/sim/RunHarness.h"
#include "player/child/ChildView.h"
#include "player/run/RunTarget.h"
#include "playhead/PlayHead.h"

#include <algorithm>

void OpenThumbnail::play(ChildView& view) {
    PlayHead* playHead = view.screen().playHead();
    if (tapped_ || playHead == nullptr || view.now() < nextTouch_) {
        return;
    }
    // Set before the mode is known, so a look that finds the bar in between modes or the item
    // missing also waits its turn.
    nextTouch_ = view.now() + SETTLE_SECONDS;
    const PlayHead::PlayHeadDisplayMode mode = playHead->getDisplayMode();
    if (mode == PlayHead::PLAYHEAD_MODE_COMPACT) {
        view.tap(playHead->getDownArrow());
        return;
    }
    engine::ListView* list = playHead->getListView();
    // Thumbnails count from 1, list items from 0.
    engine::Widget* item = list == nullptr ? nullptr : list->getItem(thumbnail_ - 1);
    if (mode != PlayHead::PLAYHEAD_MODE_FULL || item == nullptr) {
        return;
    }
    const engine::Vec2 centre = *ChildView::centreOf(item);
    const engine::Size size = list->getContentSize();
    const engine::Vec2 left = list->convertToWorldSpace(engine::Vec2(0.0f, size.height / 2.0f));
    const engine::Vec2 right = list->convertToWorldSpace(engine::Vec2(size.width, size.height / 2.0f));
    const float half = item->getContentSize().width / 2.0f;
    // Both edges of the item must lie within the row; one that is partly cut off is swiped further
    // in first.
    if (centre.x - half >= left.x && centre.x + half <= right.x) {
        view.tap(item);
        tapped_ = true;
        return;
    }
    // Swipe the row so that the thumbnail comes to the middle, at most most
    // of a view's width at a time.
    const float middle = (left.x + right.x) / 2.0f;
    // With a row from 0 to 500 and the item's centre at 900, the middle is 250 and the wanted
    // shift of -650 is cut to -200: the finger goes from 350 to 150, and later looks do the rest.
    const float reach = (right.x - left.x) * 0.4f;
    const float shift = std::clamp(middle - centre.x, -reach, reach);
    view.input().drag(middle - shift / 2.0f, left.y, middle + shift / 2.0f, left.y, SWIPE_SECONDS);
    ++swipes_;
}

std::string OpenThumbnail::whatItDid() const {
    return "opened thumbnail " + std::to_string(thumbnail_) +
           (swipes_ > 0 ? " after " + std::to_string(swipes_) + " swipe(s)" : "");
}
