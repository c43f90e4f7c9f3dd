#pragma once
// The six coin collecting activities: once the coins lie on their picture
// the child taps each one, a tap a frame. A coin that a tap missed gets
// another round a little later; the step ends a second after the last coin.

#include "player/child/ChildStrategy.h"

#include <set>

class CollectCoins : public ChildStrategy {
public:
    // Seconds between rounds over the coins.
    static constexpr double ROUND_SECONDS = 2.0;

    void play(ChildView& view) override;
    [[nodiscard]] std::string whatItDid() const override;
    [[nodiscard]] const char* kind() const override { return "coins"; }

private:
    // The coins tapped in the round under way, by their place in the game.
    std::set<std::size_t> tappedThisRound_;
    double lastRound_ = -ROUND_SECONDS;
    int taps_ = 0;
    int rounds_ = 0;
};
