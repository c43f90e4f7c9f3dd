#pragma once
// The episode step around the counting game (CoinCountActivity, which is the
// game only, not an activity), as the two counting activities share it:
// after the lead-in, eight coins in two rows of four drop onto the counting
// background, a voice invites the child to count, and the child taps the
// coins one by one. About 7.4 s after the eighth tap the activity ends. The
// two members differ in their episode rows (clip, start time, successor,
// marker) and in their restart, which their layout names.
//
// Node tree: activity -> the game's container (the counting background) ->
// coin batch node -> coins, and the number animations beside it.

#include "activities/coin/CoinGameActivity.h"

class CoinCountActivity;

namespace engine {
class Event;
class Touch;
}  // namespace engine

class CoinCountingStep : public CoinGameActivity {
public:
    // The restart's one difference.
    struct Layout {
        // beginActivity hides the video player before the restart.
        bool beginHidesPlayer;
    };

    static constexpr int COIN_COUNT = 8;
    static constexpr const char* BACKGROUND = "KRV-BXLW-18-background.png";
    static constexpr const char* VOICE_LINE = "torvo 14 count with us.wav";
    // The coins start this far (design points) above their places.
    static constexpr float DROP_HEIGHT = 240.0f;

    bool init() override;
    // Back from the background: an unfinished count starts again at 1, with
    // the coins where they stand; a finished one is left alone, and one whose
    // last coin was counted ends at once.
    void beginActivity() override;
    // Pauses, silences and stops every timer of the game.
    void endActivity() override;

    // Only a tap counts; drags do nothing (as the layer's).
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // --- what a player can see --------------------------------------------
    [[nodiscard]] CoinCountActivity* getCountGame() const { return m_pCountGame; }
    [[nodiscard]] const Layout& getLayout() const { return m_layout; }

protected:
    // `step` and `layout` must outlive the activity (the episode's rows and
    // the members' layouts are static).
    CoinCountingStep(const EpisodeStep& step, const Layout& layout);
    // Drops the game and with it its pending timers.
    ~CoinCountingStep() override;

    // The coins show, spin and drop in, then the voice invites the child.
    void startGame() override;
    [[nodiscard]] bool hasGameCompleted() override;

private:
    const Layout& m_layout;
    // Owned: one reference, dropped by the destructor.
    CoinCountActivity* m_pCountGame = nullptr;
};
