/*
 * Starts the app by setting the screen metrics, putting the controller in a scene and letting it
 * choose the first screen before the scene runs. Going to the background stops the engine before
 * the controller is told; coming back restarts it first.
 */
#include "app/AppDelegate.h"

#include "app/StoredProgress.h"
#include "app/Utils.h"
#include "controller/ActivityController.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "host/HostActivityBridge.h"

bool AppDelegate::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    const engine::Size frame = director->getFrameSize();
    director->setDesignResolutionSize(frame.width, frame.height, engine::ResolutionPolicy::NO_BORDER);
    if (frame.height > 0.0f) {
        // A frame 958 high gives 479 / 958 = 0.5. A zero height would divide by zero, so the
        // factor is then left alone.
        director->setContentScaleFactor(Utils::DESIGN_HEIGHT / frame.height);
    }
    director->setAnimationInterval(ANIMATION_INTERVAL);

    engine::Scene* scene = engine::Scene::create();
    ActivityController* controller = ActivityController::getInstance();
    if (controller == nullptr) {
        engine::log(
            "AppDelegate::applicationDidFinishLaunching: no activity controller; the launch is refused");
        return false;
    }
    scene->addChild(controller);

    // Has to come before the restore below, which reads these two values to choose the screen.
    if (isResetPrefValues()) {
        StoredProgress::resetActivityAndScreen();
    }
    controller->resumeAfterCriticalPermissionChanges();
    director->runWithScene(scene);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director* director = engine::Director::getInstance();
    director->stopAnimation();
    director->pause();
    // hasInstance asks without side effects, whereas getInstance would build a controller.
    if (ActivityController::hasInstance()) {
        ActivityController::getInstance()->doActionExtarnalEvent(false);
    }
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director* director = engine::Director::getInstance();
    director->startAnimation();
    if (ActivityController::hasInstance()) {
        director->resume();
        ActivityController::getInstance()->doActionExtarnalEvent(true);
    }
}
