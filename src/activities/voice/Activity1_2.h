#pragma once
// The first activity of the episode: the spyglass. One class serves two
// entries, chosen by the row's argument:
//
// - 1 (the flow's entry, thumbnail 1): the lead-in plays from its start and
//   stops at 62.5 s for a spoken answer in up to two listening turns; after
//   the answer a passive listener show runs at 71 s, and at 76 s the object
//   switches to the spyglass game, which begins when the clip ends. A clip
//   that ends before 76 s (or is given up on unplayed) switches at its end.
// - 2 (thumbnail 2): the same clip from its row's later start time; the game
//   begins when it ends.
//
// In the game the child grabs the glowing handle and drags downwards: the
// spyglass turns clockwise, up to 60 degrees, while the lens fades out. A full
// turn wins; the activity finishes 1 to 2 s later with the playhead marker and
// the next step that its row gives.
//
// The handle belongs to the last finger that took it on the glow: only that
// finger's moves turn it and only its lift lets it go.

#include "activities/voice/VoicePromptActivity.h"

#include <string>

namespace engine {
class ActionInterval;
class Event;
class Node;
class Sprite;
class Touch;
}  // namespace engine

class Activity1_2 : public VoicePromptActivity {
public:
    static constexpr const char* BACKGROUND_FILE = "int01_background_1x.png";
    static constexpr const char* LENS_FILE = "int01_activity_lens_03_1x.png";
    static constexpr const char* SPYGLASS_FILE = "int01_spyglass_interface_rot.png";
    static constexpr const char* HANDLE_GLOW_FILE = "int01_spyglass_glow_1x.png";
    static constexpr const char* INTRO_MUSIC = "01 - intro music.wav";
    static constexpr const char* VOICE_LINE = "KRV_CHNL_010.wav";
    static constexpr const char* LEVER_SOUND = "01 - move lever.wav";
    static constexpr const char* WIN_SOUND = "01 - torvo CA.wav";
    static constexpr const char* OCEAN_LOOP = "01 - ocean loop.wav";

    // The two entries.
    static constexpr int PART_VOICE = 1;
    static constexpr int PART_SPYGLASS = 2;

    // Clip positions (ms) that the voice part waits for: strictly above these.
    static constexpr int PROMPT_POSITION = 62499;
    static constexpr int PASSIVE_SHOW_POSITION = 70999;
    static constexpr int SWITCH_POSITION = 75999;
    // The restore goes back before the prompt, or before the passive show.
    static constexpr int PROMPT_RESTORE_LIMIT = 64499;
    static constexpr int PROMPT_RESTORE_POSITION = 48000;
    static constexpr int PASSIVE_RESTORE_FROM = 71000;
    static constexpr int PASSIVE_RESTORE_TO = 77000;
    static constexpr int PASSIVE_RESTORE_POSITION = 57000;

    static constexpr float MAX_ANGLE = 60.0f;
    // Design points.
    static constexpr float GLOW_REST_X = 529.0f;
    static constexpr float GLOW_REST_Y = 255.0f;
    static constexpr float HANDLE_RADIUS = 100.0f;
    static constexpr float OPACITY_PER_DEGREE = 4.25f;
    // The lever clicks on every move that lands on a multiple of this.
    static constexpr int LEVER_STEP_DEGREES = 8;
    // Game timer seconds.
    static constexpr float SECONDS_TO_FINISH = 2.0f;
    static constexpr float OCEAN_LOOP_SECOND = 6.0f;
    static constexpr float FIRST_REMINDER_SECOND = 15.0f;
    static constexpr float SECOND_REMINDER_SECOND = 30.0f;

    // The row's argument is the part: PART_VOICE (the flow's row) or
    // PART_SPYGLASS (thumbnail 2's). Any other value is logged and taken as
    // PART_VOICE, from the start of the clip.
    explicit Activity1_2(const EpisodeStep& step);

