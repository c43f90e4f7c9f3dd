#pragma once
// Grimble in the cave, the second half of thumbnail 12: the tilt game over
// the cave clip, Grimble turning with the tilt. Tilts count at any moment,
// so a lean during the first tenth of a second already shows and turns
// Grimble.

#include "activities/motion/TiltActivity.h"

class CCZAnimation;

class Activity12_2 : public TiltActivity {
public:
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

    explicit Activity12_2(const EpisodeStep& step);

    [[nodiscard]] CCZAnimation* getGrimble() const { return m_pGrimble; }

protected:
    ~Activity12_2() override = default;

    void buildCharacters(engine::Sprite* parent) override;
    [[nodiscard]] CCZAnimation* tiltCharacter() const override { return m_pGrimble; }

private:
    // A child of the common background.
    CCZAnimation* m_pGrimble = nullptr;
};
