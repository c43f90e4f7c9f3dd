/*
 * Plays one frame at a time: counts a turn when it begins, then, if tilting steers, picks a side
 * and a height correction from Pobbin's position and sends one tilt.
 */
#include "player/child/BuzzAround.h"

#include "activities/motion/Activity10.h"
#include "anim/CCZAnimation.h"
#include "engine/app/Director.h"
#include "hosts/sim/RunHarness.h"
#include "player/child/ChildView.h"
#include "player/run/RunTarget.h"

void BuzzAround::play(ChildView& view) {
    const auto* game = dynamic_cast<const Activity10*>(view.screen().currentActivity());
    if (game == nullptr) {
        return;
    }
    // A turn shows as Pobbin vanishing behind the turn animation.
    const bool turning = game->isTurning();
    // Counts only the frame where turning starts, since a turn may last several.
    if (turning && !sawTurning_) {
        ++turnsSeen_;
    }
    sawTurning_ = turning;
    if (!game->isTiltEnabled() || turning) {
        return;
    }

    const float s = engine::Director::getInstance()->getContentScaleFactor();
    const engine::Vec2 at = game->getPobbin()->getSpritePosition();
    const float middle = game->middleX();
    // Between the two limits the side is kept. With a middle of 240 and a scale of 2 it changes
    // past 340 and below 140.
    if (leaningRight_ && at.x > middle + SWING / s) {
        leaningRight_ = false;
    } else if (!leaningRight_ && at.x < middle - SWING / s) {
        leaningRight_ = true;
    }
    const double side = leaningRight_ ? SIDE_LEAN : -SIDE_LEAN;
    const float cruise = CRUISE_Y / s;
    // Within 5 points of the cruise height there is no correction.
    const double height = at.y < cruise - 5.0f ? HEIGHT_LEAN : at.y > cruise + 5.0f ? -HEIGHT_LEAN : 0.0;
    // Lying almost flat, screen up.
    view.input().tilt(side, height, -0.9);
    ++tilts_;
}

std::string BuzzAround::whatItDid() const {
    return "tilted " + std::to_string(tilts_) + " times, Pobbin turned " + std::to_string(turnsSeen_) +
           " times";
}
