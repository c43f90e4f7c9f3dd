/*
 * Mixes voices into one interleaved stereo buffer of floats. `play` stores a voice with its start
 * frame and parameters brought into range; `mix` then reads each unpaused voice from its
 * fractional position, moves that position by the pitch per output frame, and drops a voice that
 * does not loop once it reaches its end. A voice's presence in the map is its state: one that
 * ended or was stopped is simply gone, and calls on its id do nothing.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

// Balance, not a pan law: the centre keeps both sides at the voice's volume.
float leftGain(const VoiceParams& p) { return p.volume * std::min(1.0f, 1.0f - p.pan); }
// At volume 0.8 and pan 0.5 the right side stays at 0.8 while the left falls to 0.4.
float rightGain(const VoiceParams& p) { return p.volume * std::min(1.0f, 1.0f + p.pan); }

}  // namespace

Mixer::Mixer(int sampleRate) : sampleRate_(sampleRate > 0 ? sampleRate : 48000) {}

void Mixer::play(VoiceId id, AudioChannel channel, std::shared_ptr<const PcmSound> sound, bool loop,
                 const VoiceParams& params, double startFrame) {
    // Needed before `emplace`, which would keep an existing voice. It also means that an empty
    // sound silences the id.
    voices_.erase(id);
    if (sound == nullptr || sound->frames() == 0) {
        return;
    }
    const auto length = static_cast<double>(sound->frames());
    if (!std::isfinite(startFrame) || startFrame < 0.0) {
        startFrame = 0.0;
    }
    if (startFrame >= length) {
        if (!loop) {
            return;
        }
        // A looping start wraps: frame 250 of a 100-frame sound becomes 50.
        startFrame = std::fmod(startFrame, length);
    }
    Voice voice;
    voice.sound = std::move(sound);
    voice.channel = channel;
    voice.loop = loop;
    voice.params = params;
    if (!(voice.params.pitch > 0.0f) || !std::isfinite(voice.params.pitch)) {
        voice.params.pitch = 1.0f;
    }
    voice.params.pan = std::clamp(voice.params.pan, -1.0f, 1.0f);
    voice.position = startFrame;
    voices_.emplace(id, std::move(voice));
}

void Mixer::stop(VoiceId id) { voices_.erase(id); }

void Mixer::seek(VoiceId id, double frame) {
    auto it = voices_.find(id);
    if (it == voices_.end()) {
        return;
    }
    Voice& voice = it->second;
    const auto length = static_cast<double>(voice.sound->frames());
    if (!std::isfinite(frame) || frame < 0.0) {
        frame = 0.0;
    }
    if (frame >= length) {
        // Seeking to or past the end finishes a voice that does not loop, as playing up to it
        // would.
        if (!voice.loop) {
            voices_.erase(it);
            return;
        }
        frame = std::fmod(frame, length);
    }
    voice.position = frame;
}

double Mixer::position(VoiceId id) const {
    auto it = voices_.find(id);
    // Stored positions are never negative, so -1 can only mean that there is no such voice.
    return it == voices_.end() ? -1.0 : it->second.position;
}

void Mixer::stopChannel(AudioChannel channel) {
    std::erase_if(voices_, [channel](const auto& entry) { return entry.second.channel == channel; });
}

void Mixer::pause(VoiceId id) {
    if (auto it = voices_.find(id); it != voices_.end()) {
        it->second.paused = true;
    }
}

void Mixer::resume(VoiceId id) {
    if (auto it = voices_.find(id); it != voices_.end()) {
        it->second.paused = false;
    }
}

void Mixer::setVolume(VoiceId id, float volume) {
    if (auto it = voices_.find(id); it != voices_.end() && std::isfinite(volume)) {
        it->second.params.volume = std::clamp(volume, 0.0f, 1.0f);
    }
}

void Mixer::stopAll() { voices_.clear(); }

VoiceState Mixer::state(VoiceId id) const {
    auto it = voices_.find(id);
    if (it == voices_.end()) {
        return VoiceState::None;
    }
    return it->second.paused ? VoiceState::Paused : VoiceState::Playing;
}

void Mixer::mix(float* out, std::size_t frames) {
    // Voices add to the buffer, so it must start silent; with no voices the result is silence.
    std::fill(out, out + frames * PcmSound::CHANNELS, 0.0f);
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& voice = it->second;
        if (voice.paused) {
            ++it;
            continue;
        }
        const std::vector<float>& samples = voice.sound->samples;
        const auto length = static_cast<double>(voice.sound->frames());
        const float left = leftGain(voice.params);
        const float right = rightGain(voice.params);
        const double step = voice.params.pitch;
        bool ended = false;
        for (std::size_t f = 0; f < frames; ++f) {
            // Checked before the samples are read, which keeps `index` inside the sound.
            if (voice.position >= length) {
                if (!voice.loop) {
                    ended = true;
                    break;
                }
                // Keeps the overshoot so the loop stays in time: 100.5 in a 100-frame sound goes
                // on at 0.5.
                voice.position = std::fmod(voice.position, length);
            }
            // Linear interpolation between neighbouring frames for pitches
            // other than 1; at 1 the fraction is 0 and the frame is exact.
            const auto index = static_cast<std::size_t>(voice.position);
            // At position 2.25 the output is 0.75 of frame 2 plus 0.25 of frame 3.
            const double fraction = voice.position - static_cast<double>(index);
            std::size_t nextIndex = index + 1;
            // The last frame has no successor: a loop blends into frame 0, other voices hold the
            // last frame.
            if (nextIndex >= voice.sound->frames()) {
                nextIndex = voice.loop ? 0 : index;
            }
            const float l =
                static_cast<float>(samples[index * 2] * (1.0 - fraction) + samples[nextIndex * 2] * fraction);
            const float r = static_cast<float>(samples[index * 2 + 1] * (1.0 - fraction) +
                                               samples[nextIndex * 2 + 1] * fraction);
            out[f * 2] += l * left;
            out[f * 2 + 1] += r * right;
            voice.position += step;
        }
        // The second test catches a voice whose sound ran out exactly with this buffer, so its
        // state is None right away rather than after the next `mix`.
        if (ended || (!voice.loop && voice.position >= length)) {
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
    // Limited only after all voices are summed: two at 0.8 make 1.6, which becomes 1.
    for (std::size_t i = 0; i < frames * PcmSound::CHANNELS; ++i) {
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }
}

}  // namespace engine
