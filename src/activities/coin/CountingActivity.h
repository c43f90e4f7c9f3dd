#pragma once
// What the two counting activities share: after the lead-in, eight coins in
// two rows of four drop onto the counting background, a voice invites the
// child to count, and the child taps the coins one by one. About 7.4 s after
// the eighth tap the activity ends. The two members differ in their clip,
// start time, successor, marker handling and restart, which their layout row
// names.
//
// Node tree: activity -> the game's container (the counting background) ->
// coin batch node -> coins, and the number animations beside it.

#include "activity/CActivity.h"

class CoinCountActivity;

namespace engine {
class Event;
class Touch;
}  // namespace engine

class CountingActivity : public CActivity {
public:
    struct Layout {
        const char* className;
        const char* clip;
        float startTime;
        int nextFlow;
        // Passed to PlayHead::setCurrentActivity at the finish; NO_MARKER
        // leaves the marker where it is.
        int marker;
        // beginActivity hides the video player before the restart.
        bool beginHidesPlayer;
    };

    static constexpr int NO_MARKER = -1;
    static constexpr int COIN_COUNT = 8;
    static constexpr const char* BACKGROUND = "KRV-BXLW-18-background.png";
    static constexpr const char* VOICE_LINE = "torvo 14 count with us.wav";
    // The coins start this far (design points) above their places.
    static constexpr float DROP_HEIGHT = 240.0f;

    bool init() override;
    bool updateActivity(float dt) override;
    [[nodiscard]] int getNextActivity() override;
    [[nodiscard]] bool hasActivityStarted() override;
    // Back from the background: an unfinished count starts again at 1, with
    // the coins where they stand; a finished one is left alone.
    void beginActivity() override;
    // Pauses and silences; unlike the base, the finished flag stays.
    void endActivity() override;
    // The restore position is left as it is.
    void whereToSeek(void* position) override;
    [[nodiscard]] const char* getClassName() const override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // --- what a player can see --------------------------------------------
    [[nodiscard]] CoinCountActivity* getCountGame() const { return m_pCountGame; }
    [[nodiscard]] const Layout& getLayout() const { return m_layout; }

protected:
    // `layout` must outlive the activity (the members keep theirs static).
    explicit CountingActivity(const Layout& layout);
    // Drops the game and with it its pending timers.
    ~CountingActivity() override;

private:
    const Layout& m_layout;
    // Owned: one reference, dropped by the destructor.
    CoinCountActivity* m_pCountGame = nullptr;
};
