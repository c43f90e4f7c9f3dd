#pragma once
// The coin counting game: rows of spinning coins drop onto a background
// picture and the child taps them one by one while the game counts aloud.
// Each tap shows the next number above the tapped coin, says it and plays a
// guitar note. After the last coin a closing line plays, coins and numbers
// slide off the bottom of the screen and the game reports completion. An
// idle prompt invites the child to count along, once per game.
//
// Not an activity and never in the scene itself: the owner hands it the
// background, the coin and number positions and the rows, adds its container
// to the scene, forwards touch-ended events and polls hasActivityCompleted().
// The container, the batch node and the held frames are those of every coin
// game; here the batch node is made with the background, since the drop-in
// moves it before the coins exist.
//
// The numbers are frame animations on the container, one per counted coin,
// each loading its own sheet and unloading it when reset removes it. They are
// the only numbers shown, so no sheet of still number pictures is loaded.

#include "activities/coin/CoinCount.h"
#include "activities/coin/CoinFrames.h"
#include "activities/coin/CoinGame.h"
#include "engine/base/Vec2.h"

#include <array>
#include <string>
#include <vector>

class CCZAnimation;

namespace engine {
class Event;
class Touch;
}  // namespace engine

class CoinCountActivity : public CoinGame {
public:
    static constexpr const char* SHEET = "KRV-BXLW-18-doubloon-count.plist";
    static constexpr const char* ATLAS = "KRV-BXLW-18-doubloon-count.pvr.ccz";
    static constexpr int BATCH_CAPACITY = 29;
    // Every coin shows this frame until it spins, whatever its row.
    static constexpr const char* IDLE_FRAME = "int14_doubloon1_01.png";
    static constexpr const char* UPPER_ROW = "Upper";
    static constexpr const char* MIDDLE_ROW = "Middle";
    static constexpr int SPIN_FRAMES = 39;
    static constexpr float SPIN_DELAY = 0.03f;

    // Numbers 1 ... 8 have an animation; later counts show none.
    static constexpr int NUMBER_SLOTS = 8;
    static constexpr int NUMBER_FRAMES = 12;
    static constexpr float NUMBER_DELAY = 0.05f;

    static constexpr float DROP_SECONDS = 1.0f;
    static constexpr float DROP_BELOW = 100.0f;
    static constexpr float SETTLE_SECONDS = 0.75f;

    static constexpr float IDLE_SECONDS = 25.0f;
    // The idle prompt's period once a coin has been counted, still measured
    // from the start.
    static constexpr float IDLE_SECONDS_AFTER_COUNT = 21.0f;
    static constexpr float COMPLETION_AUDIO_DELAY = 1.0f;
    static constexpr float SLIDE_OUT_DELAY = 6.0f;
    static constexpr float SLIDE_OUT_SECONDS = 0.4f;
    // A game without a coin to count ends this long after it starts.
    static constexpr float NO_COINS_SECONDS = 1.0f;

    static constexpr const char* IDLE_SOUND = "KRV-BXLW-18-OLD torvo 14 count with us.wav";
    static constexpr const char* END_SOUND_TEN = "KRV-BXLW-18-EndActivity.m4a";
    static constexpr const char* END_SOUND = "14 - count end VO.wav";
    static constexpr const char* DROP_SOUND = "KRV-BXLW-18-OLD 14 - coins drop.wav";

    // How many coins the current game has counted, shared by every game.
    static int countPosition;

    CoinCountActivity();

    // The batch node's anchor and its position in the container.
    void setSpriteNodeAnchorPointAndPos(const engine::Vec2& anchor, const engine::Vec2& position);
    // Builds `count` coins at `positions` (the batch node's space), their
    // numbers at `numberPositions` (the container's space) and their `types`
    // (rows); only the first call acts.
    void setCoinSprite(const std::vector<engine::Vec2>& positions,
                       const std::vector<engine::Vec2>& numberPositions, int count,
                       const std::vector<std::string>& types);

    // Coins spin; the idle prompt is due 25 s later unless it was heard.
    void startCoinAnimation();
    // The drop-in: the batch node falls past its place, bounces back onto it
    // and the coins become countable.
    void startSpriteNodeAction();
    void coinAnimationComplete();
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    // Timers cancelled, numbers removed, every coin countable again.
    void resetCoins();
    // Polled every frame; stops the looping sound on every call.
    [[nodiscard]] bool hasActivityCompleted();

    // --- background and return ----------------------------------------------
    // Every timer of the game stops (the app goes to the background); the
    // count stays.
    void stopGame();
    // Every coin that can be counted was (a coin without a sprite cannot).
    [[nodiscard]] bool isCountComplete() const;
    // A count won before the background: done now, without its closing line
    // or slide-out.
    void completeNow();

    // The two halves of counting one coin.
    void LoadCCZ(int coinIndex, int countIndex);
    void playAudio(int countIndex);

    // --- scheduler call-backs (each fires once) ----------------------------
    void playIdleSFX(float dt);
    void playCompletionAudio(float dt);
    void moveCoinsDownwards(float dt);
    void markActivityComplete(float dt);

    // --- what a player can see --------------------------------------------
    [[nodiscard]] const std::vector<CoinCount*>& getCoins() const { return vCoins; }
    // Null when number `slot` + 1 is not shown.
    [[nodiscard]] CCZAnimation* getNumberAnimation(int slot) const;
    [[nodiscard]] bool areCoinsLanded() const { return coinsLanded; }
    [[nodiscard]] bool isIdleSoundPlayed() const { return idleSoundPlayed; }

protected:
    // Frees the coin records and cancels every timer.
    ~CoinCountActivity() override;

private:
    void unscheduleAll();
    // The coins a tap can count: those with a sprite.
    [[nodiscard]] int countableCoins() const;
    [[nodiscard]] const CoinFrames& spinFramesOf(const CoinCount& coin) const;

    // The container, batch node, background and coin count are the base's.
    CoinFrames bottomCoinFrames;
    CoinFrames middleCoinFrames;
    CoinFrames upperCoinFrames;
    float scaleFactor;
    std::vector<CoinCount*> vCoins;
    // Children of the container (it owns them).
    std::array<CCZAnimation*, NUMBER_SLOTS> numberAnimations{};
    bool activityComplete = false;
    bool idleSoundPlayed = false;
    bool coinsLanded = false;
};
