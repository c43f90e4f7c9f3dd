// The desktop host's media under the real app, headless, on the generated
// placeholder pack: no sound device, so each frame mixes its own 1/60 s and
// the test listens to it in sample time; the microphone is a file.

#include "hosts/desktop/DesktopMedia.h"

#include "activities/voice/Activity14.h"
#include "activities/voice/Activity1_2.h"
#include "activity/AudioPlayer.h"
#include "controller/ActivityController.h"
#include "controller/EpisodeTable.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/PcmSound.h"
#include "host/HostClasses.h"
#include "hosts/desktop/FfmpegSoundDecoder.h"
#include "hosts/sim/FixtureWriter.h"
#include "hosts/sim/RunHarness.h"
#include "playhead/PlayHead.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#ifdef EPISODE_PACK_DIR

namespace {

// Samples per second and side of the output. Reference sounds are decoded at the same rate, so the
// two can be compared sample by sample.
constexpr int RATE = DesktopMedia::OUTPUT_RATE;
// Output frames that belong to one app frame, for example 800 at a rate of 48000. The division is
// exact only for a rate that is a multiple of 60.
constexpr std::size_t FRAME = RATE / 60;
// A clip frame of output: how far a clip's sound may be from its clock.
constexpr std::size_t CLIP_FRAME = static_cast<std::size_t>(RATE * DesktopMedia::CLIP_FRAME_SECONDS);

std::string packFile(const std::string& name) { return std::string(EPISODE_PACK_DIR) + "/" + name; }

// The samples are interleaved left and right, hence the index frame * 2 + side throughout the
// tests. The result can be null, so callers check it before use.
std::shared_ptr<const engine::PcmSound> decodeAt(const std::string& path, int rate) {
    return FfmpegSoundDecoder::decode(path, rate);
}

// Mono 16-bit PCM, as a person's recorder would leave it.
void writeWav(const std::string& path, const std::vector<float>& mono, int rate) {
    std::ofstream out(path, std::ios::binary);
    // Writes the lowest byte first, as RIFF wants: put(16, 4) gives 10 00 00 00.
    const auto put = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
    };
    const auto dataBytes = static_cast<std::uint32_t>(mono.size() * 2);
    out << "RIFF";
    // The size counts what follows it: 36 bytes of remaining headers and the samples. 100 samples
    // of two bytes give 236.
    put(36 + dataBytes, 4);
    out << "WAVEfmt ";
    // The fmt chunk is 16 bytes long: format 1 for PCM, one channel, the rate, bytes per second, 2
    // bytes per frame and 16 bits per sample.
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(static_cast<std::uint32_t>(rate), 4);
    put(static_cast<std::uint32_t>(rate * 2), 4);
    put(2, 2);
    put(16, 2);
    out << "data";
    put(dataBytes, 4);
    for (float s : mono) {
        // Clamped first, since 1.2 would become 39320 and not fit in 16 bits. The unsigned cast
        // keeps the bits of negative samples, so -1 goes out as FF FF.
        put(static_cast<std::uint16_t>(
                static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))),
            2);
    }
}

// A person saying a sentence after `silence` seconds of a quiet room, then
// `after` seconds of it again; empty without espeak-ng.
std::vector<float> spokenSentence(const std::string& dir, double silence, double after, int rate) {
    const std::string wav = dir + "/espeak.wav";
    const std::string command = "espeak-ng -w '" + wav + "' 'Ahoy, I can see the island!' 2>/dev/null";
    // The shell reports a missing program with a non-zero status too, so both a failed and an
    // absent espeak-ng end here.
    if (std::system(command.c_str()) != 0) {
        return {};
    }
    auto speech = decodeAt(wav, rate);
    if (speech == nullptr) {
        return {};
    }
    // A silence of 0.6 s at a rate of 16000 becomes 9600 zeros ahead of the speech.
    std::vector<float> mono(static_cast<std::size_t>(silence * rate), 0.0f);
    for (std::size_t i = 0; i < speech->frames(); ++i) {
        // Takes only the left sample of each pair, which makes the decoded stereo mono again.
        mono.push_back(speech->samples[i * 2]);
    }
    mono.resize(mono.size() + static_cast<std::size_t>(after * rate), 0.0f);
    return mono;
}