    bool init() override;
    bool updateActivity(float dt) override;

    // True only in the spyglass part, once its game has begun.
    [[nodiscard]] bool hasActivityStarted() override;
    void beginActivity() override;
    void endActivity() override;
    // In the voice part: back before the prompt or the passive show so that
    // they replay; in the spyglass part the position is left as it is.
    void whereToSeek(void* position) override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // The listener's reports; only the voice part takes them, so a late
    // report after the switch to the game changes nothing.
    void voiceCallBack(const std::string& message) override;
    // The game's one-second tick.
    void updateAudioTimerForSecondActivity(float dt);

    // --- what the scene shows, for tests and the scripted child ---------------
    [[nodiscard]] int getPart() const { return m_nPart; }
    [[nodiscard]] float getAngle() const { return m_fAngle; }
    [[nodiscard]] bool isWon() const { return m_bWon; }
    [[nodiscard]] bool isPromptReached() const { return m_bPromptReached; }
    [[nodiscard]] bool isPassiveShown() const { return m_bPassiveShown; }
    [[nodiscard]] float getSeconds() const { return m_fSeconds; }
    [[nodiscard]] float getDegreesPerPoint() const { return m_fDegreesPerPoint; }
    [[nodiscard]] engine::Sprite* getSpyBackground() const { return m_pSpyBackground; }
    [[nodiscard]] engine::Sprite* getLens() const { return m_pLens; }
    [[nodiscard]] engine::Sprite* getSpyglass() const { return m_pSpyglass; }
    // Hidden while the handle is held; its box is where a grab takes.
    [[nodiscard]] engine::Sprite* getHandleGlow() const { return m_pHandleGlow; }

protected:
    ~Activity1_2() override;

private:
    void updateActivity1();
    // On to the game part, which begins once the clip has completed.
    void leaveVoicePart();
    void updateActivity2();
    // Turn 0, the glow back at rest, the lens opaque.
    void resetHandle();
    // The node the game's pictures hang from: the common background, or the
    // activity itself when that picture is missing.
    [[nodiscard]] engine::Node* gameParent();
    [[nodiscard]] bool isPlaying() const;
    [[nodiscard]] int clipPosition() const;

    int m_nPart = PART_VOICE;
    bool m_bPromptReached = false;
    bool m_bPassiveShown = false;
    // Children of the common background; null when a picture is missing.
    engine::Sprite* m_pSpyBackground = nullptr;
    engine::Sprite* m_pLens = nullptr;
    engine::Sprite* m_pSpyglass = nullptr;
    engine::Sprite* m_pHandleGlow = nullptr;
    float m_fGlowX = 0.0f;
    float m_fGlowY = 0.0f;
    float m_fRadius = HANDLE_RADIUS;
    float m_fBaseAngle = 0.0f;
    float m_fAngle = 0.0f;
    float m_fStartX = -1.0f;
    float m_fStartY = -1.0f;
    float m_fCurrentX = 0.0f;
    float m_fCurrentY = 0.0f;
    float m_fDegreesPerPoint = 0.0f;
    float m_fLensOpacity = 255.0f;
    float m_fOpacityPerDegree = OPACITY_PER_DEGREE;
    float m_fSeconds = -1.0f;
    int m_nVoiceSoundId = -1;
    int m_nMusicSoundId = -1;
    // The ocean loop joins the intro music, which plays on: the win stops both.
    int m_nOceanSoundId = -1;
    int m_nLeverSoundId = -1;
    bool m_bWon = false;
    // Retained here (the pulse also by the glow while it runs), released by
    // the destructor.
    engine::ActionInterval* m_pGlowFadeIn = nullptr;
    engine::ActionInterval* m_pGlowFadeOut = nullptr;
    engine::ActionInterval* m_pGlowPulse = nullptr;
    // The finger that holds the handle; -1 when none does.
    int m_nGrabTouchId = -1;
};
