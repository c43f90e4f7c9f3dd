/*
 * Passes sound requests to the shared engine, with music on one channel and effects under ids.
 * Each call fetches the engine again, and only the window's focus is remembered here, so that
 * state outlives releaseSounds. Starting or resuming music checks the focus; effects do not.
 */
#include "activity/AudioPlayer.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"

namespace {

// Fetched on each use and not stored, because a pointer kept across releaseSounds would refer to
// an ended engine.
engine::AudioEngine* sound() { return engine::AudioEngine::getInstance(); }

bool windowFocused = true;

// Music that starts while the window has no focus waits, paused, for it.
void holdMusicWithoutFocus() {
    // Has to follow the play call, as there is no new track to pause before it.
    if (!windowFocused) {
        sound()->pauseBackgroundMusic();
    }
}

bool named(const char* name, const char* caller) {
    if (name == nullptr) {
        engine::log("AudioPlayer::%s: no sound name given; nothing plays", caller);
        return false;
    }
    return true;
}

}  // namespace

void AudioPlayer::playBackGroundMusic() {
    engine::AudioEngine* engine = sound();
    if (engine->isBackgroundMusicPlaying()) {
        return;
    }
    engine->setBackgroundMusicVolume(1.0f);
    engine->preloadBackgroundMusic(BACKGROUND_MUSIC);
    engine->playBackgroundMusic(BACKGROUND_MUSIC, true);
    holdMusicWithoutFocus();
}

void AudioPlayer::pauseBackGroundMusic() { sound()->pauseBackgroundMusic(); }

void AudioPlayer::resumeBackGroundMusic() {
    engine::AudioEngine* engine = sound();
    // A resume asked for without the focus is dropped, not queued; setWindowFocused asks again
    // when the focus returns.
    if (engine->isBackgroundMusicPlaying() || !windowFocused) {
        return;
    }
    engine->setBackgroundMusicVolume(1.0f);
    engine->resumeBackgroundMusic();
}

void AudioPlayer::stopBackGroundMusic() { sound()->stopBackgroundMusic(true); }

void AudioPlayer::playSoundInLoop(const char* name) {
    if (!named(name, "playSoundInLoop")) {
        return;
    }
    sound()->playBackgroundMusic(name, true);
    holdMusicWithoutFocus();
}

void AudioPlayer::stopSoundInLoop() { stopBackGroundMusic(); }

void AudioPlayer::setWindowFocused(bool focused) {
    // Stored before the branch: resumeBackGroundMusic reads it and would return without resuming
    // if it still said false.
    windowFocused = focused;
    if (focused) {
        resumeBackGroundMusic();
    } else {
        pauseBackGroundMusic();
    }
}

bool AudioPlayer::isWindowFocused() { return windowFocused; }

// A looping effect goes on until it is stopped by its id or the engine ends, so the caller has to
// keep the answer.
int AudioPlayer::playSound(const char* name, bool loop) {
    if (!named(name, "playSound")) {
        return NO_SOUND_ID;
    }
    engine::AudioEngine* engine = sound();
    engine->setEffectsVolume(1.0f);
    return engine->playEffect(name, loop, 1.0f, 0.0f, 1.0f);
}

void AudioPlayer::pauseSound(int id) { sound()->pauseEffect(id); }

void AudioPlayer::resumeSound(int id) { sound()->resumeEffect(id); }

void AudioPlayer::stopSound(int id) { sound()->stopEffect(id); }

void AudioPlayer::preLoadSoundEffect(const char* name) {
    if (!named(name, "preLoadSoundEffect")) {
        return;
    }
    sound()->preloadEffect(name);
}

// Ids handed out earlier mean nothing afterwards; holders should set theirs to NO_SOUND_ID, as the
// activities' endActivity does.
void AudioPlayer::releaseSounds() { engine::AudioEngine::end(); }
