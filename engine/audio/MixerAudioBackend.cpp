#include "engine/audio/MixerAudioBackend.h"

#include <utility>

namespace engine {

MixerAudioBackend::MixerAudioBackend(int sampleRate, Decoder decoder)
    : mixer_(sampleRate), decoder_(std::move(decoder)) {}

std::shared_ptr<const PcmSound> MixerAudioBackend::soundFor(const std::string& path) {
    if (auto it = sounds_.find(path); it != sounds_.end()) {
        return it->second;
    }
    std::shared_ptr<const PcmSound> sound = decoder_ ? decoder_(path, mixer_.sampleRate()) : nullptr;
    if (sound != nullptr) {
        sounds_.emplace(path, sound);
    }
    return sound;
}

bool MixerAudioBackend::load(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    return soundFor(path) != nullptr;
}

void MixerAudioBackend::unload(const std::string& path) {
    // Voices hold their sound, so those still playing finish it.
    std::lock_guard<std::mutex> lock(mutex_);
    sounds_.erase(path);
}

bool MixerAudioBackend::play(VoiceId voice, AudioChannel channel, const std::string& path, bool loop,
                             const VoiceParams& params) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::shared_ptr<const PcmSound> sound = soundFor(path);
    if (sound == nullptr) {
        return false;
    }
    mixer_.play(voice, channel, std::move(sound), loop, params);
    return true;
}

void MixerAudioBackend::stop(VoiceId voice) {
    std::lock_guard<std::mutex> lock(mutex_);
    mixer_.stop(voice);
}

void MixerAudioBackend::pause(VoiceId voice) {
    std::lock_guard<std::mutex> lock(mutex_);
    mixer_.pause(voice);
}

void MixerAudioBackend::resume(VoiceId voice) {
    std::lock_guard<std::mutex> lock(mutex_);
    mixer_.resume(voice);
}

void MixerAudioBackend::setVolume(VoiceId voice, float volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    mixer_.setVolume(voice, volume);
}

VoiceState MixerAudioBackend::state(VoiceId voice) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return mixer_.state(voice);
}

void MixerAudioBackend::advance(float /*seconds*/) {}

void MixerAudioBackend::releaseAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    mixer_.stopAll();
    sounds_.clear();
}

void MixerAudioBackend::render(float* out, std::size_t frames) {
    std::lock_guard<std::mutex> lock(mutex_);
    mixer_.mix(out, frames);
}

}  // namespace engine
