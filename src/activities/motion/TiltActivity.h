#pragma once
// The tilt games played over a looping clip (Activity8_2, Activity12_2,
// Activity22_2) run one script, held here once: the clip is the backdrop,
// not a lead-in. A tenth of a second into it the playhead slides away, the
// music loop and a voice line start, the screen stops rotating, and a
// character drawn over the clip turns to the side to which the child tilts
// the device. A second voice line follows ten seconds in. The step is over
// when the clip has played to its end; there is no score and no goal. A
// return from the background starts the clip, and the game with it, over
// from the beginning.
//
// What tells the games apart is their episode row (clip, next flow,
// marker), a row of game data (`Game`) and a few overrides: each game builds
// its own characters and keeps them in its own fields, and may run
// animations of its own beside the tilt character.

#include "activities/motion/TiltLoop.h"
#include "activity/CActivity.h"

#include <array>

class CCZAnimation;
namespace engine {
class Event;
class Sprite;
struct Acceleration;
}  // namespace engine

class TiltActivity : public CActivity {
public:
    // What is one game's own; its clip, next flow and marker are its
    // episode row's.
    struct Game {
        const char* musicLoop;
        const char* startLine;
        const char* secondLine;
        // Samples count at any moment, before the game has begun or while it
        // is paused; otherwise only while the game runs.
        bool tiltsAlways;
        // beginActivity stops the screen rotating at once; otherwise that
        // waits for the game to begin again.
        bool beginStopsRotation;
        // The tilt character's animations, numbered by pose (level, left,
        // right), and its place in design points on the common background.
        std::array<TiltLoop::Art, 3> poses;
        float x;
        float y;
    };

    // Sets up the scene; each game calls it at the end of its own
    // constructor, so that its overrides below are in place.
    bool init() override;
    // Ends at the clip's end; begins the game past 100 ms and plays the
    // second line past 10 s.
    bool updateActivity(float dt) override;
    [[nodiscard]] bool hasActivityStarted() override;
    // Silences everything, lets the screen rotate, stops the characters and
    // the accelerometer.
    void endActivity() override;
    // The clip starts over from 0; the game begins again 0.1 s into it.
    void beginActivity() override;
    // The accelerometer samples again, unless the step is over.
    void resumeActivity() override;

    // Selects pose `k` (0 level, 1 left, 2 right) and plays it for ever;
    // any other number only changes the pose field.
    void runAnimation(int k);
    // The accelerometer's listener.
    void onAcceleration(engine::Acceleration* acceleration, engine::Event* event) override;

    [[nodiscard]] int getTiltDirection() const { return m_nTiltDirection; }
    [[nodiscard]] bool isSecondLinePlayed() const { return m_bSecondLinePlayed; }

protected:
    // The row must outlive the activity (the episode's rows are static);
    // the game is copied.
    TiltActivity(const EpisodeStep& step, const Game& game);
    // Removes the tilt character's sheets from the shared cache.
    ~TiltActivity() override;

    // Builds the game's characters on `parent`, the tilt character through
    // buildTiltCharacter; one made earlier is drawn beneath it.
    virtual void buildCharacters(engine::Sprite* parent) = 0;
    // The character that follows the tilt; null before init or without it.
    [[nodiscard]] virtual CCZAnimation* tiltCharacter() const = 0;
    // The game has begun, or stops for the background: for the game's other
    // animations. Nothing by default.
    virtual void onGameBegun() {}
    virtual void onGameStopped() {}

    [[nodiscard]] CCZAnimation* buildTiltCharacter(engine::Sprite* parent) const;

private:
    void startGame();

    // Kept by value: a few words, and nothing ties it to where it was written.
    const Game m_game;
    int m_nTiltDirection = TiltLoop::TILT_LEVEL;
    bool m_bSecondLinePlayed = false;
};
