#pragma once
// The pixie-dust finale. Wenna, Torvo, the pirate Krell, the shark Snarvo and
// Pobin stand together; the child sprinkles pixie dust with a finger. While
// the finger is down a dust trail follows it and Wenna throws; when it lifts
// she ends her throw. After the second sprinkle the music ends, everybody
// takes off (Pobin riding Snarvo) and flies up out of the picture; the game
// ends two seconds after the flight.
//
// On newer devices the animations are built one a second while the lead-in
// plays, so the clip starts without a long stall; the game waits for the
// last of them. Older devices build everything at once.
//
// A return from the background starts the game over from the first sprinkle.

#include "activity/CActivity.h"

#include <string>
#include <vector>

class CCZAnimation;
namespace engine {
class Event;
class ParticleSystem;
class Touch;
}  // namespace engine

class Activity26 : public CActivity {
public:
    static constexpr int SPRINKLES_TO_WIN = 2;
    static constexpr int LOAD_STEPS = 10;
    static constexpr float LOAD_INTERVAL = 1.0f;
    static constexpr float REMINDER_INTERVAL = 1.0f;
    static constexpr float FLIGHT_SECONDS = 1.0f;
    // Design units everybody rises on the way out.
    static constexpr float FLIGHT_RISE = 500.0f;
    static constexpr float FINISH_DELAY = 2.0f;

    // Wenna's animations.
    static constexpr int WENNA_IDLE = 0;
    static constexpr int WENNA_THROW = 1;
    static constexpr int WENNA_THROW_END = 2;
    static constexpr int WENNA_FLYING = 3;
    // Torvo's and Krell's.
    static constexpr int STANDING = 0;
    static constexpr int FLYING = 1;

    static constexpr const char* BACKGROUND = "int27_background.png";
    static constexpr const char* PARTICLES = "particles.plist";
    static constexpr const char* WENNA_IDLE_SHEET = "inte27_Wenna_iddle.plist";
    static constexpr const char* WENNA_SHEET = "int27_Wenna.plist";
    static constexpr const char* WENNA_FLYING_SHEET = "int27_wenna_flying.plist";
    static constexpr const char* TORVO_IDLE_SHEET = "int27_torvo_iddle.plist";
    static constexpr const char* TORVO_FLYING_SHEET = "int27_torvo-flying.plist";
    static constexpr const char* KRELL_IDLE_SHEET = "int27_krell_idle.plist";
    static constexpr const char* KRELL_FLYING_SHEET = "int27_krell-flying.plist";
    static constexpr const char* SNARVO_SHEET = "int27_snarvo_idle.plist";
    static constexpr const char* POBIN_SHEET = "int27_Pobin_iddle.plist";
    static constexpr const char* FLYING_PAIR_SHEET = "int27_pobbin-snarvo-flying.plist";

    static constexpr const char* MUSIC_LOOP = "27 - music loop.m4a";
    static constexpr const char* VOICE_LINE = "KRV_CHNL_093.wav";
    static constexpr const char* REMINDER = "KRV_CHNL_094.wav";
    static constexpr const char* DUST_LOOP = "27 - pixie dust.wav";
    static constexpr const char* MUSIC_END = "27 - music end.wav";

    explicit Activity26(const EpisodeStep& step);

    bool init() override;
    bool updateActivity(float dt) override;
    [[nodiscard]] bool hasActivityStarted() override;
    void beginActivity() override;
    void endActivity() override;

    // Fed by the controller. Answers false: the touch goes on to the playhead.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // --- read-only views for tests and the scripted child -----------------
    [[nodiscard]] CCZAnimation* getWenna() const { return m_pWenna; }
    [[nodiscard]] CCZAnimation* getTorvo() const { return m_pTorvo; }
    [[nodiscard]] CCZAnimation* getKrell() const { return m_pKrell; }
    [[nodiscard]] CCZAnimation* getSnarvo() const { return m_pSnarvo; }
    [[nodiscard]] CCZAnimation* getPobin() const { return m_pPobin; }
    [[nodiscard]] CCZAnimation* getFlyingPair() const { return m_pFlyingPair; }
    // Null when "particles.plist" is missing.
    [[nodiscard]] engine::ParticleSystem* getPixieDust() const { return m_pPixieDust; }
    [[nodiscard]] int getSprinkles() const { return m_nSprinkles; }
    [[nodiscard]] int getLoadStep() const { return m_nLoadStep; }
    [[nodiscard]] int getReminderTicks() const { return m_nReminderTicks; }
    [[nodiscard]] bool isSprinkling() const { return m_bSprinkling; }
    [[nodiscard]] bool areResourcesReady() const { return m_bResourcesReady; }

protected:
    // Stops the building and reminder timers.
    ~Activity26() override;

private:
    // One building step a call; the last one stops the timer.
    void updateResourceTimer(float dt);
    void buildStep(int step);
    void updateAudioTimer(float dt);
    // Wenna's throw has ended.
    void onAnimationComplete();
    void moveTorvoUpwards();
    void setActivityCompleteFlag();
    // Shared by the game's start and its restart.
    void startMusicAndReminders();
    void runStandingForever();
    [[nodiscard]] bool isPlaying() const;
    // `animation` played `index` once and then `next` (on the next frame when
    // the art is missing).
    void runOnceThen(CCZAnimation* animation, int index, void (Activity26::*next)());

    CCZAnimation* m_pWenna = nullptr;
    CCZAnimation* m_pTorvo = nullptr;
    CCZAnimation* m_pKrell = nullptr;
    CCZAnimation* m_pSnarvo = nullptr;
    CCZAnimation* m_pPobin = nullptr;
    CCZAnimation* m_pFlyingPair = nullptr;
    engine::ParticleSystem* m_pPixieDust = nullptr;
    int m_nDustSoundId = 0;
    int m_nSprinkles = 0;
    int m_nLoadStep = 0;
    int m_nVoiceSoundId = -1;
    int m_nReminderTicks = 0;
    bool m_bSprinkling = false;
    bool m_bResourcesReady = false;
    std::vector<std::string> m_torvoSheets;
    std::vector<std::string> m_krellSheets;
    // The finger that began the sprinkle: only its moves and its lift count.
    int m_nSprinkleTouchId = -1;
};
