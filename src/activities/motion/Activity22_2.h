#pragma once
// The pirates' boat, the second half of thumbnail 22: a tilt game played over
// a looping clip. The clip is the backdrop, not a lead-in: a tenth of a second
// into it the playhead slides away, the music loop and a voice line start,
// the screen stops rotating, the octopus starts its loop and the Krells,
// drawn over the clip, lean to the side to which the child tilts the device.
// A second voice line follows ten seconds in. The step is over when the clip
// has played to its end; there is no score and no goal.
//
// Tilts count only while the game runs. A return from the background starts
// the clip, and the game with it, over from the beginning; the screen stops
// rotating again when the game begins anew.

#include "activity/CActivity.h"

class CCZAnimation;
namespace engine {
class Event;
struct Acceleration;
}  // namespace engine

class Activity22_2 : public CActivity {
public:
    static constexpr const char* CLIP = "int23_loop.mp4";
    static constexpr float START_TIME = 0.0f;
    static constexpr int NEXT_FLOW = 28;
    // The marker index passed to the playhead at the finish.
    static constexpr int MARKER = 22;

    static constexpr const char* MUSIC_LOOP = "12 - music loop.wav";
    static constexpr const char* START_LINE = "KRV_CHNL_232.wav";
    static constexpr const char* SECOND_LINE = "KRV_CHNL_231.wav";

    static constexpr const char* OCTOPUS_SHEET = "int23_octopus_animation.plist";
    static constexpr const char* OCTOPUS_PREFIX = "int23_octopus_animation_";
    static constexpr int OCTOPUS_FRAMES = 12;
    static constexpr const char* MIDDLE_SHEET = "int23_krellsMiddle.plist";
    static constexpr const char* LEFT_SHEET = "int23_krellsLeft.plist";
    static constexpr const char* RIGHT_SHEET = "int23_krellsRight.plist";
    static constexpr const char* MIDDLE_PREFIX = "int23_krellsMiddle_";
    static constexpr const char* LEFT_PREFIX = "int23_krellsLeft_";
    static constexpr const char* RIGHT_PREFIX = "int23_krellsRight_";
    static constexpr int KRELLS_FRAMES = 5;
    // Design points, on the common background.
    static constexpr float KRELLS_X = 420.0f;
    static constexpr float KRELLS_Y = 100.0f;
    static constexpr float OCTOPUS_X = 442.0f;
    static constexpr float OCTOPUS_Y = 160.0f;

    Activity22_2();

    bool init() override;
    // Ends at the clip's end; begins the game past 100 ms and plays the
    // second line past 10 s.
    bool updateActivity(float dt) override;
    [[nodiscard]] int getNextActivity() override;
    [[nodiscard]] bool hasActivityStarted() override;
    // Silences everything, lets the screen rotate and stops both animations.
    void endActivity() override;
    // The clip starts over from 0; the game begins again 0.1 s into it.
    void beginActivity() override;
    [[nodiscard]] const char* getClassName() const override;

    // Selects the Krells' pose `k` (0 level, 1 left, 2 right) and plays it
    // for ever; any other number only changes the pose field.
    void runAnimation(int k);
    // The accelerometer's listener.
    void onAcceleration(engine::Acceleration* acceleration, engine::Event* event) override;

    [[nodiscard]] int getTiltDirection() const { return m_nTiltDirection; }
    [[nodiscard]] bool isSecondLinePlayed() const { return m_bSecondLinePlayed; }
    [[nodiscard]] CCZAnimation* getKrells() const { return m_pKrells; }
    [[nodiscard]] CCZAnimation* getOctopus() const { return m_pOctopus; }

protected:
    // Removes the four sheets' frames from the shared cache.
    ~Activity22_2() override;

private:
    void startGame();

    // Both children of the common background; the octopus is made first, so
    // it is drawn beneath the Krells.
    CCZAnimation* m_pKrells = nullptr;
    CCZAnimation* m_pOctopus = nullptr;
    int m_nTiltDirection = 0;
    bool m_bSecondLinePlayed = false;
};