// Runs the app and its media frame by frame and gathers what they put out in heard_. A test notes
// frameAt() before an action, runs some frames and compares the stretch from there with the
// decoded file. media_ must exist before frames() is called, either through start() or built by
// the test; without start() nothing is gathered in heard_.
class DesktopMediaTest : public ::testing::Test {
protected:
    void SetUp() override {
        SimSettings settings;
        settings.assetPackDirectory = EPISODE_PACK_DIR;
        harness_ = std::make_unique<RunHarness>(settings);
    }
    void TearDown() override {
        // The media was built on *harness_ and gives the host its own microphone setting back when
        // it goes, so it must go first.
        media_.reset();
        harness_.reset();
    }

    // Both devices are switched off whatever the caller passed, so the sound is made by the frames
    // alone and its length does not depend on real time.
    void start(DesktopMediaOptions options = {}) {
        options.audioDevice = false;
        options.microphoneDevice = false;
        // frames counts stereo pairs, so twice as many floats are copied.
        options.frameSound = [this](const float* stereo, std::size_t frames) {
            heard_.insert(heard_.end(), stereo, stereo + frames * 2);
        };
        media_ = std::make_unique<DesktopMedia>(*harness_, std::move(options));
    }

    // As the window's loop: the media, then one frame of the app.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            media_->beforeFrame();
            harness_->stepFrames(1);
        }
    }
    bool runUntil(const std::function<bool()>& done, double seconds) {
        // The limit is app time turned into a number of frames, so a slow machine does not run
        // into it. The condition is tested before each frame and once after the last, so a change
        // made by the final frame still counts.
        for (auto left = RunHarness::framesFor(seconds); left > 0; --left) {
            if (done()) {
                return true;
            }
            frames(1);
        }
        return done();
    }
    // As the bar does for a chosen thumbnail: marker first, then the action.
    static void chooseThumbnail(int thumbnail) {
        // Thumbnail numbers are one above the play head's index: thumbnail 5 is index 4.
        ActivityController::getInstance()->getPlayHead()->setCurrentActivity(thumbnail - 1);
        ActivityController::getInstance()->doActionPlayHead(thumbnail - 1);
    }
    [[nodiscard]] static CActivity* current() {
        return ActivityController::getInstance()->getCurrentActivity();
    }
    void reachHome() {
        // A failed ASSERT only leaves this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(harness_->launchEpisode());
        ASSERT_TRUE(
            runUntil([] { return ActivityController::getInstance()->getScreen() == SCREEN_HOME; }, 30.0));
        frames(2);
    }

    // Stereo frames heard so far: the frame at which a sound started now
    // would begin.
    [[nodiscard]] std::size_t frameAt() const { return heard_.size() / 2; }
    [[nodiscard]] float left(std::size_t frame) const { return heard_[frame * 2]; }
    // Asks for exact zeros, not for a low level, because a mix of no sounds has no noise. An empty
    // range counts as silent, and `to` must not lie beyond frameAt().
    [[nodiscard]] bool silent(std::size_t from, std::size_t to) const {
        for (std::size_t f = from; f < to; ++f) {
            if (heard_[f * 2] != 0.0f || heard_[f * 2 + 1] != 0.0f) {
                return false;
            }
        }
        return true;
    }
    // Frames [from, from + count) are `sound`'s from `soundFrame` at `volume`.
    void expectSoundAt(std::size_t from, std::size_t count, const engine::PcmSound& sound,
                       std::size_t soundFrame, float volume = 1.0f) const {
        // Both ranges are checked up front, as the loop indexes the two vectors without a check.
        ASSERT_LE(from + count, frameAt());
        ASSERT_LE(soundFrame + count, sound.frames());
        for (std::size_t i = 0; i < count; ++i) {
            for (std::size_t side = 0; side < 2; ++side) {
                const float want = sound.samples[(soundFrame + i) * 2 + side] * volume;
                const float got = heard_[(from + i) * 2 + side];
                // The tolerance covers float rounding and is still far below one step of 16-bit
                // sound, about 3e-5.
                if (std::fabs(want - got) > 1e-6f) {
                    FAIL() << "output frame " << from + i << " side " << side << ": " << got
                           << ", the sound's frame " << soundFrame + i << " is " << want;
                }
            }
        }
    }
    // Where the heard frames [from, from + FRAME) are in `sound`, when they
    // are there exactly once; -1 otherwise.
    [[nodiscard]] long findOnce(std::size_t from, const engine::PcmSound& sound) const {
        long found = -1;
        for (std::size_t at = 0; at + FRAME <= sound.frames(); ++at) {
            std::size_t i = 0;
            // i counts single samples of both sides, so a full match is FRAME * 2.
            while (i < FRAME * 2 && std::fabs(sound.samples[at * 2 + i] - heard_[from * 2 + i]) < 1e-6f) {
                ++i;
            }
            if (i == FRAME * 2) {
                // A second match leaves the place open, as a stretch of silence would, so it
                // counts as not found.
                if (found >= 0) {
                    return -1;
                }
                found = static_cast<long>(at);
            }
        }
        return found;
    }

    std::unique_ptr<RunHarness> harness_;
    std::unique_ptr<DesktopMedia> media_;
    // Left and right in turn since the media started: output frame f is at 2 * f and 2 * f + 1.
    std::vector<float> heard_;
};

