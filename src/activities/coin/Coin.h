#pragma once
// One coin of the collecting game: its sprite, its frame set and where it
// lies, and how far a drag has taken it. A plain record owned by the game
// that made it.

#include "engine/base/Vec2.h"

#include <string>

namespace engine {
class Sprite;
}

struct Coin {
    // A child of the game's coin batch node; null when the coin's frame was
    // missing (every loop of the game skips such a coin).
    engine::Sprite* coinSprite = nullptr;
    // "Skeleton" spins and vanishes with the first frame set, any other type
    // with the second.
    std::string coinType;
    // In the container's space; resetCoins() puts the sprite back here.
    engine::Vec2 startPosition;
    // Released and vanishing: deaf to every later touch.
    bool collected = false;
    // Picked up by a drag; stays set until resetCoins(), also once collected.
    bool grabbed = false;
    bool grabSoundPlayed = false;
    // How far left of the finger the coin is drawn while dragged, in points.
    float xPadding = 0.0f;
};
