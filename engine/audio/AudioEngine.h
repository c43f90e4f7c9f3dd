#pragma once
// The shared sound engine: one music channel that plays a single track at a
// time, and an effects channel that plays any number of sounds, each named by
// an id. Sound is made by an AudioBackend; the engine resolves file names,
// hands out ids, applies the channel volumes and keeps what plays where.
//
// Ids are unique for the life of the process, also across `end()`, so a caller
// that stops an id it kept from an ended engine never stops a newer sound; 0
// is never a sound. A file that does not resolve is logged and reported as a
// missing resource; playing it answers a fresh id that plays nothing, which
// callers may keep and stop like any other. The engine does not decode sound
// or keep time itself: `update` passes frame time on to the backend.

#include "engine/audio/AudioBackend.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {

class AudioEngine {
public:
    using SoundId = int;
    // Turns a file name into the path the backend loads; an empty answer
    // means the file is not there.
    using PathResolver = std::function<std::string(const std::string& name)>;

    static constexpr SoundId NO_SOUND = 0;

    // Created on first use with the installed backend.
    [[nodiscard]] static AudioEngine* getInstance();
    // Stops every sound, releases all sound data and destroys the engine; the
    // next `getInstance()` creates a new one. Safe when there is none.
    static void end();

    // The backend of every engine from now on (the current one is ended
    // first); null restores the default, a silent RecordingAudioBackend.
    static void setBackend(std::shared_ptr<AudioBackend> backend);
    [[nodiscard]] static std::shared_ptr<AudioBackend> getBackend();
    // Kept across `end()`. An empty resolver restores the default, which
    // looks the name up through the file search path (FileUtils).
    static void setPathResolver(PathResolver resolver);

    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;
    ~AudioEngine();

    // --- music ----------------------------------------------------------
    void preloadBackgroundMusic(const std::string& file);
    // Replaces whatever the channel plays, also when `file` is missing.
    void playBackgroundMusic(const std::string& file, bool loop = false);
    // `releaseData` also unloads the track's sound data.
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    // Only a paused track resumes.
    void resumeBackgroundMusic();
    // False while paused, stopped or after a track that does not loop ended.
    [[nodiscard]] bool isBackgroundMusicPlaying() const;
    // Clamped to 0..1; NaN is refused.
    void setBackgroundMusicVolume(float volume);
    [[nodiscard]] float getBackgroundMusicVolume() const { return musicVolume_; }

    // --- effects --------------------------------------------------------
    // `pitch` above 0 (else 1), `pan` clamped to -1..1, `gain` to 0..1; the
    // effect sounds at gain times the effects volume.
    SoundId playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                       float gain = 1.0f);
    // Ids that never played, have ended or belong to an ended engine are
    // ignored.
    void pauseEffect(SoundId id);
    void resumeEffect(SoundId id);
    void stopEffect(SoundId id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    [[nodiscard]] bool isEffectPlaying(SoundId id) const;
    // Clamped to 0..1, applied to the effects already sounding too; NaN is
    // refused.
    void setEffectsVolume(float volume);
    [[nodiscard]] float getEffectsVolume() const { return effectsVolume_; }
    void preloadEffect(const std::string& file);
    // Stops the effects playing `file` and releases its data.
    void unloadEffect(const std::string& file);

    // Passes frame time to the backend and forgets the effects that ended.
    void update(float dt);

private:
    struct Effect {
        std::string path;
        float gain = 1.0f;
    };

    explicit AudioEngine(std::shared_ptr<AudioBackend> backend);

    // The path for `file`, or empty after logging and reporting it missing.
    [[nodiscard]] std::string resolve(const std::string& file, const char* caller) const;
    void forgetEndedEffects();
    void stopEverything();

    std::shared_ptr<AudioBackend> backend_;
    SoundId music_ = NO_SOUND;
    std::string musicPath_;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    std::map<SoundId, Effect> effects_;
};

}  // namespace engine
