/*
 * Keeps a table of voices instead of playing them and reports its changes to an observer as flat
 * call records. `play` fixes a voice's length through `lengthOfVoice`, `advance` adds to its
 * played time and removes it once that length is reached, and `stop` or `releaseAll` removes it
 * sooner. Calls on an unknown voice, and a pause or resume that changes nothing, go unreported.
 * State is changed before the report is sent, so an observer that looks back at the backend finds
 * the new state.
 */
#include "engine/audio/RecordingAudioBackend.h"

#include "engine/base/Log.h"

#include <cmath>
#include <vector>

namespace engine {

bool RecordingAudioBackend::load(const std::string& path) {
    loaded_.insert(path);
    notify("load", path, 0, nullptr);
    return true;
}

void RecordingAudioBackend::unload(const std::string& path) {
    loaded_.erase(path);
    notify("unload", path, 0, nullptr);
}

bool RecordingAudioBackend::play(VoiceId voice, AudioChannel channel, const std::string& path, bool loop,
                                 const VoiceParams& params) {
    // Playing a file marks it as loaded even without an earlier `load`, until `unload` or
    // `releaseAll` removes it.
    loaded_.insert(path);
    RecordedVoice recorded;
    recorded.file = path;
    recorded.channel = channel;
    recorded.loop = loop;
    recorded.params = params;
    recorded.length = lengthOfVoice(path, channel, loop);
    // The engine never reuses an id; a repeated one replaces the old voice.
    auto [slot, inserted] = voices_.insert_or_assign(voice, std::move(recorded));
    (void)inserted;
    notify("play", path, voice, &slot->second);
    return true;
}

void RecordingAudioBackend::stop(VoiceId voice) {
    auto found = voices_.find(voice);
    if (found == voices_.end()) {
        return;
    }
    // Moved out before the erase, because the report still needs the voice's file and settings
    // when the table no longer holds it.
    RecordedVoice stopped = std::move(found->second);
    voices_.erase(found);
    notify("stop", stopped.file, voice, &stopped);
}

void RecordingAudioBackend::pause(VoiceId voice) {
    auto found = voices_.find(voice);
    if (found == voices_.end() || found->second.paused) {
        return;
    }
    found->second.paused = true;
    notify("pause", found->second.file, voice, &found->second);
}

void RecordingAudioBackend::resume(VoiceId voice) {
    auto found = voices_.find(voice);
    if (found == voices_.end() || !found->second.paused) {
        return;
    }
    found->second.paused = false;
    notify("resume", found->second.file, voice, &found->second);
}

void RecordingAudioBackend::setVolume(VoiceId voice, float volume) {
    auto found = voices_.find(voice);
    if (found == voices_.end()) {
        return;
    }
    found->second.params.volume = volume;
    notify("volume", found->second.file, voice, &found->second);
}

VoiceState RecordingAudioBackend::state(VoiceId voice) const {
    auto found = voices_.find(voice);
    if (found == voices_.end()) {
        return VoiceState::None;
    }
    return found->second.paused ? VoiceState::Paused : VoiceState::Playing;
}

void RecordingAudioBackend::advance(float seconds) {
    // The negated test also catches NaN, for which `seconds <= 0.0f` would be false. The loop
    // still runs on a step of 0, so a voice of length 0 ends even then.
    if (!(seconds > 0.0f)) {
        seconds = 0.0f;
    }
    // Ended voices are collected rather than reported inside the loop: an observer may call `play`
    // or `stop`, which would change the map while it is being walked.
    std::vector<std::pair<VoiceId, RecordedVoice>> finished;
    for (auto it = voices_.begin(); it != voices_.end();) {
        RecordedVoice& voice = it->second;
        if (!voice.paused) {
            voice.played += seconds;
        }
        // A voice of length 2.0 stepped by 0.75 ends on the third step, at 2.25. Without a length
        // the voice stays until it is stopped, replaced or released.
        if (!voice.loop && voice.length && voice.played >= *voice.length) {
            finished.emplace_back(it->first, std::move(voice));
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
    // Told after the state is settled, so an observer sees every ended voice gone.
    for (const auto& [id, voice] : finished) {
        notify("finish", voice.file, id, &voice);
    }
}

// One "release" stands for every voice; no "stop" or "finish" is sent for them. Lengths that were
// set, the provider and the observer stay in place.
void RecordingAudioBackend::releaseAll() {
    voices_.clear();
    loaded_.clear();
    notify("release", std::string(), 0, nullptr);
}

void RecordingAudioBackend::setLength(const std::string& path, float seconds) { lengths_[path] = seconds; }

const RecordedVoice* RecordingAudioBackend::voice(VoiceId id) const {
    auto found = voices_.find(id);
    return found != voices_.end() ? &found->second : nullptr;
}

// The map is ordered by id, so the lowest id wins if several music voices are live; a paused one
// counts too.
std::string RecordingAudioBackend::musicFile() const {
    for (const auto& [id, voice] : voices_) {
        if (voice.channel == AudioChannel::Music) {
            return voice.file;
        }
    }
    return std::string();
}

void RecordingAudioBackend::notify(const char* op, const std::string& file, VoiceId id,
                                   const RecordedVoice* voice) const {
    if (!observer_) {
        return;
    }
    AudioBackendCall call;
    call.op = op;
    call.file = file;
    call.id = id;
    if (voice != nullptr) {
        call.channel = voice->channel;
        call.loop = voice->loop;
        call.volume = voice->params.volume;
    }
    // A copy, so the observer may replace itself.
    Observer observer = observer_;
    observer(call);
}

std::optional<float> RecordingAudioBackend::lengthOf(const std::string& path) const {
    std::optional<float> length;
    // A length set for the path hides the provider even when it is negative or NaN: the result is
    // then unknown, not the provider's answer.
    if (auto told = lengths_.find(path); told != lengths_.end()) {
        length = told->second;
    } else if (lengthProvider_) {
        length = lengthProvider_(path);
    }
    if (length && !(*length >= 0.0f)) {
        return std::nullopt;
    }
    return length;
}

std::optional<float> RecordingAudioBackend::lengthOfVoice(const std::string& path, AudioChannel channel,
                                                          bool loop) {
    std::optional<float> length = lengthOf(path);
    // Only an effect that does not loop gets the substitute length; other voices keep an empty
    // one, which `advance` never ends.
    if (length || loop || channel != AudioChannel::Effect) {
        return length;
    }
    // `insert` gives true only the first time a path is added, which limits the log to one line
    // per file.
    if (unknownLengths_.insert(path).second) {
        log("RecordingAudioBackend: the length of '%s' is unknown; its effects end after %g s", path.c_str(),
            static_cast<double>(UNKNOWN_EFFECT_SECONDS));
    }
    return UNKNOWN_EFFECT_SECONDS;
}

}  // namespace engine
