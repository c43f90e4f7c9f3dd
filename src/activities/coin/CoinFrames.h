#pragma once
// One frame list of a coin game: looked up once, when the game is set up,
// and held until the game goes, so that a purge of unused frames between
// screens cannot free them.

#include <vector>

namespace engine {
class Animate;
class SpriteFrame;
}  // namespace engine

class CoinFrames {
public:
    CoinFrames() = default;
    // Drops every frame collect() held.
    ~CoinFrames();
    CoinFrames(const CoinFrames&) = delete;
    CoinFrames& operator=(const CoinFrames&) = delete;

    // Appends the frames `format` % 1 ... `count` found in the shared cache,
    // held; names not in the cache are left out with one line naming `owner`
    // and `sheet`.
    void collect(const char* format, int count, const char* owner, const char* sheet);
    // One pass over the frames, `delay` seconds each; null when there are
    // none (the art is missing), so the caller runs nothing.
    [[nodiscard]] engine::Animate* animate(float delay) const;

private:
    std::vector<engine::SpriteFrame*> m_frames;
};
