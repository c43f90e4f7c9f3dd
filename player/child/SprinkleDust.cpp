/*
 * Strokes Pobbin with one scripted touch when he is shown and the mouthless body is not. The
 * counter and time it leaves behind feed whatItDid and the pause before the next stroke.
 */
#include "player/child/SprinkleDust.h"

#include "activities/voice/Activity9.h"
#include "anim/CCZAnimation.h"
#include "engine/core/Sprite.h"
#include "hosts/sim/RunHarness.h"
#include "player/child/ChildView.h"
#include "player/run/RunTarget.h"

void SprinkleDust::play(ChildView& view) {
    auto* activity = dynamic_cast<Activity9*>(view.screen().currentActivity());
    // lastSprinkle_ starts at -3, so a first look at time 0 gives 0 - (-3) = 3, not below the
    // pause, and passes.
    if (activity == nullptr || !activity->isActivityStarted() || view.now() - lastSprinkle_ < PAUSE_SECONDS) {
        return;
    }
    // While he sings, the body without a mouth shows under the song's lips.
    const engine::Node* pobbin = activity->getPobbin();
    if (!ChildView::isShown(pobbin) || ChildView::isShown(activity->getMouthless())) {
        return;
    }
    const engine::Vec2 at = *ChildView::centreOf(pobbin);
    RunHarness& hand = view.input();
    hand.touchDown(at.x, at.y);
    hand.stepFrames(HOLD_FRAMES);
    hand.touchMove(at.x + STROKE_X, at.y + STROKE_Y);
    hand.stepFrames(HOLD_FRAMES);
    hand.touchUp(at.x + STROKE_X, at.y + STROKE_Y);
    ++sprinkles_;
    // Read after the stepped frames, so the pause runs from the lift.
    lastSprinkle_ = view.now();
}

std::string SprinkleDust::whatItDid() const {
    return "sprinkled dust " + std::to_string(sprinkles_) + (sprinkles_ == 1 ? " time" : " times");
}
