#pragma once
// The activity around one coin game, as the collecting and the counting
// activities share it: the lead-in plays; once it has completed the bar
// hides and the member starts its game; while the game runs the bar stays
// hidden; on the frame the game reports it is over the activity moves the
// playhead marker, puts the bar back in compact mode and answers true, once.
// Going to the background pauses and silences it. What a member's game is,
// how it starts and restarts and which touches reach it stay with the member.

#include "activity/CActivity.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine

class CoinGameActivity : public CActivity {
public:
    bool updateActivity(float dt) override;
    [[nodiscard]] bool hasActivityStarted() override;
    // Pauses and silences; unlike the base, the finished flag stays.
    void endActivity() override;
    // The restore position is left as it is.
    void whereToSeek(void* position) override;

    // Every touch is taken, so that its move and end reach the member.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

protected:
    // `step` must outlive the activity (the episode's rows are static).
    explicit CoinGameActivity(const EpisodeStep& step);
    ~CoinGameActivity() override;

    // The lead-in has just completed and the bar is hidden: the game shows
    // and starts.
    virtual void startGame() = 0;
    // Polled every frame of play, until it answers true.
    [[nodiscard]] virtual bool hasGameCompleted() = 0;
};