// --- the app's sound ------------------------------------------------------------

TEST_F(DesktopMediaTest, AWavEffectAndAnM4aLineSoundAtTheirPlaceForTheirLengthAtTheirVolume) {
    const char* const wavName = "03 - doubloon.wav";
    const char* const m4aName = "KRV-BXLW-18-Count-1.m4a";
    auto wav = decodeAt(packFile(wavName), RATE);
    auto m4a = decodeAt(packFile(m4aName), RATE);
    ASSERT_NE(wav, nullptr);
    ASSERT_NE(m4a, nullptr);
    start();
    ASSERT_NO_FATAL_FAILURE(reachHome());
    // The music would otherwise be part of every sample compared below.
    AudioPlayer::stopBackGroundMusic();
    frames(2);
    const std::size_t quietFrom = frameAt();
    frames(6);
    ASSERT_TRUE(silent(quietFrom, frameAt())) << "the home screen sounds without its music";

    const std::size_t wavAt = frameAt();
    AudioPlayer::playSound(wavName);
    // After 12 frames, 0.2 s, the half-second effect is still sounding, so the two sounds overlap.
    frames(12);
    const std::size_t m4aAt = frameAt();
    // The last argument is the volume, by which the expected mix below scales this sound too.
    engine::AudioEngine::getInstance()->playEffect(m4aName, false, 1.0f, 0.0f, 0.5f);
    // The division rounds down; the 30 frames on top cover the remainder and leave nearly half a
    // second in which the sound must be over.
    frames(static_cast<int>(m4a->frames() / FRAME) + 30);

    // Where both sound, the output is their sum; then each alone, then nothing.
    std::vector<float> want((frameAt() - wavAt) * 2, 0.0f);
    for (std::size_t i = 0; i < wav->samples.size(); ++i) {
        want[i] += wav->samples[i];
    }
    // want begins at the wav's start, so the m4a goes in 12 app frames later, at two floats per
    // output frame.
    for (std::size_t i = 0; i < m4a->samples.size(); ++i) {
        want[(m4aAt - wavAt) * 2 + i] += 0.5f * m4a->samples[i];
    }
    std::size_t wrong = 0;
    std::size_t firstWrong = 0;
    for (std::size_t i = 0; i < want.size(); ++i) {
        // The sum is clamped because the output stays within full scale where both sounds are
        // loud. wrong++ runs only for a sample that differs, so it counts those, and firstWrong
        // keeps the first one as a frame.
        if (std::fabs(std::clamp(want[i], -1.0f, 1.0f) - heard_[wavAt * 2 + i]) > 1e-6f && wrong++ == 0) {
            firstWrong = i / 2;
        }
    }
    EXPECT_EQ(wrong, 0u) << "first at frame " << firstWrong << " after the effect's start";
    // Sound in the last stretch and none after it: the line is neither cut short nor drawn out.
    EXPECT_FALSE(silent(m4aAt + m4a->frames() - FRAME, m4aAt + m4a->frames()));
    EXPECT_TRUE(silent(m4aAt + m4a->frames(), frameAt()));

    // The run's trace still tells what played.
    std::vector<std::string> played;
    for (const TraceRecord& record : harness_->trace().recordsOf("sound")) {
        if (record.field("op")->textOr("") == "play") {
            played.push_back(record.field("file")->textOr(""));
        }
    }
    EXPECT_NE(std::find(played.begin(), played.end(), wavName), played.end());
    EXPECT_NE(std::find(played.begin(), played.end(), m4aName), played.end());
}

