/*
 * Checks the static AudioPlayer calls against a recording backend that keeps voices as data. The
 * fixture installs that backend and a pass-through path resolver on the shared AudioEngine; a test
 * then calls AudioPlayer and reads back which voices exist, with their file, channel, loop flag,
 * pause state and volume. Engine and window focus are shared state that outlives a fixture, so
 * TearDown has to put them back before the next test.
 */
#include "activity/AudioPlayer.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using engine::AudioChannel;
using engine::AudioEngine;
using engine::RecordedVoice;
using engine::RecordingAudioBackend;

class AudioPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend_ = std::make_shared<RecordingAudioBackend>();
        AudioEngine::setBackend(backend_);
        // Every name is a sound file here, so what plays is what was asked for.
        AudioEngine::setPathResolver([](const std::string& name) { return name; });
    }
    void TearDown() override {
        // A failed ASSERT in the focus test leaves it before its own setWindowFocused(true);
        // without this line later tests would start their music paused.
        AudioPlayer::setWindowFocused(true);
        AudioEngine::setBackend(nullptr);
        AudioEngine::setPathResolver({});
    }

    [[nodiscard]] std::string music() const { return backend_->musicFile(); }
    // Takes the first voice on the music channel, or null when no music is held. The pointer leads
    // into the backend's records, so tests ask again after each AudioPlayer call instead of
    // keeping it.
    [[nodiscard]] const RecordedVoice* musicVoice() const {
        for (const auto& [id, voice] : backend_->voices()) {
            if (voice.channel == AudioChannel::Music) {
                return &voice;
            }
        }
        return nullptr;
    }

    std::shared_ptr<RecordingAudioBackend> backend_;
};

TEST_F(AudioPlayerTest, BackgroundMusicLoopsTheIntroTrackAtFullVolume) {
    // Lowered first, so the 1.0 below can only come from playBackGroundMusic setting the volume
    // itself.
    AudioEngine::getInstance()->setBackgroundMusicVolume(0.2f);
    AudioPlayer::playBackGroundMusic();
    ASSERT_NE(musicVoice(), nullptr);
    EXPECT_EQ(musicVoice()->file, "KRV_intro_music.m4a");
    EXPECT_TRUE(musicVoice()->loop);
    EXPECT_FLOAT_EQ(musicVoice()->params.volume, 1.0f);
}

TEST_F(AudioPlayerTest, BackgroundMusicLeavesAnActivityLoopPlaying) {
    AudioPlayer::playSoundInLoop("18 - music loop.wav");
    AudioPlayer::playBackGroundMusic();
    EXPECT_EQ(music(), "18 - music loop.wav");
    // One voice in total: the intro was not started beside the loop either.
    EXPECT_EQ(backend_->voices().size(), 1u);
}

TEST_F(AudioPlayerTest, ALoopReplacesTheIntroMusic) {
    AudioPlayer::playBackGroundMusic();
    AudioPlayer::playSoundInLoop("int12_loop.wav");
    EXPECT_EQ(music(), "int12_loop.wav");
    ASSERT_NE(musicVoice(), nullptr);
    EXPECT_TRUE(musicVoice()->loop);
    // A count of 1 shows that the intro track ended and does not sound on beneath the loop.
    EXPECT_EQ(backend_->voices().size(), 1u);
}

TEST_F(AudioPlayerTest, ResumeActsOnlyOnAPausedChannel) {
    AudioPlayer::playBackGroundMusic();
    AudioPlayer::resumeBackGroundMusic();
    ASSERT_NE(musicVoice(), nullptr);
    EXPECT_FALSE(musicVoice()->paused);

    AudioPlayer::pauseBackGroundMusic();
    EXPECT_TRUE(musicVoice()->paused);
    // Changed while the track is paused: resuming must raise it from 0.3 back to 1.0, not just
    // lift the pause.
    AudioEngine::getInstance()->setBackgroundMusicVolume(0.3f);
    AudioPlayer::resumeBackGroundMusic();
    EXPECT_FALSE(musicVoice()->paused);
    EXPECT_FLOAT_EQ(AudioEngine::getInstance()->getBackgroundMusicVolume(), 1.0f);
}

// The notification shade is down: no music may sound, not even a track that
// starts meanwhile; it waits, paused, for the focus.
TEST_F(AudioPlayerTest, MusicWaitsForTheWindowFocus) {
    AudioPlayer::playBackGroundMusic();
    AudioPlayer::setWindowFocused(false);
    ASSERT_NE(musicVoice(), nullptr);
    EXPECT_TRUE(musicVoice()->paused);

    // Stop and start again without focus: the new track must exist, yet be paused from its start.
    AudioPlayer::stopBackGroundMusic();
    AudioPlayer::playBackGroundMusic();
    ASSERT_NE(musicVoice(), nullptr);
    EXPECT_TRUE(musicVoice()->paused);
    // An explicit resume must not get round the missing focus.
    AudioPlayer::resumeBackGroundMusic();
    EXPECT_TRUE(musicVoice()->paused);
    AudioPlayer::playSoundInLoop("int12_loop.wav");
    ASSERT_NE(musicVoice(), nullptr);
    EXPECT_EQ(musicVoice()->file, "int12_loop.wav");
    EXPECT_TRUE(musicVoice()->paused);

    // Focus wakes whatever holds the music channel now, the loop, and not the intro that was
    // playing when focus went.
    AudioPlayer::setWindowFocused(true);
    EXPECT_FALSE(musicVoice()->paused);
    EXPECT_EQ(musicVoice()->file, "int12_loop.wav");
}

