/*
 * Checks AudioEngine against a recording backend, so that what the engine asks for can be read
 * back as voices, loaded files and operation names. A call such as playEffect resolves the name to
 * a path, starts a voice on the backend and returns an id, and the tests then look that id up on
 * both sides. Time passes only through update(), which is how sounds of a set length come to their
 * end. Backend, path resolver, log sink and missing-file observer are process-wide, so the fixture
 * installs them before each test and takes them out afterwards.
 */
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/res/MissingResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {
namespace {

// Collects three streams beside the backend's own state: operations in ops_, log lines in logs_
// and names of files not found in missing_. A test clears ops_ when it wants to prove that a later
// call never reaches the backend.
class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioEngine::setBackend(backend_);
        // An empty path means the file was not found, so a name starting with "missing" plays the
        // absent file, and "a.wav" becomes "/assets/a.wav".
        AudioEngine::setPathResolver([](const std::string& name) {
            return name.starts_with("missing") ? std::string() : "/assets/" + name;
        });
        backend_->setObserver([this](const AudioBackendCall& call) { ops_.push_back(call.op); });
        // The sink and the observer below capture this, so the previous ones are kept and must be
        // put back before the fixture is destroyed.
        previousSink_ = setLogSink([this](std::string_view line) { logs_.emplace_back(line); });
        previousObserver_ = MissingResources::setObserver(
            [this](MissingResources::Kind, const std::string& name) { missing_.push_back(name); });
    }

    void TearDown() override {
        AudioEngine::setBackend(nullptr);
        AudioEngine::setPathResolver({});
        setLogSink(previousSink_);
        MissingResources::setObserver(previousObserver_);
    }

    // Asks for the instance on each call instead of keeping a reference, because end() discards
    // the engine and the next call has to reach the new one.
    static AudioEngine& audio() { return *AudioEngine::getInstance(); }

    std::shared_ptr<RecordingAudioBackend> backend_ = std::make_shared<RecordingAudioBackend>();
    std::vector<std::string> ops_;
    std::vector<std::string> logs_;
    std::vector<std::string> missing_;
    LogSink previousSink_;
    MissingResources::Observer previousObserver_;
};

// --- ids and the engine's life --------------------------------------------

TEST_F(AudioEngineTest, SameFileTwicePlaysTwoOverlappingEffectsWithDifferentIds) {
    AudioEngine::SoundId first = audio().playEffect("CLICK.wav");
    AudioEngine::SoundId second = audio().playEffect("CLICK.wav");
    EXPECT_NE(first, AudioEngine::NO_SOUND);
    EXPECT_NE(first, second);
    ASSERT_NE(backend_->voice(first), nullptr);
    ASSERT_NE(backend_->voice(second), nullptr);
    EXPECT_EQ(backend_->voice(second)->file, "/assets/CLICK.wav");
}

TEST_F(AudioEngineTest, EndStopsAndReleasesEverythingAndTheNextEngineIsNew) {
    // Both volumes are moved off their defaults, and both sounds loop, so that there is something
    // for end() to stop and for the new engine to have forgotten.
    audio().setEffectsVolume(0.5f);
    audio().setBackgroundMusicVolume(0.25f);
    audio().playBackgroundMusic("intro.m4a", true);
    audio().playEffect("loop.wav", true);

    AudioEngine::end();
    EXPECT_TRUE(backend_->voices().empty());
    EXPECT_TRUE(backend_->loadedFiles().empty());
    // Releasing the backend has to come last, after the voices are stopped.
    EXPECT_EQ(ops_.back(), "release");

    // A fresh engine: default volumes, no music.
    EXPECT_EQ(audio().getEffectsVolume(), 1.0f);
    EXPECT_EQ(audio().getBackgroundMusicVolume(), 1.0f);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    AudioEngine::end();
    AudioEngine::end();  // with no engine: nothing to do
}