TEST_F(DesktopMediaTest, TheMusicHoldsItsPlaceWhileTheWindowHasNoFocus) {
    auto music = decodeAt(packFile(AudioPlayer::BACKGROUND_MUSIC), RATE);
    ASSERT_NE(music, nullptr);
    start();
    ASSERT_NO_FATAL_FAILURE(reachHome());
    frames(30);
    ASSERT_TRUE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    // The last app frame's worth of sound before the focus goes. Its place in the music, plus
    // FRAME, is the sample due next.
    const std::size_t lastBefore = frameAt() - FRAME;
    const long before = findOnce(lastBefore, *music);
    ASSERT_GE(before, 0) << "the home screen's sound is its music alone";

    media_->windowFocus(false);
    const std::size_t lost = frameAt();
    frames(45);
    EXPECT_TRUE(silent(lost, frameAt()));
    EXPECT_FALSE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());

    media_->windowFocus(true);
    const std::size_t back = frameAt();
    frames(2);
    // Had the music run on unheard, it would now be 45 app frames further.
    ASSERT_NO_FATAL_FAILURE(expectSoundAt(back, 2 * FRAME, *music, static_cast<std::size_t>(before) + FRAME));
}

TEST_F(DesktopMediaTest, AStepsEffectsEndWithTheStep) {
    start();
    ASSERT_NO_FATAL_FAILURE(reachHome());
    chooseThumbnail(EpisodeTable::stepForFlow(17)->thumbnail);
    // Only compared with current() later and not dereferenced, since the step may be gone by then.
    const CActivity* step = current();
    ASSERT_NE(step, nullptr);
    frames(10);
    const int loop = AudioPlayer::playSound("01 - ocean loop.wav", true);
    const int once = AudioPlayer::playSound("01 - intro music.wav");
    frames(2);
    // Checked first, so that None at the end cannot mean that a sound never started.
    ASSERT_EQ(media_->mixer().state(loop), engine::VoiceState::Playing);
    ASSERT_EQ(media_->mixer().state(once), engine::VoiceState::Playing);

    chooseThumbnail(EpisodeTable::stepForFlow(17)->thumbnail + 1);
    // The change may take some frames after the action, so the voices are looked at only once
    // another step is current.
    ASSERT_TRUE(runUntil([&] { return current() != step; }, 5.0));
    EXPECT_EQ(media_->mixer().state(loop), engine::VoiceState::None);
    EXPECT_EQ(media_->mixer().state(once), engine::VoiceState::None);
}

TEST_F(DesktopMediaTest, WithoutASoundDeviceTheAppPlaysSilentlyWithOneLineAndItsSoundsStillEnd) {
    testsupport::LogCapture log;
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // start() would switch the device off; here the media has to try to open one and fail.
    DesktopMediaOptions options;
    options.microphoneDevice = false;
    // With a microphone file in place, the missing sound device is all the status line has to
    // report.
    options.micFile = packFile("03 - doubloon.wav");
    media_ = std::make_unique<DesktopMedia>(*harness_, options);
    ::unsetenv("SDL_AUDIODRIVER");
    EXPECT_FALSE(media_->hasSoundDevice());
    EXPECT_EQ(media_->statusLine(), DesktopMedia::NO_SOUND_DEVICE);
    EXPECT_EQ(
        std::count_if(log.lines.begin(), log.lines.end(),
                      [](const std::string& line) { return line.find("silently") != std::string::npos; }),
        1);

    // Nothing pulls but the frames: a 0.5-s effect is over after 0.5 s of them.
    const int effect = AudioPlayer::playSound(packFile("03 - doubloon.wav").c_str());
    // 29 frames are 0.483 s, just inside the effect; two more make 0.517 s, just past its end.
    frames(29);
    EXPECT_EQ(media_->mixer().state(effect), engine::VoiceState::Playing);
    frames(2);
    EXPECT_EQ(media_->mixer().state(effect), engine::VoiceState::None);
}

