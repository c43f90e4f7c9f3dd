#pragma once
// Opens one step from the playhead, as a child would: pulls the bar down by
// its arrow, swipes the row of thumbnails until the wanted one is in view
// and taps it. Used while any clip with the playhead plays.

#include "player/child/ChildStrategy.h"

class OpenThumbnail : public ChildStrategy {
public:
    // Seconds to let the bar slide or the row settle after each touch.
    static constexpr double SETTLE_SECONDS = 0.5;
    static constexpr double SWIPE_SECONDS = 0.3;

    // `thumbnail` 1-27.
    explicit OpenThumbnail(int thumbnail) : thumbnail_(thumbnail) {}

    void play(ChildView& view) override;
    [[nodiscard]] std::string whatItDid() const override;
    [[nodiscard]] const char* kind() const override { return "playhead"; }

    [[nodiscard]] bool hasTapped() const { return tapped_; }

private:
    int thumbnail_;
    double nextTouch_ = 0.0;
    int swipes_ = 0;
    bool tapped_ = false;
};
