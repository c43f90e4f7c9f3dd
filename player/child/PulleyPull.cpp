#include "player/child/PulleyPull.h"

#include "activities/touch/Activity16.h"
#include "anim/CCZAnimation.h"
#include "engine/core/Sprite.h"
#include "hosts/sim/RunHarness.h"
#include "player/child/ChildView.h"
#include "player/run/RunTarget.h"

namespace {

// Where the hands go, in the areas where the game takes the rope: across the
// middle of the pull down, a little under its top, so that the whole pull
// down stays in it; up the middle of the pull sideways, a little inside its
// left edge, so that the pull to the right does.
constexpr float DOWN_GRIP_INSET = 20.0f;
constexpr float SIDE_GRIP_INSET = 10.0f;
constexpr engine::Vec2 DOWN_GRIP(Activity16::DOWN_AREA.getMidX(),
                                 Activity16::DOWN_AREA.getMaxY() - DOWN_GRIP_INSET);
constexpr engine::Vec2 SIDE_GRIP(Activity16::SIDE_AREA.getMinX() + SIDE_GRIP_INSET,
                                 Activity16::SIDE_AREA.getMidY());

// A design point of the game, on the screen: the background spans the
// game's design grid.
engine::Vec2 onScreen(const engine::Node* background, const engine::Vec2& design) {
    const engine::Size& size = background->getContentSize();
    const engine::Size& grid = Activity16::DESIGN_GRID;
    return background->convertToWorldSpace(
        engine::Vec2(design.x * size.width / grid.width, design.y * size.height / grid.height));
}

}  // namespace

void PulleyPull::play(ChildView& view) {
    const auto* game = dynamic_cast<const Activity16*>(view.screen().currentActivity());
    const double now = view.now();
    // Compared before the null check, so that leaving the activity also clears the pull.
    if (game != activity_) {
        // A new activity, or the same step made again: nothing is held.
        activity_ = game;
        pull_ = Pull::NONE;
    }
    if (game == nullptr || !ChildView::isShown(game->getCommonBackground())) {
        return;
    }
    const engine::Node* background = game->getCommonBackground();
    const int left = game->getLeftPulley()->getCurrentFrameNo();
    const bool allTheWay = game->getLeftPulley()->isLastFrame() && game->getRightPulley()->isLastFrame();

    if (pull_ == Pull::NONE) {
        // The arrow shows the way first; a released rope may still slide.
        if (now < restUntil_ || ChildView::isDrawn(game->getArrow()->getSprite())) {
            return;
        }
        // The direction is chosen afresh for each grip. If the left pulley has slid back below
        // PHASE_FRAME by then, the next pull goes down again.
        pull_ = left < Activity16::PHASE_FRAME ? Pull::DOWN : Pull::SIDEWAYS;
        finger_ = pull_ == Pull::DOWN ? DOWN_GRIP : SIDE_GRIP;
        moves_ = 0;
        ++(pull_ == Pull::DOWN ? downPulls_ : sidePulls_);
        const engine::Vec2 at = onScreen(background, finger_);
        view.input().touchDown(at.x, at.y);
        return;
    }
    // The downward pull looks at the left pulley alone; the sideways one needs the last frame of
    // both.
    const bool done = pull_ == Pull::DOWN ? left >= Activity16::PHASE_FRAME : allTheWay;
    // At 5 units a move the limit of 90 ends a pull after 450 units, even if the pulleys have not
    // got there.
    if (done || moves_ >= MOVES_PER_PULL) {
        letGo(view, now);
        return;
    }
    if (pull_ == Pull::DOWN) {
        // The origin is at the bottom left, so a smaller y is further down.
        finger_.y -= STEP_UNITS;
    } else {
        finger_.x += STEP_UNITS;
    }
    ++moves_;
    const engine::Vec2 at = onScreen(background, finger_);
    view.input().touchMove(at.x, at.y);
}

// Called only with a pull under way, when activity_ is the current game and its background is
// shown. The finger comes up at its last point.
void PulleyPull::letGo(ChildView& view, double now) {
    const engine::Vec2 at = onScreen(activity_->getCommonBackground(), finger_);
    view.input().touchUp(at.x, at.y);
    pull_ = Pull::NONE;
    restUntil_ = now + REST_SECONDS;
}

std::string PulleyPull::whatItDid() const {
    return "pulled the rope down " + std::to_string(downPulls_) + "x and sideways " +
           std::to_string(sidePulls_) + "x";
}