// SDL's disk driver writes what the device is given to a file: the app's
// effect arrives there whole, sample for sample as the mixer made it.
TEST_F(DesktopMediaTest, TheDiskDeviceReceivesTheAppsEffect) {
    const char* const wavName = "03 - doubloon.wav";
    auto wav = decodeAt(packFile(wavName), RATE);
    ASSERT_NE(wav, nullptr);
    testsupport::TempDirectory dir("episode-desktop-disk");
    const std::string out = (dir.path() / "device.raw").string();
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", "0", 1);
    // Built without start(), which would switch the device off, so the device's file is the only
    // record of the sound.
    DesktopMediaOptions options;
    options.microphoneDevice = false;
    media_ = std::make_unique<DesktopMedia>(*harness_, options);
    ASSERT_TRUE(media_->hasSoundDevice());
    EXPECT_EQ(media_->statusLine(), DesktopMedia::NO_MICROPHONE);

    const int effect = AudioPlayer::playSound(packFile(wavName).c_str());
    ASSERT_NE(effect, AudioPlayer::NO_SOUND_ID);
    // Wait on the device, not on a clock: until the effect has gone by (a
    // disk device without delay may be done before the next line).
    const auto played = [&] { return media_->mixer().state(effect) == engine::VoiceState::None; };
    // The count bounds the wait, so a device that never pulls fails the assertion below instead of
    // hanging the run.
    for (long spins = 0; spins < 20000000 && !played(); ++spins) {
        std::this_thread::yield();
    }
    ASSERT_TRUE(played());
    // ...and the device has written the buffers after it.
    std::error_code ec;
    // The wait below is for 16384 bytes beyond this size, which is 2048 stereo frames at 8 bytes
    // each.
    const std::uintmax_t then = std::filesystem::file_size(out, ec);
    for (long spins = 0; spins < 20000000 && std::filesystem::file_size(out, ec) < then + 4 * 512 * 8;
         ++spins) {
        std::this_thread::yield();
    }
    // The media, and the device with it, has to be gone before the file is read, or the file could
    // still grow.
    media_.reset();
    ::unsetenv("SDL_AUDIODRIVER");

    std::ifstream in(out, std::ios::binary);
    std::vector<float> device(std::filesystem::file_size(out) / sizeof(float));
    in.read(reinterpret_cast<char*>(device.data()),
            static_cast<std::streamsize>(device.size() * sizeof(float)));
    // Gives the frame of the first sample that is not zero, on either side, or the length in
    // frames if there is none.
    const auto firstLoud = [](const std::vector<float>& samples) {
        std::size_t i = 0;
        while (i < samples.size() && samples[i] == 0.0f) {
            ++i;
        }
        return i / 2;
    };
    // The file opens with silence of unknown length, and the effect may itself begin with zeros.
    // If the first loud frame is 1500 in the file and 20 in the effect, the effect starts at 1480.
    const std::size_t start = firstLoud(device) - firstLoud(wav->samples);
    ASSERT_GE(device.size() / 2, start + wav->frames());
    for (std::size_t i = 0; i < wav->samples.size(); ++i) {
        ASSERT_FLOAT_EQ(device[start * 2 + i], wav->samples[i]) << "frame " << i / 2;
    }
}

// --- clips ----------------------------------------------------------------------

class DesktopMediaClipTest : public DesktopMediaTest {
protected:
    // A widget of the host's video helper playing `clip` from the pack, as
    // the app's video player drives it; the app itself is not launched, so
    // nothing else sounds.
    int playClip(const std::string& clip) {
        SimVideoHelper& video = harness_->host().video();
        const int index = video.create(false);
        video.setVideoUrl(index, 0, clip);
        video.start(index);
        return index;
    }
    [[nodiscard]] const SimVideoHelper::Widget& widget(int index) const {
        // The index must come from playClip(), as the pointer found for it is dereferenced here.
        return *harness_->host().video().widget(index);
    }
    // The clip's clock as a frame of its sound: 1500 ms at a rate of 48000 is frame 72000.
    [[nodiscard]] std::size_t clockFrame(int index) const {
        return static_cast<std::size_t>(std::lround(widget(index).positionMs / 1000.0 * RATE));
    }
};

