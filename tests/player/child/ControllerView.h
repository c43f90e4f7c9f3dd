#pragma once
// The child's view of an app that a scenario launched itself (with its own
// test factory): what the controller shows. Strategy tests hand it to a
// ChildView; it never launches anything, so its delegate is only a stand-in.

#include "activity/CActivity.h"
#include "app/AppDelegate.h"
#include "controller/ActivityController.h"
#include "player/run/RunTarget.h"

namespace childtest {

class ControllerView : public RunTarget {
public:
    engine::ApplicationDelegate& delegate() override { return unused_; }
    void attach(RunHarness&) override {}
    [[nodiscard]] int screen() const override {
        return ActivityController::hasInstance() ? ActivityController::getInstance()->getScreen() : 0;
    }
    [[nodiscard]] CActivity* currentActivity() const override {
        return ActivityController::hasInstance() ? ActivityController::getInstance()->getCurrentActivity()
                                                 : nullptr;
    }
    [[nodiscard]] int currentFlow() const override {
        return ActivityController::hasInstance() ? ActivityController::getInstance()->getCurrentFlowNumber()
                                                 : 0;
    }
    [[nodiscard]] engine::Node* playButton() const override { return nullptr; }
    [[nodiscard]] PlayHead* playHead() const override {
        return ActivityController::hasInstance() ? ActivityController::getInstance()->getPlayHead() : nullptr;
    }

private:
    AppDelegate unused_;
};

}  // namespace childtest
