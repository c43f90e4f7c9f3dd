#pragma once
// The sample-time mixer behind a playback backend: voices, each a shared
// decoded sound with its channel, loop flag, volume, pitch and pan, summed
// into interleaved stereo float frames. It knows no clock and no device:
// time passes only as `mix` is asked for frames, so tests check its output
// sample by sample. Not thread-safe; a backend that mixes on a device's
// thread locks around it.

#include "engine/audio/AudioBackend.h"
#include "engine/audio/PcmSound.h"

#include <cstddef>
#include <map>
#include <memory>

namespace engine {

class Mixer {
public:
    // `sampleRate`: frames a second of the output (and of every sound).
    explicit Mixer(int sampleRate);

    [[nodiscard]] int sampleRate() const { return sampleRate_; }

    // Starts a voice at `startFrame` of the sound (0: its first frame); a
    // voice with the same id is replaced. A null or empty sound makes no
    // voice, and neither does a start at or past the end of a sound that
    // does not loop.
    void play(VoiceId id, AudioChannel channel, std::shared_ptr<const PcmSound> sound, bool loop,
              const VoiceParams& params, double startFrame = 0.0);
    // Moves a voice to `frame` of its sound, paused or not; past the end of
    // a sound that does not loop the voice ends.
    void seek(VoiceId id, double frame);
    // The frame of its sound a voice plays next; -1 when there is no voice.
    [[nodiscard]] double position(VoiceId id) const;
    void stop(VoiceId id);
    void pause(VoiceId id);
    void resume(VoiceId id);
    void setVolume(VoiceId id, float volume);
    void stopAll();
    void stopChannel(AudioChannel channel);
    [[nodiscard]] VoiceState state(VoiceId id) const;
    [[nodiscard]] std::size_t voiceCount() const { return voices_.size(); }

    // Writes `frames` stereo frames (2 * frames floats) of every playing
    // voice, summed and clipped to -1..1, and moves the voices on; a voice
    // that does not loop ends after its last frame.
    void mix(float* out, std::size_t frames);

private:
    struct Voice {
        std::shared_ptr<const PcmSound> sound;
        AudioChannel channel = AudioChannel::Effect;
        bool loop = false;
        bool paused = false;
        VoiceParams params;
        // In frames of the sound; fractional when the pitch is not 1.
        double position = 0.0;
    };

    int sampleRate_;
    std::map<VoiceId, Voice> voices_;
};

}  // namespace engine
