#pragma once
// The spyglass (Activity1_2): the prompt of its lead-in is answered like any
// other; once the game shows the glowing handle the child takes it and drags
// straight down, further than a whole turn needs. A turn that fell short is
// tried again from where the handle was.

#include "player/child/ChildStrategy.h"

class TurnSpyglass : public ChildStrategy {
public:
    // Design points from the bottom of the screen where the drag ends.
    static constexpr float DRAG_TO_Y = 20.0f;
    static constexpr double DRAG_SECONDS = 1.0;
    // Seconds between a drag that did not win and the next.
    static constexpr double RETRY_SECONDS = 1.0;

    void play(ChildView& view) override;
    [[nodiscard]] std::string whatItDid() const override;
    [[nodiscard]] const char* kind() const override { return "spyglass"; }

private:
    int drags_ = 0;
    bool won_ = false;
    double nextTry_ = 0.0;
};
