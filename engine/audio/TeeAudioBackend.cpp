/*
 * Passes calls to `sound_` first and then, if there is one, to `watcher_`. Each keeps its own
 * voices under the same ids and nothing compares them: what the watcher's `load` and `play` return
 * is dropped, and `state` asks `sound_` alone.
 */
#include "engine/audio/TeeAudioBackend.h"

#include <utility>

namespace engine {

TeeAudioBackend::TeeAudioBackend(std::shared_ptr<AudioBackend> sound, std::shared_ptr<AudioBackend> watcher)
    : sound_(std::move(sound)), watcher_(std::move(watcher)) {}

bool TeeAudioBackend::load(const std::string& path) {
    const bool loaded = sound_->load(path);
    if (watcher_) {
        watcher_->load(path);
    }
    return loaded;
}

void TeeAudioBackend::unload(const std::string& path) {
    sound_->unload(path);
    if (watcher_) {
        watcher_->unload(path);
    }
}

bool TeeAudioBackend::play(VoiceId voice, AudioChannel channel, const std::string& path, bool loop,
                           const VoiceParams& params) {
    // The result is kept for the caller but does not decide whether the watcher is told, so a file
    // that fails to play still reaches the watcher's record.
    const bool playing = sound_->play(voice, channel, path, loop, params);
    if (watcher_) {
        watcher_->play(voice, channel, path, loop, params);
    }
    return playing;
}

void TeeAudioBackend::stop(VoiceId voice) {
    sound_->stop(voice);
    if (watcher_) {
        watcher_->stop(voice);
    }
}

void TeeAudioBackend::pause(VoiceId voice) {
    sound_->pause(voice);
    if (watcher_) {
        watcher_->pause(voice);
    }
}

void TeeAudioBackend::resume(VoiceId voice) {
    sound_->resume(voice);
    if (watcher_) {
        watcher_->resume(voice);
    }
}

void TeeAudioBackend::setVolume(VoiceId voice, float volume) {
    sound_->setVolume(voice, volume);
    if (watcher_) {
        watcher_->setVolume(voice, volume);
    }
}

VoiceState TeeAudioBackend::state(VoiceId voice) const { return sound_->state(voice); }

// Both get the same step, but each judges for itself when a voice ends, so one may drop it before
// the other.
void TeeAudioBackend::advance(float seconds) {
    sound_->advance(seconds);
    if (watcher_) {
        watcher_->advance(seconds);
    }
}

void TeeAudioBackend::releaseAll() {
    sound_->releaseAll();
    if (watcher_) {
        watcher_->releaseAll();
    }
}

}  // namespace engine
