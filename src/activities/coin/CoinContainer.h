#pragma once
// The picture that the coins of a game lie on, centred in its own size. Both
// coin games build it the same way; a missing picture gets an empty sprite of
// the given size, so the coins still lie where the layout puts them.

#include <string>

namespace engine {
class Sprite;
struct Size;
}  // namespace engine

class CoinContainer {
public:
    // A retained sprite: the game holds it outside the scene until its owner
    // adds it, and releases it itself. `owner` names the game in the log line.
    [[nodiscard]] static engine::Sprite* createRetained(const char* owner, const std::string& fileName,
                                                        const engine::Size& size);

    CoinContainer() = delete;
};
