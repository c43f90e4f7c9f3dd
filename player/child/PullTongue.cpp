#include "player/child/PullTongue.h"

#include "activities/voice/Activity3.h"
#include "app/Utils.h"
#include "engine/core/Sprite.h"
#include "hosts/sim/RunHarness.h"
#include "player/child/ChildView.h"
#include "player/run/RunTarget.h"

void PullTongue::play(ChildView& view) {
    auto* activity = dynamic_cast<Activity3*>(view.screen().currentActivity());
    if (activity == nullptr || pulled_) {
        return;
    }
    if (activity->isPulled()) {
        pulled_ = true;
        return;
    }
    const engine::Sprite* glow = activity->getTongueGlow();
    if (!activity->isActivityStarted() || !ChildView::isDrawn(glow)) {
        return;
    }
    const engine::Vec2 from = *ChildView::centreOf(glow);
    // The drag runs frames: the step may be over and gone when it returns,
    // so the outcome is read at the next look.
    view.input().drag(from.x, from.y, from.x, from.y - PULL_DISTANCE / Utils::getScaleFactor(), PULL_SECONDS);
    ++pulls_;
}

std::string PullTongue::whatItDid() const {
    return pulls_ == 1 ? "pulled the tongue" : "pulled it " + std::to_string(pulls_) + " times";
}
