#pragma once
// The lip-sync game with Pobbin. Its lead-in stops at 81 s for a spoken
// answer (two listening turns, the clip resumes after the second in any
// case). When the clip has ended Pobbin stands idle; the child touches the
// screen to sprinkle pixie dust, which follows the finger, and lifts the
// finger to let it fall on him. The first sprinkle makes him laugh and sing
// the coconut song, the second the tickle song; after that the game is over.
//
// A return from the background during the game starts it over from the first
// sprinkle; a return during the prompt goes back to the start time so the
// question is heard again.

#include "activities/voice/VoicePromptActivity.h"

class CCZAnimation;
namespace engine {
class ParticleSystem;
class Sprite;
}  // namespace engine

class Activity9 : public VoicePromptActivity {
public:
    // Progress of the game. The catches and songs end through
    // animationComplete; only the two idle stages take a sprinkle.
    enum Stage : int {
        STAGE_WAITING_FIRST = 0,
        STAGE_CATCHING_FIRST = 1,
        STAGE_COCONUT_SONG = 2,
        STAGE_WAITING_SECOND = 3,
        STAGE_CATCHING_SECOND = 4,
        STAGE_TICKLE_SONG = 5,
    };

    // Where the lead-in stops for the spoken answer.
    static constexpr int PROMPT_MS = 81000;
    // A restore this far past the prompt goes back to the start time.
    static constexpr int PROMPT_REWIND_WINDOW_MS = 2000;
    static constexpr float TICK_SECONDS = 1.0f;

    static constexpr const char* BACKGROUND = "int09_background.png";
    static constexpr const char* MOUTHLESS = "int09_pobbinMouthless.png";
    static constexpr const char* STAND_SHEET = "int09_pobbin_stand.plist";
    static constexpr const char* PIXIEDUST_SHEET = "int09_pobbin_pixiedust.plist";
    static constexpr const char* COCONUTS_SHEET = "int09_lipSyncCoconuts.plist";
    static constexpr const char* TICKLE_SHEET = "int09_lipSync.plist";
    static constexpr const char* PARTICLES = "particles.plist";

    static constexpr const char* LISTENER_CUE = CUE_SOUND;
    static constexpr const char* MUSIC_LOOP = "09 - music loop.wav";
    static constexpr const char* VOICE_LINE = "KRV_CHNL_091.wav";
    static constexpr const char* REMINDER = "KRV_CHNL_092.wav";
    static constexpr const char* DUST_LOOP = "09 - pixie dust.wav";
    static constexpr const char* LAUGH = "09 - pobbin laugh.wav";
    static constexpr const char* COCONUT_SONG = "09 - pobbin coconuts.wav";
    static constexpr const char* TICKLE_SONG = "09 - pobbin tickles cut.wav";

    explicit Activity9(const EpisodeStep& step);

    bool init() override;
    bool updateActivity(float dt) override;
    [[nodiscard]] bool hasActivityStarted() override;
    // Not the base's cap: only a restore just past the prompt goes back, to
    // the start time; every other position is kept.
    void whereToSeek(void* position) override;
    // The game starts over from the first sprinkle.
    void beginActivity() override;
    // Stops the game, the dust and the listener; the finished flag stays.
    void endActivity() override;

    // Fed by the controller. The dust is shown and follows the finger; the
    // lift is the sprinkle. Answers false: the touch goes on to the playhead.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // The step that each catch or song ends with.
    void animationComplete();

    [[nodiscard]] int getStage() const { return m_nStage; }
    [[nodiscard]] int getTicks() const { return m_nTicks; }
    [[nodiscard]] CCZAnimation* getPobbin() const { return m_pPobbin; }
    [[nodiscard]] CCZAnimation* getLipSync() const { return m_pLipSync; }
    [[nodiscard]] engine::Sprite* getMouthless() const { return m_pMouthless; }
    // Null when "particles.plist" is missing.
    [[nodiscard]] engine::ParticleSystem* getPixieDust() const { return m_pPixieDust; }

protected:
    // Removes the four sheets' frames from the shared cache.
    ~Activity9() override;

private:
    // Every second of play: the reminders.
    void updateTimer(float dt);
    // The prompt: opens the first turn, then the second once the cue is over.
    void showSpeakers();
    // Shared by the game's start and its restart.
    void startGame();
    [[nodiscard]] bool takesTouches() const;

    CCZAnimation* m_pPobbin = nullptr;
    CCZAnimation* m_pLipSync = nullptr;
    engine::Sprite* m_pMouthless = nullptr;
    int m_nStage = STAGE_WAITING_FIRST;
    engine::ParticleSystem* m_pPixieDust = nullptr;
    int m_nVoiceSoundId = -1;
    int m_nDustSoundId = -1;
    int m_nTicks = -1;
};
