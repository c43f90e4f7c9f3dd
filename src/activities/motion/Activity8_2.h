#pragma once
// Grimble's slide, the second half of thumbnail 8: the tilt game over the
// clip of his slide, Grimble turning with the tilt. Tilts count only while
// the game runs.

#include "activities/motion/TiltActivity.h"

class CCZAnimation;

class Activity8_2 : public TiltActivity {
public:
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

    explicit Activity8_2(const EpisodeStep& step);

    [[nodiscard]] CCZAnimation* getGrimble() const { return m_pGrimble; }

protected:
    ~Activity8_2() override = default;

    void buildCharacters(engine::Sprite* parent) override;
    [[nodiscard]] CCZAnimation* tiltCharacter() const override { return m_pGrimble; }

private:
    // A child of the common background.
    CCZAnimation* m_pGrimble = nullptr;
};
