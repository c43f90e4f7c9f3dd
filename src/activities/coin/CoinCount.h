#pragma once
// One coin of the counting game: its sprite, its row (which spin it shows),
// where it lies and where its number appears. A plain record owned by the
// game that made it.

#include "engine/base/Vec2.h"

#include <string>

namespace engine {
class Sprite;
}

struct CoinCount {
    // A child of the game's coin batch node; null when the coin's frame was
    // missing (such a coin cannot be counted).
    engine::Sprite* coinSprite = nullptr;
    // "Upper", "Middle"; anything else is the bottom row.
    std::string coinType;
    // In the batch node's space; resetCoins() puts the sprite back here.
    engine::Vec2 startPosition;
    // In the container's space: where this coin's number shows.
    engine::Vec2 numberPosition;
    bool counted = false;
};
