#pragma once
// The tickling game with the octopus. Four tentacles lie around a sand
// castle; the child rubs each one back and forth. Once a touch has rubbed far
// enough on one tentacle and has turned back at least once, the feathered
// attachment tickles it under the finger, the octopus laughs, the tentacle
// wriggles with a puff of sand for the rest of the game, and a success line
// counts the tentacles done. The game ends one second after the fourth line
// starts.
//
// A return from the background starts the game over with no tentacle
// tickled, without the music or the opening line.

#include "activity/CActivity.h"
#include "engine/base/Vec2.h"

#include <array>

class CCZAnimation;
namespace engine {
class Event;
class Sprite;
class Touch;
}  // namespace engine

class Activity24 : public CActivity {
public:
    static constexpr int TENTACLE_COUNT = 4;

    struct TentacleInfo {
        CCZAnimation* m_pTentacle = nullptr;
        CCZAnimation* m_pSand = nullptr;
        bool m_bTickled = false;
        bool m_bTouched = false;
        // Corners in design points, in order round the area.
        std::array<engine::Vec2, 4> m_area{};
        int m_nTentacleFrames = 0;
        int m_nSandFrames = 0;
    };

    // After a trip to the background the lead-in is no longer rewound to the
    // start time: the restore keeps any position up to this one.
    static constexpr float RESTORE_START_TIME = 100.0f;

    // Design units a touch has to rub before it tickles.
    static constexpr float TICKLE_DISTANCE = 250.0f;
    static constexpr float SUCCESS_DELAY = 1.5f;
    static constexpr float FINISH_DELAY = 1.0f;

    // Bits of m_nDirectionBits.
    static constexpr int DIRECTION_LEFT = 1;
    static constexpr int DIRECTION_RIGHT = 2;
    static constexpr int DIRECTION_UP = 4;
    static constexpr int DIRECTION_DOWN = 8;

    static constexpr const char* BACKGROUND = "bg2.png";
    static constexpr const char* CASTLE = "castle02.png";
    // printf formats with the tentacle's number, 1 to 4.
    static constexpr const char* TENTACLE_SHEET = "tentacle_%d.plist";
    static constexpr const char* TENTACLE_PREFIX = "tentacle_%d";
    static constexpr const char* SAND_SHEET = "sand_%d.plist";
    static constexpr const char* SAND_PREFIX = "sand_%d";
    static constexpr const char* FEATHER_SHEET = "int25_feathered-grimble_animation.plist";
    static constexpr const char* FEATHER_PREFIX = "int25_feathered-grimble_animation";
    static constexpr int FEATHER_FRAMES = 10;

    static constexpr const char* MUSIC_LOOP = "25 - music loop.wav";
    static constexpr const char* OPENING_LINE = "KRV_CHNL_252.wav";
    static constexpr const char* TICKLE_SOUND = "25 - tickle.wav";
    // printf formats with the count of tentacles tickled, 1 to 4.
    static constexpr const char* LAUGH_SOUND = "25 - octopus laugh %d.wav";
    static constexpr const char* SUCCESS_SOUND = "25 - success %d.wav";

    explicit Activity24(const EpisodeStep& step);

    bool init() override;
    bool updateActivity(float dt) override;
    [[nodiscard]] bool hasActivityStarted() override;
    void beginActivity() override;
    void endActivity() override;

    // Fed by the controller. Always claims the touch.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // --- read-only views for tests and the scripted child -----------------
    [[nodiscard]] const TentacleInfo& getTentacle(int index) const;
    [[nodiscard]] int getTickledCount() const;
    [[nodiscard]] engine::Sprite* getBackground() const { return m_pBackground; }
    [[nodiscard]] engine::Sprite* getCastle() const { return m_pCastle; }
    [[nodiscard]] CCZAnimation* getFeatherGrimble() const { return m_pFeatherGrimble; }
    [[nodiscard]] float getTickleDistance() const { return m_fTickleDistance; }
    [[nodiscard]] bool isBackAndForth() const { return m_bBackAndForth; }
    [[nodiscard]] bool isTickleBusy() const { return m_bTickleBusy; }
    [[nodiscard]] int getCurrentTentacle() const { return m_nCurrentTentacle; }
    [[nodiscard]] int getDirectionBits() const { return m_nDirectionBits; }

protected:
    // Removes the attachment's frames from the shared cache.
    ~Activity24() override;

private:
    void filltentacleInfo();
    // The attachment has tickled: the laugh, the wriggle, and the success
    // line a little later.
    void playTentacleAnimation();
    void playSuccessAudio(float dt);
    void finishGame();
    [[nodiscard]] bool takesTouches() const;
    // The touch in design points of the background's space.
    [[nodiscard]] engine::Vec2 designPoint(const engine::Touch* touch) const;

    engine::Sprite* m_pBackground = nullptr;
    engine::Sprite* m_pCastle = nullptr;
    CCZAnimation* m_pFeatherGrimble = nullptr;
    std::array<TentacleInfo, TENTACLE_COUNT> m_tentacles{};
    float m_fTickleDistance = 0.0f;
    bool m_bBackAndForth = false;
    bool m_bTickleBusy = false;
    int m_nCurrentTentacle = 0;
    int m_nSuccessSoundId = -1;
    int m_nDirectionBits = 0;
};
