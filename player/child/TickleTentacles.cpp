/*
 * Plays the tickling game by rubbing one untickled tentacle per call, the lowest index first.
 * Press, strokes and lift all happen inside `play`, which steps 13 frames itself, so the next
 * target is chosen from a new look at the activity.
 */
#include "player/child/TickleTentacles.h"

#include "activities/touch/Activity24.h"
#include "engine/app/Director.h"
#include "engine/core/Sprite.h"
#include "hosts/sim/RunHarness.h"
#include "player/child/ChildView.h"
#include "player/run/RunTarget.h"

// A rub shorter than the game's tickle distance would never tickle.
static_assert(TickleTentacles::STROKE_DESIGN_UNITS * TickleTentacles::STROKES > Activity24::TICKLE_DISTANCE);

void TickleTentacles::play(ChildView& view) {
    auto* activity = dynamic_cast<Activity24*>(view.screen().currentActivity());
    if (activity == nullptr || !activity->isActivityStarted() || activity->isActivityFinished() ||
        activity->isTickleBusy() || view.now() - lastRub_ < PAUSE_SECONDS) {
        return;
    }
    const engine::Sprite* background = activity->getBackground();
    if (!ChildView::isShown(background)) {
        return;
    }
    int target = -1;
    for (int i = 0; i < Activity24::TENTACLE_COUNT; ++i) {
        if (!activity->getTentacle(i).m_bTickled) {
            target = i;
            break;
        }
    }
    if (target < 0) {
        return;
    }
    // The middle of the tentacle's area, from design points to the screen.
    const float s = engine::Director::getInstance()->getContentScaleFactor();
    // A quarter of each corner adds up to their average, which relies on the area having four
    // corners.
    engine::Vec2 middle;
    for (const engine::Vec2& corner : activity->getTentacle(target).m_area) {
        middle = middle + corner * 0.25f;
    }
    const engine::Vec2 at = background->convertToWorldSpace(engine::Vec2(middle.x / s, middle.y / s));
    const float half = STROKE_DESIGN_UNITS / s * 0.5f;

    // The rub runs frames of its own: nothing of the activity is read after.
    RunHarness& hand = view.input();
    hand.touchDown(at.x - half, at.y);
    hand.stepFrames(1);
    float x = at.x - half;
    // Even moves go to the right end, odd ones to the left. The press was at the left end, so each
    // move covers the full 40 design units: 12 of them make 480.
    for (int n = 0; n < STROKES; ++n) {
        x = n % 2 == 0 ? at.x + half : at.x - half;
        hand.touchMove(x, at.y);
        hand.stepFrames(1);
    }
    hand.touchUp(x, at.y);
    ++rubs_;
    // Read after the rub, so the pause counts from the lift.
    lastRub_ = view.now();
}

std::string TickleTentacles::whatItDid() const {
    return "rubbed tentacles " + std::to_string(rubs_) + (rubs_ == 1 ? " time" : " times");
}
