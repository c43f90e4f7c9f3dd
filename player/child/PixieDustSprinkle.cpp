/*
 * Performs a whole sprinkle inside one call, running the harness's frames itself between the
 * touches. The activity's state is therefore checked only before the stroke, and whether another
 * sprinkle is needed is decided by a later call.
 */
#include "player/child/PixieDustSprinkle.h"

#include "activities/touch/Activity26.h"
#include "anim/CCZAnimation.h"
#include "engine/core/Sprite.h"
#include "hosts/sim/RunHarness.h"
#include "player/child/ChildView.h"
#include "player/run/RunTarget.h"

void PixieDustSprinkle::play(ChildView& view) {
    auto* activity = dynamic_cast<Activity26*>(view.screen().currentActivity());
    if (activity == nullptr || !activity->isActivityStarted() || activity->isActivityFinished() ||
        activity->isSprinkling() || activity->getSprinkles() >= Activity26::SPRINKLES_TO_WIN) {
        return;
    }
    const engine::Sprite* background = activity->getCommonBackground();
    if (!ChildView::isShown(background)) {
        return;
    }
    const engine::Vec2 from = *ChildView::centreOf(background);

    // The stroke runs frames of its own: nothing of the activity is read after.
    RunHarness& hand = view.input();
    hand.touchDown(from.x, from.y);
    // A frame runs between the touch and the first move, and one after each move, so the stroke is
    // spread over 41 frames.
    hand.stepFrames(1);
    engine::Vec2 at = from;
    // Forty steps of (3, 1) take the finger 120 points right and 40 up from the middle.
    for (int n = 0; n < STROKE_FRAMES; ++n) {
        at = engine::Vec2(at.x + STEP_X, at.y + STEP_Y);
        hand.touchMove(at.x, at.y);
        hand.stepFrames(1);
    }
    hand.touchUp(at.x, at.y);
    ++sprinkles_;
}

std::string PixieDustSprinkle::whatItDid() const {
    return "sprinkled pixie dust " + std::to_string(sprinkles_) + (sprinkles_ == 1 ? " time" : " times");
}
