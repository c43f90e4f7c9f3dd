#include "player/app/EpisodeTarget.h"

#include "controller/ActivityController.h"
#include "engine/core/Sprite.h"
#include "hosts/sim/RunHarness.h"
#include "playhead/PlayHead.h"
#include "storefront/HomeScreen.h"
#include "storefront/MenuLayer.h"

void EpisodeTarget::attach(RunHarness& harness) {
    // The controller holds the home screen and the playhead; dropping it at
    // process death drops them too.
    harness.setProcessDeathHook([] { ActivityController::destroyInstance(); });
}

// The getters below never create the singletons: looking must not build a
// controller the app has not made.

int EpisodeTarget::screen() const {
    return ActivityController::hasInstance() ? ActivityController::getInstance()->getScreen() : 0;
}

CActivity* EpisodeTarget::currentActivity() const {
    return ActivityController::hasInstance() ? ActivityController::getInstance()->getCurrentActivity()
                                             : nullptr;
}

int EpisodeTarget::currentFlow() const {
    return ActivityController::hasInstance() ? ActivityController::getInstance()->getCurrentFlowNumber() : 0;
}

engine::Node* EpisodeTarget::playButton() const {
    if (!HomeScreen::hasInstance()) {
        return nullptr;
    }
    MenuLayer* menu = HomeScreen::getInstance()->getMenuLayer();
    return menu == nullptr ? nullptr : menu->getPlayButton();
}

PlayHead* EpisodeTarget::playHead() const {
    return PlayHead::hasInstance() ? PlayHead::getInstance() : nullptr;
}

engine::Node* EpisodeTarget::homeScreen() const {
    return HomeScreen::hasInstance() ? HomeScreen::getInstance() : nullptr;
}