TEST_F(DesktopMediaClipTest, AClipsSoundFollowsItsClockThroughPauseResumeAndSeek) {
    auto track = decodeAt(packFile(EpisodeTable::stepForFlow(1)->clip), RATE);
    ASSERT_NE(track, nullptr);
    start();
    SimVideoHelper& video = harness_->host().video();
    const int clip = playClip(EpisodeTable::stepForFlow(1)->clip);
    ASSERT_EQ(widget(clip).state, SimVideoHelper::State::Playing);

    // Taken after the start but before any frame has run, so the track's first sample is due
    // exactly here.
    const std::size_t started = frameAt();
    frames(90);
    ASSERT_NO_FATAL_FAILURE(expectSoundAt(started, 90 * FRAME, *track, 0));

    video.pause(clip);
    const std::size_t paused = frameAt();
    // The resumed sound has to go on from this frame, not from where it would be had the clock run
    // through the 20 silent frames.
    const std::size_t pausedClock = clockFrame(clip);
    frames(20);
    EXPECT_TRUE(silent(paused, frameAt()));

    video.resume(clip);
    const std::size_t resumed = frameAt();
    frames(20);
    ASSERT_NO_FATAL_FAILURE(expectSoundAt(resumed, 20 * FRAME, *track, pausedClock));

    // Forward, and back to before the tick of the third second.
    for (int at : {5900, 2950}) {
        video.seekTo(clip, at);
        const std::size_t sought = frameAt();
        frames(12);
        // Multiplied before dividing, so no part of a second is lost: 2950 ms at a rate of 48000
        // is frame 141600.
        const auto landing = static_cast<std::size_t>(at) * RATE / 1000;
        ASSERT_NO_FATAL_FAILURE(expectSoundAt(sought, 12 * FRAME, *track, landing)) << "seek to " << at;
    }

    // A view that died in the background shows and plays nothing.
    video.setDead(true);
    const std::size_t died = frameAt();
    frames(5);
    EXPECT_TRUE(silent(died, frameAt()));
    // Brought back to life first, so that the silence checked next is the work of stop().
    video.setDead(false);

    video.stop(clip);
    const std::size_t stopped = frameAt();
    frames(5);
    EXPECT_TRUE(silent(stopped, frameAt()));
}

TEST_F(DesktopMediaClipTest, SoundThatStraysMoreThanAClipFrameIsSetBackOnTheClock) {
    start();
    const int clip = playClip(EpisodeTable::stepForFlow(1)->clip);
    frames(30);
    engine::MixerAudioBackend& mixer = media_->mixer();
    const auto heard = [&] { return mixer.position(DesktopMedia::clipVoice(clip)); };
    const auto clock = [&] { return widget(clip).positionMs / 1000.0; };
    // Rendering straight from the mixer moves its voices on while the clip's clock stands still,
    // as a device that pulls too fast would. The buffer holds the largest such stretch, three clip
    // frames in stereo, and its contents are not looked at.
    std::vector<float> ahead(2 * CLIP_FRAME * 3);

    // A device that ran a little ahead is left alone: a jump would be heard.
    mixer.render(ahead.data(), CLIP_FRAME / 2);
    frames(1);
    // An app frame moves sound and clock by the same amount, so the lead of half a clip frame must
    // still be there.
    EXPECT_NEAR(heard() - clock(), DesktopMedia::CLIP_FRAME_SECONDS / 2, 1e-3);

    // Together with the half frame of lead that was left alone, the sound is now 3.5 clip frames
    // ahead, well over the one allowed, and a single app frame must bring it back.
    mixer.render(ahead.data(), CLIP_FRAME * 3);
    frames(1);
    EXPECT_NEAR(heard(), clock(), 1.0 / RATE);
}

