/*
 * Taps each counting coin once, after two successive looks find the coins in the same places.
 * Positions, tapped flags and the wait between taps carry over from call to call.
 */
#include "player/child/CountCoins.h"

#include "activities/coin/CoinCountActivity.h"
#include "activities/coin/CoinCountingStep.h"
#include "engine/core/Sprite.h"
#include "player/child/ChildView.h"
#include "player/run/RunTarget.h"

void CountCoins::play(ChildView& view) {
    const auto* activity = dynamic_cast<const CoinCountingStep*>(view.screen().currentActivity());
    const CoinCountActivity* game = activity != nullptr ? activity->getCountGame() : nullptr;
    if (game == nullptr || !ChildView::isShown(game->getCoinSpritesContainer())) {
        lastSeen_.clear();
        return;
    }
    const std::vector<CoinCount*>& coins = game->getCoins();
    // The coins drop in and bounce; a tap counts only where a coin rests.
    std::vector<engine::Vec2> seen;
    for (const CoinCount* coin : coins) {
        seen.push_back(coin->coinSprite != nullptr
                           ? ChildView::centreOf(coin->coinSprite).value_or(engine::Vec2())
                           : engine::Vec2());
    }
    // The first look at the coins counts as moving, since the remembered list was empty.
    const bool moving = seen != lastSeen_;
    lastSeen_ = seen;
    tapped_.resize(coins.size(), false);
    if (moving) {
        return;
    }
    // Counts down on still frames alone: after a tap, three of them pass and the next one taps.
    if (framesToWait_ > 0) {
        --framesToWait_;
        return;
    }
    for (std::size_t i = 0; i < coins.size(); ++i) {
        if (coins[i]->coinSprite == nullptr || tapped_[i]) {
            continue;
        }
        // Set before the tap, which may delete the activity; there is no second round.
        tapped_[i] = true;
        view.tap(coins[i]->coinSprite);
        ++taps_;
        framesToWait_ = FRAMES_BETWEEN_TAPS;
        return;
    }
}

std::string CountCoins::whatItDid() const { return "counted " + std::to_string(taps_) + " coins"; }
