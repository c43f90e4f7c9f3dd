#pragma once
// The coin collecting game: spinning gold coins on a background picture. A
// finger dragged over them scoops them into a fanned pile that follows it;
// lifting the finger makes every coin of the pile (or a coin simply tapped)
// vanish with a sound. Once every coin is gone the game reports completion one
// second later. While the child hesitates a reminder line plays, twice.
//
// Not an activity and never in the scene itself: the owning activity hands it
// the background picture, the coin positions and types, puts its container
// sprite into its own tree, forwards touch-moved and touch-ended events, starts
// it when the lead-in ends and polls hasActivityCompleted() every frame. The
// container, the batch node and the held frames are those of every coin game.

#include "activities/coin/Coin.h"
#include "activities/coin/CoinFrames.h"
#include "activities/coin/CoinGame.h"
#include "engine/base/Vec2.h"

#include <string>
#include <vector>

namespace engine {
class Event;
class Touch;
}  // namespace engine

class CoinGenericActivity : public CoinGame {
public:
    static constexpr const char* SHEET = "KRV-BXLW-08-doubloon-grab.plist";
    static constexpr const char* ATLAS = "KRV-BXLW-08-doubloon-grab.pvr.ccz";
    static constexpr int BATCH_CAPACITY = 29;
    // Every coin shows this frame until it spins, whatever its type.
    static constexpr const char* IDLE_FRAME = "int3_doubloon1_01.png";
    static constexpr const char* SKELETON = "Skeleton";
    static constexpr int SPIN_FRAMES = 39;
    static constexpr int END_FRAMES = 38;
    static constexpr float SPIN_DELAY = 0.05f;
    static constexpr float END_DELAY = 0.03f;

    static constexpr const char* MUSIC_LOOP = "03 - bgm loop.wav";
    static constexpr const char* REMINDER_SOUND = "KRV_CHNL_036.wav";
    static constexpr const char* GRAB_SOUND = "03 - doubloon.wav";
    static constexpr const char* DISAPPEAR_SOUND = "10 - doubloon disappear.wav";

    // Seconds from the start to the second reminder; the first comes halfway.
    static constexpr int REMINDER_START = 28;
    static constexpr int REMINDER_HALFWAY = 14;
    // Each coin picked up after the first sits this far (design points)
    // further left of the finger.
    static constexpr float PILE_STEP = 20.0f;
    // The z-order the first coin picked up receives.
    static constexpr int TOP_Z_ORDER = 50;

    // The z-order the next coin picked up receives, shared by every game.
    static int zOrder;

    CoinGenericActivity();

    // Builds `count` coins at `positions` (world points) with `types`; only
    // the first call acts.
    void setCoinSprite(const std::vector<engine::Vec2>& positions, int count,
                       const std::vector<std::string>& types);

    // Coins spin, the music loops, the reminder countdown starts.
    void startCoinAnimation();
    // Timers and sounds stopped; every coin back, uncollected, at its start.
    void resetCoins();

    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    [[nodiscard]] int getCountForGrabbedCoins() const;
    // Polled every frame: true once every coin is collected and a second has
    // passed; it stops the reminder and the music then.
    [[nodiscard]] bool hasActivityCompleted();

    // --- background and return ----------------------------------------------
    // The game's timers stop (the app goes to the background); the coins and
    // their state stay.
    void stopGame();
    // Every coin that can be collected was (a coin without a sprite cannot).
    [[nodiscard]] bool areAllCoinsCollected() const;
    // A game won before the background: done at the next poll, without its
    // completion second.
    void completeNow();

    // --- scheduler call-backs ---------------------------------------------
    void updateTimer(float dt);
    void activityCompletedTimer(float dt);

    // --- what a player can see --------------------------------------------
    [[nodiscard]] const std::vector<Coin*>& getCoins() const { return vCoins; }
    [[nodiscard]] int getReminderCount() const { return reminderCount; }

protected:
    // Frees the coin records, unschedules both timers and ends every sound.
    ~CoinGenericActivity() override;

private:
    [[nodiscard]] const CoinFrames& spinFramesOf(const Coin& coin) const;
    [[nodiscard]] const CoinFrames& endFramesOf(const Coin& coin) const;

    // The container, batch node, background and coin count are the base's.
    CoinFrames doubloon1Frames;
    CoinFrames doubloon1EndFrames;
    CoinFrames doubloon2Frames;
    CoinFrames doubloon2EndFrames;
    std::vector<Coin*> vCoins;
    bool completionTimerFired = false;
    bool completionTimerScheduled = false;
    int grabSoundId;
    int disappearSoundId;
    int reminderCountdown = -1;
    int reminderCount = 0;
    int reminderSoundId;
};
