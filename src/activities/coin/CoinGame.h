#pragma once
// What the two coin games share: the background picture their coins lie on
// (the container), one batch node of coin sprites on the game's sheet, each
// coin made on and put back to one idle frame, and the frame lists held for
// the game's lifetime. The rules of each game (collecting, counting), their
// coin records, timers and sounds stay with the game.
//
// Not an activity and never in the scene itself: the owner adds the
// container to its own tree. Its timers therefore run on the director's
// scheduler directly, not through the node (which would wait for it to enter
// the scene).
//
// Ownership: created with `new`, dropped with `release()` by the owner. The
// sprites belong to the owner's tree; the game keeps the container and the
// batch node alive while it lives. The sheet is loaded once and stays loaded.

#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/core/Node.h"

#include <string>

class CoinFrames;

namespace engine {
class Scheduler;
class Sprite;
class SpriteBatchNode;
class SpriteFrame;
}  // namespace engine

class CoinGame : public engine::Node {
public:
    // When the batch node is made: the counting game moves it before any
    // coin exists, the collecting game makes it with its coins.
    enum class BatchNodeMade {
        WITH_BACKGROUND,
        WITH_COINS,
    };

    // How a game's coins are drawn; each game hands its own to the base.
    struct Art {
        // The game's name in log lines.
        const char* owner;
        const char* sheet;
        const char* atlas;
        int batchCapacity;
        // Every coin shows it until it spins, whatever its type.
        const char* idleFrame;
        BatchNodeMade batchNodeMade;
    };

    // Stores both and makes the container from `fileName`, centred on
    // `size`; a missing picture gets an empty sprite of that size, so the
    // coins still lie where the layout puts them. Before setCoinSprite.
    void setCoinBackgroundInfo(const std::string& fileName, const engine::Size& size);
    [[nodiscard]] engine::Sprite* getCoinSpritesContainer() const { return coinSpritesContainer; }

    // --- what a player can see --------------------------------------------
    // Null until made, or when the atlas is missing.
    [[nodiscard]] engine::SpriteBatchNode* getCoinBatchNode() const { return coinBatchNode; }

protected:
    // `art` must outlive the game (the games keep theirs static); `coinCount`
    // is what the game counts before its coins are built.
    CoinGame(const Art& art, int coinCount);
    // Drops the container, the batch node and the idle frame.
    ~CoinGame() override;

    // The first half of setCoinSprite: false (nothing to build) when the
    // coins are built already or there is no container yet; otherwise
    // coinCount = `count`, the sheet is loaded and the batch node is in the
    // container.
    [[nodiscard]] bool beginCoinSprites(int count);
    // A coin's sprite in the batch node, on the idle frame, at `position`
    // (the batch node's space); null when the art is missing.
    [[nodiscard]] engine::Sprite* addCoinSprite(const engine::Vec2& position);
    // Fills `frames` from the sheet's frames `format` % 1 ... `count`.
    void collectFrames(CoinFrames& frames, const char* format, int count) const;
    // The last half of setCoinSprite: the coins are ready.
    void endCoinSprites();

    // A coin spins for ever through `frames`; a coin without a sprite or
    // without frames stays still.
    static void spin(engine::Sprite* coinSprite, const CoinFrames& frames, float delay);
    // Stops the coin, puts it at `position` and shows the idle frame.
    void putBack(engine::Sprite* coinSprite, const engine::Vec2& position) const;

    [[nodiscard]] engine::Vec2 toContainer(const engine::Vec2& worldPoint) const;
    [[nodiscard]] static engine::Scheduler* scheduler();

    // Held by the game as well as by the owner's tree.
    engine::Sprite* coinSpritesContainer = nullptr;
    // Held by the game; a child of the container once the coins are built.
    engine::SpriteBatchNode* coinBatchNode = nullptr;
    std::string backgroundFileName;
    engine::Size backgroundSize;
    int coinCount;
    bool coinSpritesReady = false;

private:
    void makeCoinBatchNode();

    const Art& m_art;
    // Held for putBack(); null when missing.
    engine::SpriteFrame* m_pIdleFrame = nullptr;
};