TEST_F(AudioPlayerTest, StoppingTheMusicReleasesItsTrack) {
    AudioPlayer::playSoundInLoop("loop.wav");
    AudioPlayer::stopSoundInLoop();
    EXPECT_EQ(music(), "");
    EXPECT_FALSE(AudioEngine::getInstance()->isBackgroundMusicPlaying());
    AudioPlayer::playBackGroundMusic();
    AudioPlayer::stopBackGroundMusic();
    // Stopping must also unload the file; a voice that is merely gone would still leave it in the
    // loaded set.
    EXPECT_EQ(backend_->loadedFiles().count("KRV_intro_music.m4a"), 0u);
}

TEST_F(AudioPlayerTest, EffectsPlayAtFullVolumeWithDistinctIds) {
    // The engine's 0.1 must not reach the effects; each is expected at 1.0.
    AudioEngine::getInstance()->setEffectsVolume(0.1f);
    const int first = AudioPlayer::playSound("CLICK.wav", false);
    // The same file twice, once with the loop argument and once without: each playing gets its own
    // id, so one can be stopped without the other.
    const int second = AudioPlayer::playSound("CLICK.wav");
    EXPECT_NE(first, second);
    EXPECT_NE(first, AudioPlayer::NO_SOUND_ID);
    for (int id : {first, second}) {
        const RecordedVoice* voice = backend_->voice(id);
        ASSERT_NE(voice, nullptr);
        EXPECT_EQ(voice->channel, AudioChannel::Effect);
        EXPECT_FLOAT_EQ(voice->params.volume, 1.0f);
        EXPECT_FLOAT_EQ(voice->params.pitch, 1.0f);
        EXPECT_FLOAT_EQ(voice->params.pan, 0.0f);
    }
    const int looping = AudioPlayer::playSound("reminder.wav", true);
    EXPECT_TRUE(backend_->voice(looping)->loop);
}

TEST_F(AudioPlayerTest, EffectIdsPauseResumeAndStopTheirOwnSound) {
    const int kept = AudioPlayer::playSound("a.wav");
    const int other = AudioPlayer::playSound("b.wav");
    AudioPlayer::pauseSound(kept);
    EXPECT_TRUE(backend_->voice(kept)->paused);
    EXPECT_FALSE(backend_->voice(other)->paused);
    AudioPlayer::resumeSound(kept);
    EXPECT_FALSE(backend_->voice(kept)->paused);
    AudioPlayer::stopSound(kept);
    // A stopped voice leaves the backend's records, so its id looks up to null.
    EXPECT_EQ(backend_->voice(kept), nullptr);
    EXPECT_NE(backend_->voice(other), nullptr);
    // Ids that play nothing are ignored.
    AudioPlayer::stopSound(AudioPlayer::NO_SOUND_ID);
    // By now this id is stale, and the other sound has to survive the call.
    AudioPlayer::pauseSound(kept);
    EXPECT_NE(backend_->voice(other), nullptr);
}

TEST_F(AudioPlayerTest, ReleaseEndsEverySoundAndTheNextCallStartsAfresh) {
    // Preloading adds a loaded file without a voice, so the release must empty both the voices and
    // the loaded set.
    AudioPlayer::preLoadSoundEffect("CLICK.wav");
    AudioPlayer::playBackGroundMusic();
    const int effect = AudioPlayer::playSound("a.wav", true);
    AudioPlayer::releaseSounds();
    EXPECT_TRUE(backend_->voices().empty());
    EXPECT_TRUE(backend_->loadedFiles().empty());
    AudioPlayer::stopSound(effect);
    const int next = AudioPlayer::playSound("a.wav");
    // Ids are not handed out again after a release; otherwise a holder of the old id could stop a
    // sound that is not its own.
    EXPECT_NE(next, effect);
    EXPECT_NE(backend_->voice(next), nullptr);
}

TEST_F(AudioPlayerTest, NullNamesPlayNothing) {
    // Only playSound returns something to compare; for the other two the test has just the voice
    // list to look at.
    EXPECT_EQ(AudioPlayer::playSound(nullptr, false), AudioPlayer::NO_SOUND_ID);
    AudioPlayer::playSoundInLoop(nullptr);
    AudioPlayer::preLoadSoundEffect(nullptr);
    EXPECT_TRUE(backend_->voices().empty());
}

}  // namespace
