#pragma once
// A silent audio backend for tests and headless runs. It keeps the full state
// of what would be sounding (every voice with its file, channel, loop flag,
// pause flag and volume, and the loaded sounds) and tells an observer of every
// call, so a run can be traced and checked without a sound device.
//
// Time passes only through `advance`. A voice that does not loop ends once it
// has played for the length of its sound; the length is the one set with
// `setLength` for that path, else the length provider's answer. An effect
// whose length is unknown ends after UNKNOWN_EFFECT_SECONDS (one log line per
// file), so a long run that keeps playing effects does not keep every one of
// them; music of unknown length plays until it is stopped, as the channel
// holds one track only. It reads no sound files.

#include "engine/audio/AudioBackend.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace engine {

struct AudioBackendCall {
    // One of "load", "unload", "play", "stop", "pause", "resume", "volume",
    // "finish" (a voice that ended by itself) and "release" (everything).
    std::string op;
    // Empty for "release"; the voice's file for voice operations.
    std::string file;
    // 0 for "load", "unload" and "release".
    VoiceId id = 0;
    AudioChannel channel = AudioChannel::Effect;
    bool loop = false;
    float volume = 0.0f;
};

struct RecordedVoice {
    std::string file;
    AudioChannel channel = AudioChannel::Effect;
    bool loop = false;
    bool paused = false;
    VoiceParams params;
    // Seconds played so far.
    float played = 0.0f;
    // Seconds the sound lasts, when known.
    std::optional<float> length;
};

class RecordingAudioBackend : public AudioBackend {
public:
    // Longer than any effect the app plays; a loop is still stopped by its owner.
    static constexpr float UNKNOWN_EFFECT_SECONDS = 10.0f;

    using Observer = std::function<void(const AudioBackendCall& call)>;
    using LengthProvider = std::function<std::optional<float>(const std::string& path)>;

    bool load(const std::string& path) override;
    void unload(const std::string& path) override;
    bool play(VoiceId voice, AudioChannel channel, const std::string& path, bool loop,
              const VoiceParams& params) override;
    void stop(VoiceId voice) override;
    void pause(VoiceId voice) override;
    void resume(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    [[nodiscard]] VoiceState state(VoiceId voice) const override;
    // Negative or NaN steps count as 0.
    void advance(float seconds) override;
    void releaseAll() override;

    // Replaces the observer; an empty one stops reporting.
    void setObserver(Observer observer) { observer_ = std::move(observer); }
    // Lengths are read when a voice starts; a negative or NaN length counts as
    // unknown.
    void setLength(const std::string& path, float seconds);
    void setLengthProvider(LengthProvider provider) { lengthProvider_ = std::move(provider); }

    [[nodiscard]] const std::map<VoiceId, RecordedVoice>& voices() const { return voices_; }
    // Null when the voice was never started or has ended.
    [[nodiscard]] const RecordedVoice* voice(VoiceId id) const;
    // The file of the live voice on the music channel, or empty.
    [[nodiscard]] std::string musicFile() const;
    [[nodiscard]] const std::set<std::string>& loadedFiles() const { return loaded_; }

private:
    void notify(const char* op, const std::string& file, VoiceId id, const RecordedVoice* voice) const;
    [[nodiscard]] std::optional<float> lengthOf(const std::string& path) const;
    [[nodiscard]] std::optional<float> lengthOfVoice(const std::string& path, AudioChannel channel,
                                                     bool loop);

    std::map<VoiceId, RecordedVoice> voices_;
    std::set<std::string> loaded_;
    std::map<std::string, float> lengths_;
    // Files already logged for an unknown length.
    std::set<std::string> unknownLengths_;
    LengthProvider lengthProvider_;
    Observer observer_;
};

}  // namespace engine