TEST_F(AudioEngineTest, IdsAreNeverReusedAcrossEndSoAnOldIdCannotStopANewerSound) {
    AudioEngine::SoundId old = audio().playEffect("voice.wav");
    AudioEngine::end();

    AudioEngine::SoundId newer = audio().playEffect("voice.wav", true);
    // Ids go on counting from one engine to the next. If they started again at the first value,
    // the stop and pause below would hit the newer sound, for a caller may hold an id for longer
    // than the engine lives.
    EXPECT_GT(newer, old);
    audio().stopEffect(old);
    audio().pauseEffect(old);
    EXPECT_TRUE(audio().isEffectPlaying(newer));
    ASSERT_NE(backend_->voice(newer), nullptr);
    EXPECT_FALSE(backend_->voice(newer)->paused);
}

// --- music ------------------------------------------------------------------

TEST_F(AudioEngineTest, MusicPausesResumesAndStops) {
    audio().playBackgroundMusic("intro.m4a", true);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(backend_->musicFile(), "/assets/intro.m4a");

    audio().pauseBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());

    // Resuming a track that plays changes nothing.
    ops_.clear();
    audio().resumeBackgroundMusic();
    EXPECT_TRUE(ops_.empty());

    // The argument asks for the file to be released too, so the track leaves the loaded files as
    // well as the channel.
    audio().stopBackgroundMusic(true);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(backend_->musicFile(), "");
    EXPECT_FALSE(backend_->loadedFiles().contains("/assets/intro.m4a"));
    // A stopped track does not come back on resume.
    audio().resumeBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, StopWithoutReleaseKeepsTheTrackLoaded) {
    audio().playBackgroundMusic("intro.m4a", true);
    // Without release the voice goes but the file stays loaded.
    audio().stopBackgroundMusic(false);
    EXPECT_EQ(backend_->musicFile(), "");
    EXPECT_TRUE(backend_->loadedFiles().contains("/assets/intro.m4a"));
}

TEST_F(AudioEngineTest, ANewTrackReplacesTheOldOneOnTheSingleChannel) {
    audio().playBackgroundMusic("intro.m4a", true);
    audio().playBackgroundMusic("game_loop.wav", true);
    int musicVoices = 0;
    // Counting voices by channel, instead of trusting musicFile() alone, would reveal an old track
    // still sounding beneath the new one.
    for (const auto& [id, voice] : backend_->voices()) {
        musicVoices += voice.channel == AudioChannel::Music ? 1 : 0;
    }
    EXPECT_EQ(musicVoices, 1);
    EXPECT_EQ(backend_->musicFile(), "/assets/game_loop.wav");
}

TEST_F(AudioEngineTest, ATrackThatDoesNotLoopEndsAndCannotBeResumed) {
    // With a length of 2 s, the first update leaves the track at 1 s and still playing. The second
    // brings it to exactly 2 s, and reaching the length already counts as the end.
    backend_->setLength("/assets/jingle.wav", 2.0f);
    audio().playBackgroundMusic("jingle.wav", false);
    audio().update(1.0f);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().update(1.0f);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // A finished track is treated like a stopped one, not like a paused one, so resume does not
    // start it again.
    audio().resumeBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
}

// --- effects ----------------------------------------------------------------

TEST_F(AudioEngineTest, EffectsPauseResumeAndStopOneByOne) {
    AudioEngine::SoundId a = audio().playEffect("a.wav", true);
    AudioEngine::SoundId b = audio().playEffect("b.wav", true);

    audio().pauseEffect(a);
    EXPECT_FALSE(audio().isEffectPlaying(a));
    EXPECT_TRUE(backend_->voice(a)->paused);
    EXPECT_TRUE(audio().isEffectPlaying(b));

    audio().resumeEffect(a);
    EXPECT_TRUE(audio().isEffectPlaying(a));

    audio().stopEffect(a);
    EXPECT_EQ(backend_->voice(a), nullptr);
    EXPECT_TRUE(audio().isEffectPlaying(b));
    // Stopping it again, or an id never handed out, is harmless.
    audio().stopEffect(a);
    audio().stopEffect(b + 1000);
    EXPECT_TRUE(audio().isEffectPlaying(b));
}

