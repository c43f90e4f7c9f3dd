#include "player/child/TurnSpyglass.h"

#include "activities/voice/Activity1_2.h"
#include "app/Utils.h"
#include "engine/core/Sprite.h"
#include "hosts/sim/RunHarness.h"
#include "player/child/ChildView.h"
#include "player/run/RunTarget.h"

void TurnSpyglass::play(ChildView& view) {
    auto* activity = dynamic_cast<Activity1_2*>(view.screen().currentActivity());
    if (activity == nullptr || won_ || !activity->isActivityStarted() || view.now() < nextTry_) {
        return;
    }
    if (activity->isWon()) {
        won_ = true;
        return;
    }
    const engine::Sprite* glow = activity->getHandleGlow();
    // The first grab waits for the glow to show; a retry takes the handle
    // where its glow was, hidden or not.
    if (glow == nullptr || (drags_ == 0 && !ChildView::isDrawn(glow))) {
        return;
    }
    const engine::Vec2 from = *ChildView::centreOf(glow);
    // The drag runs frames: the step may be over and gone when it returns,
    // so whether it won is read at the next look.
    view.input().drag(from.x, from.y, from.x, DRAG_TO_Y / Utils::getScaleFactor(), DRAG_SECONDS);
    ++drags_;
    nextTry_ = view.now() + RETRY_SECONDS;
}

std::string TurnSpyglass::whatItDid() const {
    return drags_ == 1 ? "turned the spyglass" : "turned it in " + std::to_string(drags_) + " drags";
}