TEST_F(DesktopMediaClipTest, AClipWithoutReadableSoundPlaysSilentlyOnItsClock) {
    testsupport::LogCapture log;
    start();
    const std::string path = harness_->storageDirectory() + "/headerOnly.mp4";
    ASSERT_TRUE(FixtureWriter::writeMp4(path, 3.0));
    const int clip = playClip(path);
    ASSERT_EQ(widget(clip).state, SimVideoHelper::State::Playing);
    frames(60);
    EXPECT_TRUE(silent(0, frameAt()));
    // 60 frames move the clock by about 1000 ms, while a clip that waited for its sound would
    // still stand at 0.
    EXPECT_GT(widget(clip).positionMs, 900.0);
    EXPECT_TRUE(log.contains("headerOnly.mp4"));
}

// --- the microphone and the recorder -----------------------------------------------

class DesktopMediaMicTest : public DesktopMediaTest {
protected:
    // A sentence after `silence` s of a quiet room, as the microphone file.
    std::string micFile(double silence, double after) {
        const std::vector<float> mono = spokenSentence(dir_.path().string(), silence, after, MIC_RATE);
        // An empty path tells the test that no speech could be made, and the tests that need
        // speech fail on it.
        if (mono.empty()) {
            return {};
        }
        const std::string path = (dir_.path() / "mic.wav").string();
        writeWav(path, mono, MIC_RATE);
        micSamples_ = mono;
        return path;
    }
    [[nodiscard]] static DesktopMediaOptions withMicFile(const std::string& path) {
        // start() still switches the microphone device off, so the file is the one source of what
        // is heard.
        DesktopMediaOptions options;
        options.micFile = path;
        return options;
    }
    [[nodiscard]] bool micPresent() {
        // "()Z" is the JNI signature of a method without arguments that returns a boolean. A
        // result that is no boolean reads as no microphone.
        return harness_->host()
            .callStatic(HostClasses::HOST_ACTIVITY, "isMicPresent", "()Z", {})
            .boolOr(false);
    }
    void callHost(const char* method) {
        harness_->host().callStatic(HostClasses::HOST_ACTIVITY, method, "()V", {});
    }

    static constexpr int MIC_RATE = DesktopMedia::MIC_RATE;
    testsupport::TempDirectory dir_{"episode-desktop-mic"};
    std::vector<float> micSamples_;
};

TEST_F(DesktopMediaMicTest, TheSpyglassesFirstListeningTurnIsAnsweredByTheMicFile) {
    const std::string mic = micFile(0.6, 1.0);
    ASSERT_FALSE(mic.empty()) << "needs espeak-ng (scripts/install-deps installs it)";
    start(withMicFile(mic));
    EXPECT_TRUE(micPresent());
    EXPECT_EQ(media_->statusLine(), DesktopMedia::NO_SOUND_DEVICE);
    ASSERT_NO_FATAL_FAILURE(reachHome());
    ActivityController::getInstance()->setScreen(1, true, false);
    // Looked up afresh on every call, because frames run in between and may change the current
    // activity; null if it is of another type.
    const auto spyglass = [] {
        return dynamic_cast<Activity1_2*>(ActivityController::getInstance()->getCurrentActivity());
    };
    ASSERT_NE(spyglass(), nullptr);
    SimVoice& voice = harness_->host().voice();
    ASSERT_TRUE(runUntil([&] { return voice.isListening(); }, 80.0));
    EXPECT_TRUE(spyglass()->isPromptReached());
    // Counts the native calls traced so far, so that the loop below judges only those made once
    // listening had begun.
    const std::size_t calledAt = harness_->trace().recordsOf("native").size();

    ASSERT_TRUE(runUntil([&] { return spyglass()->isVoiceAccepted(); }, 4.0));
    std::vector<std::string> natives;
    const auto records = harness_->trace().recordsOf("native");
    for (std::size_t i = calledAt; i < records.size(); ++i) {
        natives.push_back(records[i].field("name")->textOr(""));
    }
    ASSERT_FALSE(natives.empty());
    // The file opens with 0.6 s of silence, and the first call must still be the beginning of
    // speech. The detected voice can then only come after it.
    EXPECT_EQ(natives.front(), "onBeginningOfSpeechNative");
    EXPECT_NE(std::find(natives.begin(), natives.end(), "onVoiceDetectedNative"), natives.end());
}