TEST_F(AudioEngineTest, AllEffectsPauseResumeAndStopTogetherButNotTheMusic) {
    audio().playBackgroundMusic("intro.m4a", true);
    AudioEngine::SoundId a = audio().playEffect("a.wav", true);
    // One effect loops and one does not, to cover both kinds. No update() runs in this test, so
    // the second cannot end by itself.
    AudioEngine::SoundId b = audio().playEffect("b.wav", false);

    audio().pauseAllEffects();
    EXPECT_TRUE(backend_->voice(a)->paused);
    EXPECT_TRUE(backend_->voice(b)->paused);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());

    audio().resumeAllEffects();
    EXPECT_TRUE(audio().isEffectPlaying(a));
    EXPECT_TRUE(audio().isEffectPlaying(b));

    audio().stopAllEffects();
    EXPECT_EQ(backend_->voice(a), nullptr);
    EXPECT_EQ(backend_->voice(b), nullptr);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, UnloadingAnEffectStopsTheVoicesThatPlayIt) {
    AudioEngine::SoundId a = audio().playEffect("a.wav", true);
    AudioEngine::SoundId other = audio().playEffect("b.wav", true);
    // Unloading takes the name that was given to playEffect, not the resolved path. Voices that
    // use the file must stop along with it, while those of other files play on.
    audio().unloadEffect("a.wav");
    EXPECT_EQ(backend_->voice(a), nullptr);
    EXPECT_FALSE(backend_->loadedFiles().contains("/assets/a.wav"));
    EXPECT_TRUE(audio().isEffectPlaying(other));
}

TEST_F(AudioEngineTest, EffectsThatEndAreForgotten) {
    backend_->setLength("/assets/CLICK.wav", 0.1f);
    AudioEngine::SoundId click = audio().playEffect("CLICK.wav");
    audio().update(0.2f);
    EXPECT_FALSE(audio().isEffectPlaying(click));
    // After the update of 0.2 s has passed the 0.1 s length, the engine no longer knows the id, so
    // stopping it must send nothing to the backend.
    ops_.clear();
    audio().stopEffect(click);
    EXPECT_TRUE(ops_.empty());
}

// --- volumes and parameters -------------------------------------------------

TEST_F(AudioEngineTest, VolumesAreClampedToTheUnitRange) {
    struct Case {
        float asked;
        float kept;
    };
    for (Case c : {Case{-0.5f, 0.0f}, Case{0.25f, 0.25f}, Case{1.5f, 1.0f}, Case{0.0f, 0.0f}}) {
        audio().setBackgroundMusicVolume(c.asked);
        audio().setEffectsVolume(c.asked);
        EXPECT_EQ(audio().getBackgroundMusicVolume(), c.kept) << c.asked;
        EXPECT_EQ(audio().getEffectsVolume(), c.kept) << c.asked;
    }
    audio().setEffectsVolume(0.5f);
    // NaN cannot be clamped into the range, so the call is refused: the 0.5 set just before stays
    // and one line is logged. That the log holds one line in all also shows that the clamping
    // above is silent.
    audio().setEffectsVolume(std::nanf(""));
    EXPECT_EQ(audio().getEffectsVolume(), 0.5f);
    EXPECT_EQ(logs_.size(), 1u);
}

