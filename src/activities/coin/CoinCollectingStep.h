#pragma once
// The episode step around the collecting game (CoinGenericActivity, which is
// the game only, not an activity), as the six coin collecting activities
// share it: after the lead-in, two to four coins lie on the activity's
// background picture, a voice line plays, the child scoops the coins up and
// one second after the last is gone the activity moves the playhead marker
// and ends. Clip, start time, marker and successor are the episode row's; the
// members differ only in what their layout holds (picture, coins, voice line)
// and in four small points of behaviour, which it names too.
//
// Node tree: activity -> holder sprite ("commonBackGround.png") -> the game's
// container (the background picture) -> coin batch node -> coins.

#include "activities/coin/CoinGameActivity.h"

#include <vector>

class CoinGenericActivity;

namespace engine {
class Event;
class Sprite;
class Touch;
}  // namespace engine

class CoinCollectingStep : public CoinGameActivity {
public:
    struct CoinSpot {
        // Design points; divided by the scale factor when placed.
        float x;
        float y;
        const char* type;
    };

    enum class HolderPlacement {
        // At the middle of the visible size, in the activity's space.
        CENTRE,
        // The same point, converted into the common background's space.
        IN_COMMON_BACKGROUND,
    };

    // What the member shows and how it differs.
    struct Layout {
        const char* background;
        std::vector<CoinSpot> coins;
        const char* voiceLine;
        HolderPlacement holder;
        // beginActivity clears the paused flag itself.
        bool beginClearsPause;
        // beginActivity plays the voice line again.
        bool beginRepeatsVoice;
        // A drag hides the video player before it reaches the game.
        bool moveHidesPlayer;
        // Drags and releases reach the game while the paused flag is set.
        bool touchesWhilePaused;
    };

    static constexpr const char* HOLDER_PICTURE = "commonBackGround.png";

    bool init() override;
    // Back from the background with the game started: a new game from
    // scratch, unless every coin was collected before; that game ends at once.
    void beginActivity() override;
    // Pauses, silences and stops the game's timers.
    void endActivity() override;

    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // --- what a player can see --------------------------------------------
    [[nodiscard]] CoinGenericActivity* getCoinGame() const { return m_pCoinGame; }
    [[nodiscard]] engine::Sprite* getHolderSprite() const { return m_pHolderSprite; }
    [[nodiscard]] const Layout& getLayout() const { return m_layout; }

protected:
    // `step` and `layout` must outlive the activity (the episode's rows and
    // the members' layouts are static).
    CoinCollectingStep(const EpisodeStep& step, const Layout& layout);
    // Drops the game (its timers and sounds end with it).
    ~CoinCollectingStep() override;

    // The voice line, then the coins show and spin.
    void startGame() override;
    [[nodiscard]] bool hasGameCompleted() override;

private:
    [[nodiscard]] bool takesTouches() const;

    const Layout& m_layout;
    // Owned: one reference, dropped by the destructor.
    CoinGenericActivity* m_pCoinGame = nullptr;
    // A child of the activity; an empty stand-in when the picture is missing.
    engine::Sprite* m_pHolderSprite = nullptr;
};
