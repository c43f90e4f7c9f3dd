/*
 * Plays both tapping games along one path: look copies the current game's state into a Scene, and
 * play taps when the octopus's frame lies in a catch window. answerPrompt goes first and holds
 * play back while the first game's prompt is up.
 */
#include "player/child/TappingCatch.h"

#include "activities/touch/Activity17.h"
#include "activities/touch/Activity18GamePlay.h"
#include "anim/CCZAnimation.h"
#include "engine/app/Director.h"
#include "engine/core/Sprite.h"
#include "hosts/sim/RunHarness.h"
#include "player/child/ChildView.h"
#include "player/run/RunTarget.h"
#include "voice/VoiceAnimation.h"

#include <string>

namespace {

// What the child sees of either game.
struct Scene {
    bool started = false;
    bool finished = false;
    bool busy = false;
    CCZAnimation* octopus = nullptr;
    // Borrowed from the activity, like octopus; play takes a new Scene at each call and keeps
    // none.
    const TappingGame::CatchWindows* windows = nullptr;
};

Scene look(CActivity* activity) {
    Scene scene;
    if (auto* first = dynamic_cast<Activity17*>(activity)) {
        scene = {first->isActivityStarted(), first->isActivityFinished(), first->isTapBusy(),
                 first->getOctopus(), &first->getCatchWindows()};
    } else if (auto* second = dynamic_cast<Activity18GamePlay*>(activity)) {
        scene = {second->isActivityStarted(), second->isActivityFinished(), second->isTapBusy(),
                 second->getOctopus(), &second->getCatchWindows()};
    }
    // For an activity of neither class, or none at all, the defaults remain and started = false
    // makes play return.
    return scene;
}

}  // namespace

bool TappingCatch::answerPrompt(ChildView& view) {
    auto* first = dynamic_cast<Activity17*>(view.screen().currentActivity());
    // The listener layer stays up after the turn; once the game shows, the
    // prompt is over.
    const VoiceAnimation* listener =
        first != nullptr && !first->isActivityStarted() ? first->getListener() : nullptr;
    if (!ChildView::isDrawn(listener)) {
        // With the panel gone the turn is over, so the next panel gets an answer of its own.
        answered_ = false;
        return false;
    }
    // The panel slides in before the host listens; one answer a turn.
    if (!answered_ && view.input().speak()) {
        // Set only once speak succeeds; until then each call tries again.
        answered_ = true;
        ++answers_;
    }
    // True even when nothing was said this time, so no tap lands while the panel is drawn.
    return true;
}

void TappingCatch::play(ChildView& view) {
    if (answerPrompt(view)) {
        return;
    }
    const Scene scene = look(view.screen().currentActivity());
    if (!scene.started || scene.finished || scene.busy || scene.windows == nullptr ||
        scene.octopus == nullptr || !ChildView::isDrawn(scene.octopus->getSprite())) {
        return;
    }
    if (!TappingGame::isCatchFrame(*scene.windows, scene.octopus->getCurrentFrameNo())) {
        return;
    }
    // The game takes a tap anywhere: the middle of the screen.
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    // The origin counts too: a visible width of 800 starting at x = 100 puts the tap at 500.
    view.input().tap(origin.x + visible.width * 0.5f, origin.y + visible.height * 0.5f);
    ++taps_;
}

std::string TappingCatch::whatItDid() const {
    std::string done = answers_ > 0 ? "answered the prompt, " : "";
    return done + (taps_ == 1 ? "caught on the first tap" : "tapped " + std::to_string(taps_) + " times");
}
