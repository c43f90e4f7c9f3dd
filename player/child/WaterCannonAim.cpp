#include "player/child/WaterCannonAim.h"

#include "activities/touch/Activity7.h"
#include "anim/CCZAnimation.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/Sprite.h"
#include "hosts/sim/RunHarness.h"
#include "player/child/ChildView.h"
#include "player/run/RunTarget.h"

#include <algorithm>
#include <optional>

void WaterCannonAim::play(ChildView& view) {
    auto* activity = dynamic_cast<Activity7*>(view.screen().currentActivity());
    if (activity == nullptr) {
        lift(view);
        return;
    }
    hitsSeen_ = std::max(hitsSeen_, activity->getHitCount());
    // Nothing to aim at before the deck shows, while it is gone in the
    // background, or once both have fallen.
    if (!activity->isActivityStarted() || !ChildView::isShown(activity->getBackground()) ||
        activity->getHitCount() >= Activity7::HITS_TO_WIN) {
        lift(view);
        return;
    }
    const std::optional<engine::Vec2> cannon = ChildView::centreOf(activity->getCannon()->getSprite());
    const std::optional<engine::Vec2> captain = ChildView::centreOf(activity->getGrimble()->getSprite());
    const std::optional<engine::Vec2> spray = ChildView::centreOf(activity->getWaterParticle());
    if (!cannon || !captain || !spray) {
        return;
    }
    RunHarness& hand = view.input();
    if (!holding_) {
        finger_ = *cannon;
        hand.touchDown(finger_.x, finger_.y);
        holding_ = true;
        ++grabs_;
        return;
    }
    // From where the cannon stands, not where the finger went: at either end
    // of its travel the finger may run on, the cannon does not.
    finger_.x = cannon->x + std::clamp(captain->x - spray->x, -MAX_SLIDE, MAX_SLIDE);
    hand.touchMove(finger_.x, finger_.y);
}

void WaterCannonAim::lift(ChildView& view) {
    if (!holding_) {
        return;
    }
    holding_ = false;
    view.input().touchUp(finger_.x, finger_.y);
}

std::string WaterCannonAim::whatItDid() const {
    return "soaked the captain " + std::to_string(hitsSeen_) + (hitsSeen_ == 1 ? " time" : " times");
}
