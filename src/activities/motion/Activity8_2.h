#pragma once
// Grimble's slide, the second half of thumbnail 8: a tilt game played over a
// looping clip. The clip is the backdrop, not a lead-in: a tenth of a second
// into it the playhead slides away, the music loop and a voice line start,
// the screen stops rotating, and Grimble, drawn over the clip, turns to the
// side to which the child tilts the device. A second voice line follows ten
// seconds in. The step is over when the clip has played to its end; there is
// no score and no goal.
//
// Tilts count only while the game runs. A return from the background starts
// the clip, and the game with it, over from the beginning.

#include "activity/CActivity.h"

class CCZAnimation;
namespace engine {
class Event;
struct Acceleration;
}  // namespace engine

class Activity8_2 : public CActivity {
public:
    static constexpr const char* CLIP = "int08_grimbleSlide1.mp4";
    static constexpr float START_TIME = 0.0f;
    static constexpr int NEXT_FLOW = 11;
    // The marker index passed to the playhead at the finish.
    static constexpr int MARKER = 8;

    static constexpr const char* MUSIC_LOOP = "08 - music loop.wav";
    static constexpr const char* START_LINE = "KRV_CHNL_081.wav";
    static constexpr const char* SECOND_LINE = "KRV_CHNL_082.wav";

    static constexpr const char* STAND_SHEET = "int08_grimble_stand.plist";
    static constexpr const char* LEFT_SHEET = "int08_grimble_left_stand.plist";
    static constexpr const char* RIGHT_SHEET = "int08_grimble_right_stand.plist";
    static constexpr const char* STAND_PREFIX = "int08_grimble_stand";
    static constexpr const char* LEFT_PREFIX = "int08_grimble_left_stand";
    static constexpr const char* RIGHT_PREFIX = "int08_grimble_right_stand";
    static constexpr int STAND_FRAMES = 7;
    static constexpr int LEFT_FRAMES = 6;
    static constexpr int RIGHT_FRAMES = 6;
    // Design points, on the common background.
    static constexpr float GRIMBLE_X = 426.0f;
    static constexpr float GRIMBLE_Y = 150.0f;

    Activity8_2();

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
    // The accelerometer's listener.
    void onAcceleration(engine::Acceleration* acceleration, engine::Event* event) override;

    [[nodiscard]] int getTiltDirection() const { return m_nTiltDirection; }
    [[nodiscard]] bool isSecondLinePlayed() const { return m_bSecondLinePlayed; }
    [[nodiscard]] CCZAnimation* getGrimble() const { return m_pGrimble; }

protected:
    // Removes the three sheets' frames from the shared cache.
    ~Activity8_2() override;

private:
    void startGame();

    int m_nTiltDirection = 0;
    bool m_bSecondLinePlayed = false;
    // A child of the common background.
    CCZAnimation* m_pGrimble = nullptr;
};
