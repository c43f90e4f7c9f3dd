#pragma once
// Grimble in the cave, the second half of thumbnail 12: a tilt game played
// over a looping clip. The clip is the backdrop, not a lead-in: a tenth of a second
// into it the playhead slides away, the music loop and a voice line start,
// the screen stops rotating, and Grimble, drawn over the clip, turns to the
// side to which the child tilts the device. A second voice line follows ten
// seconds in. The step is over when the clip has played to its end; there is
// no score and no goal.
//
// Tilts count at any moment, so a lean during the first tenth of a second
// already shows and turns Grimble. A return from the background starts the
// clip, and the game with it, over from the beginning.

#include "activity/CActivity.h"

class CCZAnimation;
namespace engine {
class Event;
struct Acceleration;
}  // namespace engine

class Activity12_2 : public CActivity {
public:
    static constexpr const char* CLIP = "int12_cave_loop.mp4";
    static constexpr float START_TIME = 0.0f;
    static constexpr int NEXT_FLOW = 16;
    // The marker index passed to the playhead at the finish.
    static constexpr int MARKER = 12;

    static constexpr const char* MUSIC_LOOP = "12 - music loop.wav";
    static constexpr const char* START_LINE = "KRV_CHNL_121.wav";
    static constexpr const char* SECOND_LINE = "KRV_CHNL_122.wav";

    static constexpr const char* STAND_SHEET = "in12_grimble_stand.plist";
    static constexpr const char* LEFT_SHEET = "int12_grimble_idle_left.plist";
    static constexpr const char* RIGHT_SHEET = "in12_grimble_idle_right.plist";
    static constexpr const char* STAND_PREFIX = "in12_grimble_stand_";
    static constexpr const char* LEFT_PREFIX = "int12_grimble_idle_left_";
    static constexpr const char* RIGHT_PREFIX = "in12_grimble_idle_right_";
    static constexpr int STAND_FRAMES = 6;
    static constexpr int LEFT_FRAMES = 11;
    static constexpr int RIGHT_FRAMES = 14;
    // Design points, on the common background.
    static constexpr float GRIMBLE_X = 426.0f;
    static constexpr float GRIMBLE_Y = 150.0f;

    Activity12_2();

    bool init() override;
    // Ends at the clip's end; begins the game past 100 ms and plays the
    // second line past 10 s.
    bool updateActivity(float dt) override;
    [[nodiscard]] int getNextActivity() override;
    [[nodiscard]] bool hasActivityStarted() override;
    // Silences everything, lets the screen rotate and stops Grimble.
    void endActivity() override;
    // The clip starts over from 0; the game begins again 0.1 s into it.
    void beginActivity() override;
    [[nodiscard]] const char* getClassName() const override;

    // Selects pose `k` (0 level, 1 left, 2 right) and plays it for ever;
    // any other number only changes the pose field.
    void runAnimation(int k);
    // The accelerometer's listener; hears every sample, game or not.
    void onAcceleration(engine::Acceleration* acceleration, engine::Event* event) override;

    [[nodiscard]] int getTiltDirection() const { return m_nTiltDirection; }
    [[nodiscard]] bool isSecondLinePlayed() const { return m_bSecondLinePlayed; }
    [[nodiscard]] CCZAnimation* getGrimble() const { return m_pGrimble; }

protected:
    // Removes the three sheets' frames from the shared cache.
    ~Activity12_2() override;

private:
    void startGame();

    // A child of the common background.
    CCZAnimation* m_pGrimble = nullptr;
    int m_nTiltDirection = 0;
    bool m_bSecondLinePlayed = false;
};
