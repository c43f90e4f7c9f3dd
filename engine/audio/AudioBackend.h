#pragma once
// What the sound engine asks of whatever makes the sound: voices, each named
// by an id that the engine chooses and never reuses, that play one loaded
// sound on the music or the effects channel, looping or not, and can be
// paused, resumed, stopped and given a volume.
//
// A backend knows nothing of ids that were never started or have ended: every
// call on such an id is a no-op. It decides nothing about which sound goes
// where or at what volume; the engine does. Backends run on the engine's
// thread and take no locks.

#include <string>

namespace engine {

using VoiceId = int;

// Clip: a video clip's own sound track, which the host runs on the clip's
// clock; the sound engine never plays on it, and releasing the engine's
// sounds leaves it alone.
enum class AudioChannel { Music, Effect, Clip };

struct VoiceParams {
    // 0..1, already multiplied by the channel's volume.
    float volume = 1.0f;
    // Playback-rate factor, above 0.
    float pitch = 1.0f;
    // -1 left .. 1 right.
    float pan = 0.0f;
};

enum class VoiceState { None, Playing, Paused };

class AudioBackend {
public:
    AudioBackend() = default;
    AudioBackend(const AudioBackend&) = delete;
    AudioBackend& operator=(const AudioBackend&) = delete;
    virtual ~AudioBackend() = default;

    // Loads a sound's data ahead of its first play; false when it cannot be
    // loaded. Every loaded sound stays until `unload` or `releaseAll`.
    virtual bool load(const std::string& path) = 0;
    // Voices still playing the sound keep its data until they end.
    virtual void unload(const std::string& path) = 0;

    // Starts a new voice, loading the sound first when needed; false when
    // nothing plays. A voice that does not loop ends by itself at the end of
    // its sound (its state is None from then on).
    virtual bool play(VoiceId voice, AudioChannel channel, const std::string& path, bool loop,
                      const VoiceParams& params) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual void pause(VoiceId voice) = 0;
    virtual void resume(VoiceId voice) = 0;
    virtual void setVolume(VoiceId voice, float volume) = 0;
    [[nodiscard]] virtual VoiceState state(VoiceId voice) const = 0;

    // Lets `seconds` of playback pass, for backends that keep their own time
    // (headless runs step it with the frame); a real device ignores it.
    virtual void advance(float seconds) = 0;

    // Stops every voice and unloads every sound.
    virtual void releaseAll() = 0;
};

}  // namespace engine
