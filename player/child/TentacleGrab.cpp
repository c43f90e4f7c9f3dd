#include "player/child/TentacleGrab.h"

#include "activities/touch/Activity15.h"
#include "engine/core/Sprite.h"
#include "player/child/ChildView.h"
#include "player/run/RunTarget.h"

void TentacleGrab::play(ChildView& view) {
    const auto* shelf = dynamic_cast<const Activity15*>(view.screen().currentActivity());
    // The lead-in plays until the shelf shows; the arm's take is watched out.
    if (shelf == nullptr || !ChildView::isShown(shelf->getCommonBackground()) || shelf->isTentacleBusy() ||
        view.now() - lastTap_ < TAP_INTERVAL_SECONDS) {
        return;
    }
    for (int k = 0; k < Activity15::STEP_COUNT; ++k) {
        // A pulsing highlight is seen through its whole pulse.
        if (ChildView::isDrawn(shelf->getGlow(k))) {
            if (view.tap(shelf->getItem(k))) {
                lastTap_ = view.now();
                ++taps_;
            }
            return;
        }
    }
}

std::string TentacleGrab::whatItDid() const { return "tapped " + std::to_string(taps_) + " glowing props"; }
