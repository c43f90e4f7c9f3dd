#pragma once
// The real episode as a run target: the app's own delegate, and what the
// activity controller and the home screen show.

#include "app/AppDelegate.h"
#include "player/run/RunTarget.h"

class EpisodeTarget : public RunTarget {
public:
    [[nodiscard]] engine::ApplicationDelegate& delegate() override { return delegate_; }
    void attach(RunHarness& harness) override;
    [[nodiscard]] int screen() const override;
    [[nodiscard]] CActivity* currentActivity() const override;
    [[nodiscard]] int currentFlow() const override;
    [[nodiscard]] engine::Node* playButton() const override;
    [[nodiscard]] PlayHead* playHead() const override;
    [[nodiscard]] engine::Node* homeScreen() const override;

private:
    AppDelegate delegate_;
};
