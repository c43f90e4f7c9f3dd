#pragma once
// Two backends as one: every call goes to the one that makes the sound and
// then to one that only watches (a run's recording backend, which feeds its
// trace); every answer comes from the first. So a run with real sound keeps
// the same record of what it played as a silent one.

#include "engine/audio/AudioBackend.h"

#include <memory>

namespace engine {

class TeeAudioBackend : public AudioBackend {
public:
    // `sound` must not be null; a null `watcher` hears nothing.
    TeeAudioBackend(std::shared_ptr<AudioBackend> sound, std::shared_ptr<AudioBackend> watcher);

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

private:
    std::shared_ptr<AudioBackend> sound_;
    std::shared_ptr<AudioBackend> watcher_;
};

}  // namespace engine
