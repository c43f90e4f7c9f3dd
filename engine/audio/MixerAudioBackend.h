#pragma once
// A playback backend that makes real sound: each file is decoded once, by
// the decoder the host supplies, into stereo float frames at the device's
// rate, and a mixer sums the voices. The device pulls frames with `render`
// from its own thread, so every call on the voices takes the backend's lock:
// the only backend that locks, because it is the only one with a second
// thread. The decoded sounds are the engine thread's alone, and decoding
// happens outside the lock, so the device never waits on a decode.
//
// Time is the device's: `advance` does nothing, a voice ends when the device
// has played its last frame. Releasing everything ends the music and the
// effects; the clip channel belongs to the host, which ends its own voices.

#include "engine/audio/AudioBackend.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/PcmSound.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace engine {

class MixerAudioBackend : public AudioBackend {
public:
    // Decodes `path` to stereo frames at `sampleRate`; null when the file
    // holds no sound (the decoder logs why). A sound whose frames fail but
    // whose length is known decodes to silence of that length.
    using Decoder = std::function<std::shared_ptr<const PcmSound>(const std::string& path, int sampleRate)>;

    MixerAudioBackend(int sampleRate, Decoder decoder);

    bool load(const std::string& path) override;
    void unload(const std::string& path) override;
    bool play(VoiceId voice, AudioChannel channel, const std::string& path, bool loop,
              const VoiceParams& params) override;
    void stop(VoiceId voice) override;
    void pause(VoiceId voice) override;
    void resume(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    [[nodiscard]] VoiceState state(VoiceId voice) const override;
    void advance(float seconds) override;
    void releaseAll() override;

    // --- voices the host runs itself (a clip's sound track) ---------------
    // Starts `sound` at `startSeconds` into it; a null sound plays nothing.
    void playDecoded(VoiceId voice, AudioChannel channel, std::shared_ptr<const PcmSound> sound, bool loop,
                     const VoiceParams& params, double startSeconds);
    void seek(VoiceId voice, double seconds);
    // Seconds into its sound the voice plays next; -1 when there is none.
    [[nodiscard]] double position(VoiceId voice) const;

    // The device's next `frames` stereo frames (2 * frames floats).
    void render(float* out, std::size_t frames);
    [[nodiscard]] int sampleRate() const { return mixer_.sampleRate(); }

private:
    // The decoded sound, decoding it on first use; the engine's thread only.
    std::shared_ptr<const PcmSound> soundFor(const std::string& path);

    // Guards the mixer, which the device's thread pulls.
    mutable std::mutex mutex_;
    Mixer mixer_;
    Decoder decoder_;
    std::map<std::string, std::shared_ptr<const PcmSound>> sounds_;
    // Files that gave no sound: not decoded (nor logged) again until they
    // are unloaded or everything is released.
    std::set<std::string> undecodable_;
};

}  // namespace engine
