#pragma once
// The engine's start-up object: sets the screen metrics, builds the scene
// with the activity controller in it and runs the launch-time restore; stops
// and restarts the engine around background periods and tells the
// controller. One instance for the process, never deleted.

#include "engine/app/ApplicationDelegate.h"

class AppDelegate : public engine::ApplicationDelegate {
public:
    static constexpr double ANIMATION_INTERVAL = 1.0 / 60.0;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