TEST_F(DesktopMediaMicTest, WithoutMicrophoneTheHostSaysSoAndNothingIsHeard) {
    testsupport::LogCapture log;
    start(withMicFile((dir_.path() / "not-there.wav").string()));
    EXPECT_FALSE(micPresent());
    // Searched for and not compared as a whole, since the missing sound device may share the line.
    EXPECT_NE(media_->statusLine().find(DesktopMedia::NO_MICROPHONE), std::string::npos);
    EXPECT_TRUE(log.contains("not-there.wav"));
    // The app's request is made all the same; without a microphone it must not leave the host
    // listening.
    callHost("startListeningAmazon");
    frames(30);
    EXPECT_FALSE(harness_->host().voice().isListening());
    media_.reset();
    EXPECT_TRUE(micPresent()) << "the simulated device's own setting is back";
}

TEST_F(DesktopMediaMicTest, AFiveSecondRecordingIsA3gpFileOfFiveSecondsThatTheMonkeyStepPlays) {
    // The silence before and after comes to 4.3 s, so with a sentence of at least 0.7 s the file
    // outlasts the five-second recording.
    const std::string mic = micFile(0.3, 4.0);
    ASSERT_FALSE(mic.empty()) << "needs espeak-ng (scripts/install-deps installs it)";
    start(withMicFile(mic));
    callHost("startAudioRecording");
    // 300 frames at 60 a second are the five seconds; the recording's length follows the frames
    // and not real time.
    frames(300);
    callHost("stopAudioRecording");
    const std::string file = harness_->storageDirectory() + "/recordedAudio.3gp";
    ASSERT_TRUE(std::filesystem::exists(file));
    std::ifstream in(file, std::ios::binary);
    std::string head(12, '\0');
    in.read(head.data(), 12);
    // Files of the MP4 family begin with a four-byte box size, then the type "ftyp" and the brand,
    // here one that starts with "3gp".
    EXPECT_EQ(head.substr(4, 7), "ftyp3gp");

    auto recording = decodeAt(file, RATE);
    ASSERT_NE(recording, nullptr);
    // A codec works in whole blocks of samples, so the length may be a little off five seconds.
    EXPECT_NEAR(static_cast<double>(recording->frames()) / RATE, 5.0, 0.1);
    // The speech is in it: its loudest part is well above the quiet room.
    float peak = 0.0f;
    for (float s : recording->samples) {
        peak = std::max(peak, std::fabs(s));
    }
    EXPECT_GT(peak, 0.1f);

    ASSERT_NO_FATAL_FAILURE(reachHome());
    chooseThumbnail(EpisodeTable::stepForFlow(17)->thumbnail);
    const auto monkey = [] { return dynamic_cast<Activity14*>(current()); };
    ASSERT_NE(monkey(), nullptr);
    // The step's music plays on beneath; heard alone, the recording is found
    // sample for sample.
    ASSERT_TRUE(runUntil(
        [&] {
            // Ends at whichever comes first, so the wait is also over if the step starts without
            // its music.
            return monkey()->hasActivityStarted() ||
                   engine::AudioEngine::getInstance()->isBackgroundMusicPlaying();
        },
        30.0));
    // Muted and not stopped: the music goes on for the step but adds only zeros to the mix, which
    // leaves the recording's samples unchanged for findOnce().
    engine::AudioEngine::getInstance()->setBackgroundMusicVolume(0.0f);
    ASSERT_TRUE(runUntil([&] { return monkey()->hasActivityStarted(); }, 30.0));
    const std::size_t playedFrom = frameAt();
    frames(60);
    long at = -1;
    // The recording may begin anywhere in this second, and a stretch that lies partly before it or
    // fits two places gives -1. So each app frame's stretch is tried in turn until one is found.
    for (std::size_t from = playedFrom; from + FRAME <= frameAt() && at < 0; from += FRAME) {
        at = findOnce(from, *recording);
    }
    EXPECT_GE(at, 0) << "the recording is not in the step's sound";
}

}  // namespace

#endif  // EPISODE_PACK_DIR
