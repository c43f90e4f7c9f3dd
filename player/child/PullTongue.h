#pragma once
// The tiki (Activity3): once the glow outlines the tongue the child pulls it
// down slowly, a step a frame; a pull that springs back is tried again once
// the glow shows again.

#include "player/child/ChildStrategy.h"

class PullTongue : public ChildStrategy {
public:
    // Design points the drag goes down, and how long it takes.
    static constexpr float PULL_DISTANCE = 100.0f;
    static constexpr double PULL_SECONDS = 1.0;

    void play(ChildView& view) override;
    [[nodiscard]] std::string whatItDid() const override;
    [[nodiscard]] const char* kind() const override { return "tiki"; }

private:
    int pulls_ = 0;
    bool pulled_ = false;
};
