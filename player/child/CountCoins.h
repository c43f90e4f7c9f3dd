#pragma once
// The two counting activities: once the dropped coins have come to rest the
// child taps them one by one, a few frames apart so that each number is
// heard, and then waits for the coins to slide away.

#include "engine/base/Vec2.h"
#include "player/child/ChildStrategy.h"

#include <vector>

class CountCoins : public ChildStrategy {
public:
    // Frames between two taps.
    static constexpr int FRAMES_BETWEEN_TAPS = 3;

    void play(ChildView& view) override;
    [[nodiscard]] std::string whatItDid() const override;
    [[nodiscard]] const char* kind() const override { return "counting"; }

private:
    // Where each coin was seen the frame before; empty before the coins show.
    std::vector<engine::Vec2> lastSeen_;
    std::vector<bool> tapped_;
    int framesToWait_ = 0;
    int taps_ = 0;
};
