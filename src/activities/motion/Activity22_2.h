#pragma once
// The pirates' boat, the second half of thumbnail 22: the tilt game over the
// boat clip, the Krells leaning with the tilt while the octopus beneath them
// loops from the start of the game. Tilts count only while the game runs,
// and after a background period the screen stops rotating only when the
// game begins anew.

#include "activities/motion/TiltActivity.h"

class CCZAnimation;

class Activity22_2 : public TiltActivity {
public:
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

    explicit Activity22_2(const EpisodeStep& step);

    [[nodiscard]] CCZAnimation* getKrells() const { return m_pKrells; }
    [[nodiscard]] CCZAnimation* getOctopus() const { return m_pOctopus; }

protected:
    // Removes the octopus's sheet; the base removes the Krells' three.
    ~Activity22_2() override;

    // The octopus first, so it is drawn beneath the Krells.
    void buildCharacters(engine::Sprite* parent) override;
    [[nodiscard]] CCZAnimation* tiltCharacter() const override { return m_pKrells; }
    void onGameBegun() override;
    void onGameStopped() override;

private:
    // Both children of the common background.
    CCZAnimation* m_pKrells = nullptr;
    CCZAnimation* m_pOctopus = nullptr;
};
