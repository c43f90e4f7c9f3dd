/*
 * Turns file paths and seconds into shared sounds and frame numbers for a single mixer. `load` and
 * `play` both go through `soundFor`, which remembers for each path either its sound or its
 * failure, while `playDecoded` takes a sound the host already has and leaves those caches alone.
 * The voice calls hold `mutex_` for one short piece of mixer work; the caches are read and changed
 * without it, so they must stay on one thread.
 */
#include "engine/audio/MixerAudioBackend.h"

#include <cmath>
#include <utility>

namespace engine {

namespace {

// A host's voice starts on a whole frame: its samples are the sound's own,
// not interpolated between two.
double wholeFrame(double seconds, int rate) { return std::round(seconds * rate); }

}  // namespace

MixerAudioBackend::MixerAudioBackend(int sampleRate, Decoder decoder)
    : mixer_(sampleRate), decoder_(std::move(decoder)) {}

std::shared_ptr<const PcmSound> MixerAudioBackend::soundFor(const std::string& path) {
    if (auto it = sounds_.find(path); it != sounds_.end()) {
        return it->second;
    }
    if (undecodable_.contains(path)) {
        return nullptr;
    }
    // An empty `std::function` would throw when called, so a backend without a decoder treats the
    // path as undecodable instead.
    std::shared_ptr<const PcmSound> sound = decoder_ ? decoder_(path, mixer_.sampleRate()) : nullptr;
    if (sound != nullptr) {
        sounds_.emplace(path, sound);
    } else {
        undecodable_.insert(path);
    }
    return sound;
}

bool MixerAudioBackend::load(const std::string& path) { return soundFor(path) != nullptr; }

void MixerAudioBackend::unload(const std::string& path) {
    // Voices hold their sound, so those still playing finish it.
    sounds_.erase(path);
    undecodable_.erase(path);
}

bool MixerAudioBackend::play(VoiceId voice, AudioChannel channel, const std::string& path, bool loop,
                             const VoiceParams& params) {
    std::shared_ptr<const PcmSound> sound = soundFor(path);
    // Returns before the mixer is touched, so a voice already running under this id plays on.
    if (sound == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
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
    {
        std::lock_guard<std::mutex> lock(mutex_);
        mixer_.stopChannel(AudioChannel::Music);
        mixer_.stopChannel(AudioChannel::Effect);
    }
    // Needs no lock, as `render` never reads the caches. A clip voice that is still playing keeps
    // its sound through its own pointer.
    sounds_.clear();
    undecodable_.clear();
}

void MixerAudioBackend::playDecoded(VoiceId voice, AudioChannel channel,
                                    std::shared_ptr<const PcmSound> sound, bool loop,
                                    const VoiceParams& params, double startSeconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    // At 48000 frames a second, 0.50001 s is 24000.48 frames, so the voice starts at frame 24000.
    mixer_.play(voice, channel, std::move(sound), loop, params,
                wholeFrame(startSeconds, mixer_.sampleRate()));
}

void MixerAudioBackend::seek(VoiceId voice, double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    mixer_.seek(voice, wholeFrame(seconds, mixer_.sampleRate()));
}

double MixerAudioBackend::position(VoiceId voice) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const double frame = mixer_.position(voice);
    // The mixer's -1 is a marker, not a frame: divided by a rate of 48000 it would become about
    // -0.00002. Frame 24000 gives 0.5.
    return frame < 0.0 ? -1.0 : frame / mixer_.sampleRate();
}

void MixerAudioBackend::render(float* out, std::size_t frames) {
    std::lock_guard<std::mutex> lock(mutex_);
    mixer_.mix(out, frames);
}

}  // namespace engine
