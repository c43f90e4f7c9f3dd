/*
 * Taps coins one a frame in rounds, with a pause between rounds for coins that are still there.
 * Each call looks up the game afresh and keeps just coin indexes, not pointers, from frame to
 * frame.
 */
#include "player/child/CollectCoins.h"

#include "activities/coin/CoinCollectingStep.h"
#include "activities/coin/CoinGenericActivity.h"
#include "engine/core/Sprite.h"
#include "player/child/ChildView.h"
#include "player/run/RunTarget.h"

void CollectCoins::play(ChildView& view) {
    const auto* activity = dynamic_cast<const CoinCollectingStep*>(view.screen().currentActivity());
    const CoinGenericActivity* game = activity != nullptr ? activity->getCoinGame() : nullptr;
    // The lead-in still plays until the coins' picture shows.
    if (game == nullptr || !ChildView::isShown(game->getCoinSpritesContainer()) ||
        view.now() - lastRound_ < ROUND_SECONDS) {
        return;
    }
    const std::vector<Coin*>& coins = game->getCoins();
    for (std::size_t i = 0; i < coins.size(); ++i) {
        if (coins[i]->coinSprite == nullptr || tappedThisRound_.count(i) != 0) {
            continue;
        }
        if (tappedThisRound_.empty()) {
            ++rounds_;
        }
        // Recorded before the tap, which may run frames and delete the activity; nothing of the
        // game is read afterwards.
        tappedThisRound_.insert(i);
        view.tap(coins[i]->coinSprite);
        ++taps_;
        return;
    }
    // Reached when every coin left has had its tap this round; the wait starts here.
    lastRound_ = view.now();
    tappedThisRound_.clear();
}

std::string CollectCoins::whatItDid() const {
    return "tapped " + std::to_string(taps_) + " coins" +
           (rounds_ > 1 ? " in " + std::to_string(rounds_) + " rounds" : "");
}
