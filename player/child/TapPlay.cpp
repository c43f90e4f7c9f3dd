/*
 * Taps the play button while it is shown, with a pause after each tap that went through.
 */
#include "player/child/TapPlay.h"

#include "player/child/ChildView.h"
#include "player/run/RunTarget.h"

void TapPlay::play(ChildView& view) {
    engine::Node* button = view.screen().playButton();
    if (!ChildView::isShown(button) || view.now() - lastTap_ < RETRY_SECONDS) {
        return;
    }
    // A tap that fails leaves the time alone, so the next call may retry.
    if (view.tap(button)) {
        ++taps_;
        lastTap_ = view.now();
    }
}

std::string TapPlay::whatItDid() const {
    return taps_ == 1 ? "tapped play" : "tapped play " + std::to_string(taps_) + " times";
}
