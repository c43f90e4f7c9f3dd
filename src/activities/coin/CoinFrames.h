#pragma once
// The frame lists of the coin games: looked up once, when a game is set up,
// and held so that a purge of unused frames between screens cannot free them.

#include <vector>

namespace engine {
class SpriteFrame;
}

namespace CoinFrames {

// Appends the frames `format` % 1 ... `count` found in the shared cache to
// `frames`, held; names not in the cache are left out with one line naming
// `owner` and `sheet`.
void collect(std::vector<engine::SpriteFrame*>& frames, const char* format, int count, const char* owner,
             const char* sheet);
// Drops what collect() held and empties the list.
void release(std::vector<engine::SpriteFrame*>& frames);

}  // namespace CoinFrames
