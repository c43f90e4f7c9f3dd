#pragma once
// The one way the app makes sound: static operations over the engine's shared
// sound engine with the volumes and effect parameters fixed here, so that no
// caller sets them. The home screen's music and every looping sound of an
// activity share the music channel, so at most one of them sounds at a time;
// short sounds go to the effects channel and are named by the int id that
// `playSound` answers (-1 when nothing was played).
//
// The sound engine is created on first use and ended by `releaseSounds()`,
// after which the next call creates it anew. The one state kept here is
// whether the window has the focus: music never sounds without it, not even
// a track that starts while the notification shade is down.

class AudioPlayer {
public:
    // No sound; callers keep -1 in their id fields when none plays.
    static constexpr int NO_SOUND_ID = -1;
    // The home screen's looping track.
    static constexpr const char* BACKGROUND_MUSIC = "KRV_intro_music.m4a";

    AudioPlayer() = default;
    virtual ~AudioPlayer() = default;

    // --- the music channel ------------------------------------------------
    // Starts the intro music looping at volume 1.0, only when the channel is
    // not playing (an activity's loop that plays is left alone).
    static void playBackGroundMusic();
    static void pauseBackGroundMusic();
    // Resumes a paused channel at volume 1.0; a playing one is left alone.
    static void resumeBackGroundMusic();
    // Stops the channel and releases its track.
    static void stopBackGroundMusic();
    // Replaces whatever the channel plays with `name`, looping.
    static void playSoundInLoop(const char* name);
    // The same as stopBackGroundMusic.
    static void stopSoundInLoop();
    // The window gained or lost the focus: the music channel resumes or
    // pauses, and music started without the focus waits paused for it. A new
    // process starts with the focus.
    static void setWindowFocused(bool focused);
    [[nodiscard]] static bool isWindowFocused();

    // --- effects ----------------------------------------------------------
    // Plays `name` at full effects volume, pitch 1, pan 0, gain 1, and answers
    // its id; NO_SOUND_ID for a null name.
    static int playSound(const char* name, bool loop = false);
    // Ids that are not playing (ended, never played, NO_SOUND_ID) are ignored.
    static void pauseSound(int id);
    static void resumeSound(int id);
    static void stopSound(int id);
    static void preLoadSoundEffect(const char* name);

    // Ends the sound engine: every sound stops and all sound data is released.
    static void releaseSounds();
};
