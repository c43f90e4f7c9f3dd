#pragma once
// The home screen: once the play button has faded in, the child taps it; if
// the episode does not start, it taps again a little later.

#include "player/child/ChildStrategy.h"

class TapPlay : public ChildStrategy {
public:
    // Seconds between taps that did not start the episode.
    static constexpr double RETRY_SECONDS = 2.0;

    void play(ChildView& view) override;
    [[nodiscard]] std::string whatItDid() const override;
    [[nodiscard]] const char* kind() const override { return "home"; }

private:
    int taps_ = 0;
    double lastTap_ = -RETRY_SECONDS;
};