TEST_F(AudioEngineTest, EffectsSoundAtGainTimesTheEffectsVolumeAlsoAfterAChange) {
    audio().setBackgroundMusicVolume(0.3f);
    audio().playBackgroundMusic("intro.m4a", true);
    AudioEngine::SoundId half = audio().playEffect("a.wav", false, 1.0f, 0.0f, 0.5f);
    // The last argument is the gain, and 2.0 is cut to 1.0 before it is multiplied by the effects
    // volume. The halved volume below proves the order: 1.0 * 0.5 gives 0.5, whereas cutting only
    // the product would give 2.0 * 0.5 = 1.0.
    AudioEngine::SoundId full = audio().playEffect("b.wav", false, 1.0f, 0.0f, 2.0f);
    EXPECT_FLOAT_EQ(backend_->voice(half)->params.volume, 0.5f);
    EXPECT_FLOAT_EQ(backend_->voice(full)->params.volume, 1.0f);

    // Voices already playing are updated at once from their stored gain, so the half-gain one goes
    // from 0.5 to 0.5 * 0.5 = 0.25.
    audio().setEffectsVolume(0.5f);
    EXPECT_FLOAT_EQ(backend_->voice(half)->params.volume, 0.25f);
    EXPECT_FLOAT_EQ(backend_->voice(full)->params.volume, 0.5f);

    // The music keeps its own volume.
    const RecordedVoice* music = nullptr;
    for (const auto& [id, voice] : backend_->voices()) {
        music = voice.channel == AudioChannel::Music ? &voice : music;
    }
    ASSERT_NE(music, nullptr);
    EXPECT_FLOAT_EQ(music->params.volume, 0.3f);
}

TEST_F(AudioEngineTest, BadPitchAndPanFallBackToSafeValues) {
    // A pitch of 0 is replaced by the normal 1.0, while a pan of -3 is clamped to the nearest end,
    // -1. The two corrections together log a single engine line.
    AudioEngine::SoundId id = audio().playEffect("a.wav", false, 0.0f, -3.0f, 1.0f);
    EXPECT_EQ(backend_->voice(id)->params.pitch, 1.0f);
    EXPECT_EQ(backend_->voice(id)->params.pan, -1.0f);
    // The backend may add its own line about the sound's unknown length.
    EXPECT_EQ(std::count_if(logs_.begin(), logs_.end(),
                            [](const std::string& line) { return line.starts_with("AudioEngine::"); }),
              1);
}

// --- missing files ----------------------------------------------------------

TEST_F(AudioEngineTest, AMissingEffectIsReportedAndAnswersAnIdThatPlaysNothing) {
    // The answer is a real id and not NO_SOUND, so callers need no special case for a missing
    // file. The id is used up all the same, and the next call gets another.
    AudioEngine::SoundId id = audio().playEffect("missing.wav");
    EXPECT_NE(id, AudioEngine::NO_SOUND);
    EXPECT_TRUE(backend_->voices().empty());
    EXPECT_EQ(missing_, std::vector<std::string>{"missing.wav"});
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find("'missing.wav' not found"), std::string::npos) << logs_[0];

    // The caller keeps the id and later stops it, harmlessly; the next id is
    // still a new one.
    audio().stopEffect(id);
    EXPECT_NE(audio().playEffect("missing.wav"), id);
}

TEST_F(AudioEngineTest, AMissingTrackSilencesTheMusicChannel) {
    audio().playBackgroundMusic("intro.m4a", true);
    // The old track must not play on in place of the missing one, so the channel is emptied even
    // though nothing can take over.
    audio().playBackgroundMusic("missing.m4a", true);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(backend_->musicFile(), "");
    EXPECT_EQ(missing_, std::vector<std::string>{"missing.m4a"});
}

TEST_F(AudioEngineTest, PreloadingAMissingFileIsReportedAndLoadsNothing) {
    audio().preloadEffect("missing.wav");
    audio().preloadBackgroundMusic("missing.m4a");
    audio().preloadEffect("CLICK.wav");
    EXPECT_EQ(missing_, (std::vector<std::string>{"missing.wav", "missing.m4a"}));
    // Comparing the whole set shows that the one existing file was loaded and that neither missing
    // name left an entry, not even an empty path.
    EXPECT_EQ(backend_->loadedFiles(), std::set<std::string>{"/assets/CLICK.wav"});
}

}  // namespace
}  // namespace engine
