/*
 * Plays a hold as a small state machine spread over calls: one call puts the finger down, later
 * ones move it along a path computed from the frame count, and the last lifts it. The activity's
 * own dragging state is checked before each move, so the finger is not moved on after the game has
 * dropped the hold.
 */
#include "player/child/FlyingGrab.h"

#include "activities/touch/FlyingActivity.h"
#include "anim/CCZAnimation.h"
#include "app/Utils.h"
#include "engine/core/Sprite.h"
#include "hosts/sim/RunHarness.h"
#include "player/child/ChildView.h"
#include "player/run/RunTarget.h"

void FlyingGrab::play(ChildView& view) {
    auto* activity = dynamic_cast<FlyingActivity*>(view.screen().currentActivity());
    RunHarness& hand = view.input();
    if (holding_) {
        if (activity == nullptr || !activity->isDragging()) {
            // The hold did not take, or the game let go of it.
            hand.touchUp(finger_.x, finger_.y);
            holding_ = false;
            return;
        }
        // Frame 40 lifts the finger where it already is, so the last move sent is the one for
        // frame 39.
        if (++frame_ >= HOLD_FRAMES) {
            hand.touchUp(finger_.x, finger_.y);
            holding_ = false;
            return;
        }
        finger_ = fingerAt(frame_);
        hand.touchMove(finger_.x, finger_.y);
        return;
    }
    if (activity == nullptr || !activity->isActivityStarted() || activity->isActivityFinished() ||
        activity->isSinking() || activity->isDragging()) {
        return;
    }
    engine::Sprite* flyer = activity->getFlyer()->getSprite();
    if (!ChildView::isShown(flyer)) {
        return;
    }
    // The path is measured from this fixed point and not from the flyer, which moves along with
    // the finger during the hold.
    grabbedAt_ = *ChildView::centreOf(flyer);
    finger_ = grabbedAt_;
    hand.touchDown(finger_.x, finger_.y);
    holding_ = true;
    frame_ = 0;
    ++flights_;
}

// The path has three legs. With 40 frames a third is 13: up through frame 13, right through frame
// 26, then back left.
engine::Vec2 FlyingGrab::fingerAt(int frame) const {
    // Dividing by the scale factor turns design points into screen points: at a factor of 2 the
    // lift of 60 becomes 30.
    const float s = Utils::getScaleFactor();
    const int third = HOLD_FRAMES / 3;
    if (frame <= third) {
        return grabbedAt_ +
               engine::Vec2(0.0f, LIFT / s * static_cast<float>(frame) / static_cast<float>(third));
    }
    const engine::Vec2 top = grabbedAt_ + engine::Vec2(0.0f, LIFT / s);
    if (frame <= 2 * third) {
        return top +
               engine::Vec2(SWAY / s * static_cast<float>(frame - third) / static_cast<float>(third), 0.0f);
    }
    // The last leg takes the frames left over by the integer division, here 14: frame 33 gives 7 /
    // 14, half the sway.
    const float back = static_cast<float>(frame - 2 * third) / static_cast<float>(HOLD_FRAMES - 2 * third);
    return top + engine::Vec2(SWAY / s * (1.0f - back), 0.0f);
}

std::string FlyingGrab::whatItDid() const {
    return flights_ == 1 ? "flew them around and let go"
                         : "flew them around " + std::to_string(flights_) + " times";
}
