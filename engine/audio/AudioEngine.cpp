/*
 * Turns file names into numbered voices on one shared backend. Playing resolves the name to a
 * path, takes an id from a counter that outlives the engine, and starts a backend voice under that
 * id. The engine holds no playing state of its own: it keeps the music id and a map of effects,
 * and asks the backend whether a voice is playing, paused or gone. The map decides which ids the
 * effect calls accept, so music is out of their reach. `update` belongs in the frame, since it
 * moves the backend's time and drops ended effects.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/res/FileUtils.h"
#include "engine/res/MissingResources.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace engine {

namespace {

std::unique_ptr<AudioEngine>& instance() {
    static std::unique_ptr<AudioEngine> engine;
    return engine;
}

// Shared with the running engine, so the backend survives `end()` and serves the next engine too.
std::shared_ptr<AudioBackend>& installedBackend() {
    static std::shared_ptr<AudioBackend> backend;
    return backend;
}

AudioEngine::PathResolver& resolver() {
    static AudioEngine::PathResolver installed;
    return installed;
}

// By default sounds are found through the file search path, like pictures.
std::string resolvePath(const std::string& file) {
    return resolver() ? resolver()(file) : FileUtils::getInstance()->fullPathForFilename(file);
}

// Process-wide, never reset: an id from an ended engine must not name a sound
// of a later one.
AudioEngine::SoundId nextSoundId() {
    static AudioEngine::SoundId last = AudioEngine::NO_SOUND;
    // Tested before the increment, since overflowing a signed int is undefined; the counter then
    // stays at its maximum and later calls are refused too.
    if (last == std::numeric_limits<AudioEngine::SoundId>::max()) {
        log("AudioEngine: every sound id has been used; the sound is not played");
        return AudioEngine::NO_SOUND;
    }
    return ++last;
}

// Writes `target` only on success. NaN needs its own test because the clamp would let it through;
// 1.5 becomes 1 and -0.2 becomes 0.
bool checkVolume(float volume, const char* caller, float& target) {
    if (std::isnan(volume)) {
        log("AudioEngine::%s: the volume is NaN; it stays at %g", caller, static_cast<double>(target));
        return false;
    }
    target = std::clamp(volume, 0.0f, 1.0f);
    return true;
}

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    if (!instance()) {
        instance().reset(new AudioEngine(getBackend()));
    }
    return instance().get();
}

void AudioEngine::end() {
    // Moving out empties the slot first, so a `getInstance()` made during the teardown would build
    // a new engine rather than return the ending one.
    std::unique_ptr<AudioEngine> ending = std::move(instance());
    if (!ending) {
        return;
    }
    ending->stopEverything();
    ending->backend_->releaseAll();
}

void AudioEngine::setBackend(std::shared_ptr<AudioBackend> backend) {
    // An engine keeps the backend it was built with, so the current one must go before the swap;
    // its voices are then stopped on the old backend.
    end();
    installedBackend() = std::move(backend);
}

std::shared_ptr<AudioBackend> AudioEngine::getBackend() {
    if (!installedBackend()) {
        installedBackend() = std::make_shared<RecordingAudioBackend>();
    }
    return installedBackend();
}

void AudioEngine::setPathResolver(PathResolver next) { resolver() = std::move(next); }

AudioEngine::AudioEngine(std::shared_ptr<AudioBackend> backend) : backend_(std::move(backend)) {}

AudioEngine::~AudioEngine() = default;

std::string AudioEngine::resolve(const std::string& file, const char* caller) const {
    if (file.empty()) {
        log("AudioEngine::%s: empty file name; nothing is played or loaded", caller);
        return std::string();
    }
    std::string path = resolvePath(file);
    if (path.empty()) {
        log("AudioEngine::%s: '%s' not found; nothing is played or loaded", caller, file.c_str());
        MissingResources::report(MissingResources::Kind::File, file);
    }
    return path;
}

// --- music --------------------------------------------------------------

void AudioEngine::preloadBackgroundMusic(const std::string& file) {
    std::string path = resolve(file, "preloadBackgroundMusic");
    if (!path.empty() && !backend_->load(path)) {
        log("AudioEngine::preloadBackgroundMusic: '%s' could not be loaded; it loads again when played",
            path.c_str());
    }
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    // Stopped before the name is resolved, so a missing file still silences the channel. With no
    // track the id is 0, which backends ignore as never started.
    backend_->stop(music_);
    music_ = NO_SOUND;
    std::string path = resolve(file, "playBackgroundMusic");
    if (path.empty()) {
        return;
    }
    SoundId id = nextSoundId();
    if (id == NO_SOUND) {
        return;
    }
    if (!backend_->play(id, AudioChannel::Music, path, loop, VoiceParams{musicVolume_, 1.0f, 0.0f})) {
        log("AudioEngine::playBackgroundMusic: '%s' could not be played; the music channel is silent",
            path.c_str());
        return;
    }
    music_ = id;
    // Outlives a plain stop, so a later `stopBackgroundMusic(true)` can still unload the track.
    musicPath_ = path;
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    backend_->stop(music_);
    music_ = NO_SOUND;
    if (releaseData && !musicPath_.empty()) {
        backend_->unload(musicPath_);
        musicPath_.clear();
    }
}

void AudioEngine::pauseBackgroundMusic() {
    if (backend_->state(music_) == VoiceState::Playing) {
        backend_->pause(music_);
    }
}

void AudioEngine::resumeBackgroundMusic() {
    if (backend_->state(music_) == VoiceState::Paused) {
        backend_->resume(music_);
    }
}

bool AudioEngine::isBackgroundMusicPlaying() const { return backend_->state(music_) == VoiceState::Playing; }

void AudioEngine::setBackgroundMusicVolume(float volume) {
    // The volume is kept even with no track playing; the next `playBackgroundMusic` passes it on.
    if (checkVolume(volume, "setBackgroundMusicVolume", musicVolume_)) {
        backend_->setVolume(music_, musicVolume_);
    }
}

// --- effects ------------------------------------------------------------

AudioEngine::SoundId AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                             float gain) {
    // Keeps ended effects from piling up when sounds are played without `update` being called.
    forgetEndedEffects();
    // Taken before the lookup, so a missing file still answers a unique id.
    SoundId id = nextSoundId();
    std::string path = resolve(file, "playEffect");
    if (id == NO_SOUND || path.empty()) {
        return id;
    }
    // The negated test also catches NaN, for which `pitch > 0` is false.
    if (!(pitch > 0.0f) || std::isinf(pitch)) {
        log("AudioEngine::playEffect: pitch %g is not a rate; '%s' plays at 1", static_cast<double>(pitch),
            file.c_str());
        pitch = 1.0f;
    }
    if (std::isnan(gain)) {
        log("AudioEngine::playEffect: gain is NaN; '%s' plays at gain 1", file.c_str());
        gain = 1.0f;
    }
    gain = std::clamp(gain, 0.0f, 1.0f);
    pan = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);

    if (!backend_->play(id, AudioChannel::Effect, path, loop,
                        VoiceParams{effectsVolume_ * gain, pitch, pan})) {
        log("AudioEngine::playEffect: '%s' could not be played; id %d plays nothing", path.c_str(), id);
        return id;
    }
    // The gain is stored apart from the channel volume so `setEffectsVolume` can reapply it: gain
    // 0.8 sounds at 0.4 under volume 0.5, and at 0.8 once the volume is 1.
    effects_[id] = Effect{path, gain};
    return id;
}

void AudioEngine::pauseEffect(SoundId id) {
    // Music and effect ids come from one sequence; the map lookup keeps a music id from being
    // paused here.
    if (effects_.contains(id) && backend_->state(id) == VoiceState::Playing) {
        backend_->pause(id);
    }
}

void AudioEngine::resumeEffect(SoundId id) {
    if (effects_.contains(id) && backend_->state(id) == VoiceState::Paused) {
        backend_->resume(id);
    }
}

void AudioEngine::stopEffect(SoundId id) {
    auto found = effects_.find(id);
    if (found == effects_.end()) {
        return;
    }
    effects_.erase(found);
    backend_->stop(id);
}

void AudioEngine::pauseAllEffects() {
    for (const auto& [id, effect] : effects_) {
        pauseEffect(id);
    }
}

void AudioEngine::resumeAllEffects() {
    for (const auto& [id, effect] : effects_) {
        resumeEffect(id);
    }
}

void AudioEngine::stopAllEffects() {
    std::map<SoundId, Effect> stopping;
    stopping.swap(effects_);
    for (const auto& [id, effect] : stopping) {
        backend_->stop(id);
    }
}

bool AudioEngine::isEffectPlaying(SoundId id) const {
    return effects_.contains(id) && backend_->state(id) == VoiceState::Playing;
}

void AudioEngine::setEffectsVolume(float volume) {
    if (!checkVolume(volume, "setEffectsVolume", effectsVolume_)) {
        return;
    }
    for (const auto& [id, effect] : effects_) {
        backend_->setVolume(id, effectsVolume_ * effect.gain);
    }
}

void AudioEngine::preloadEffect(const std::string& file) {
    std::string path = resolve(file, "preloadEffect");
    if (!path.empty() && !backend_->load(path)) {
        log("AudioEngine::preloadEffect: '%s' could not be loaded; it loads again when played", path.c_str());
    }
}

void AudioEngine::unloadEffect(const std::string& file) {
    // Unloading something that is not there needs no missing-file report.
    std::string path = file.empty() ? std::string() : resolvePath(file);
    if (path.empty()) {
        return;
    }
    // Collected first because `stopEffect` erases from `effects_`, which would invalidate the
    // iterator of a loop over it.
    std::vector<SoundId> playing;
    for (const auto& [id, effect] : effects_) {
        if (effect.path == path) {
            playing.push_back(id);
        }
    }
    for (SoundId id : playing) {
        stopEffect(id);
    }
    backend_->unload(path);
}

void AudioEngine::update(float dt) {
    // Time moves first, so an effect that ends within this step is forgotten in the same call.
    backend_->advance(dt);
    forgetEndedEffects();
}

void AudioEngine::forgetEndedEffects() {
    // Paused effects stay, since their state is not None.
    std::erase_if(effects_,
                  [this](const auto& entry) { return backend_->state(entry.first) == VoiceState::None; });
}

void AudioEngine::stopEverything() {
    stopAllEffects();
    stopBackgroundMusic(true);
}

}  // namespace engine
