/*
 * Drives the simulated microphone recorder through the start and stop calls the app uses, with the
 * harness's clock supplying the length of each recording. A stop turns the time since the start
 * into a file in the harness's storage directory, written by the recorder itself or by a writer
 * the host installs. The tests look at that file, at what the app is told about it, and at the
 * cases where none may appear. The last test checks the wave encoder and reader alone, without a
 * harness.
 */
#include "SimTestSupport.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/res/FileUtils.h"
#include "host/HostActivityBridge.h"
#include "hosts/sim/ByteSource.h"
#include "hosts/sim/FixtureWriter.h"
#include "hosts/sim/RunHarness.h"
#include "hosts/sim/SimRecorder.h"
#include "hosts/sim/WavFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The harness is made by start() and not with the fixture, so a test can choose the settings and
// can launch more than once. start() must come before recording(), which asks the harness for its
// directory.
class SimRecorderTest : public ::testing::Test {
protected:
    void start(SimSettings settings = {}) {
        harness_ = std::make_unique<RunHarness>(std::move(settings));
        ASSERT_TRUE(harness_->launch(app_));
    }
    // Runs while app_ still exists, so the harness never outlives the app it launched.
    void TearDown() override { harness_.reset(); }

    std::string recording() const { return harness_->storageDirectory() + "/recordedAudio.3gp"; }

    simtest::TestApp app_;
    std::unique_ptr<RunHarness> harness_;
};

TEST_F(SimRecorderTest, AStopWritesAWaveFileOfTheRecordedLengthIntoStorage) {
    start();
    // A second passes before the start, so a length counted from the launch would come out as 6 s
    // and not 5.
    harness_->runFor(1.0);
    EXPECT_FALSE(isRecordedAudioPresentJni());
    startAudioRecording();
    harness_->runFor(5.0);
    stopAudioRecording();

    ASSERT_TRUE(std::filesystem::exists(recording()));
    EXPECT_TRUE(isRecordedAudioPresentJni());
    ByteSource file(recording());
    std::uint8_t header[44];
    ASSERT_TRUE(file.read(0, header, sizeof header));
    EXPECT_EQ(std::memcmp(header, "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(header + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(ByteSource::littleEndian16(header + 20), 1);  // PCM
    EXPECT_EQ(ByteSource::littleEndian16(header + 22), 1);  // mono
    EXPECT_EQ(ByteSource::littleEndian32(header + 24), 16000u);
    EXPECT_EQ(ByteSource::littleEndian16(header + 34), 16);
    EXPECT_EQ(std::memcmp(header + 36, "data", 4), 0);
    // Five seconds of 16000 samples at two bytes each are 160000 bytes of sound.
    EXPECT_EQ(ByteSource::littleEndian32(header + 40), 5u * 16000u * 2u);
    // The RIFF size leaves out its own first 8 bytes: the file has 44 + 160000 = 160044 bytes and
    // the field says 160036.
    EXPECT_EQ(ByteSource::littleEndian32(header + 4) + 8, file.size());
    std::string error;
    EXPECT_NEAR(WavFile::readFileSeconds(recording(), error).value_or(-1.0), 5.0, 1.0 / 16000.0) << error;

    // The app finds it by name and the silent backend plays it for its length.
    EXPECT_EQ(engine::FileUtils::getInstance()->fullPathForFilename("recordedAudio.3gp"), recording());
    // The name ends in .3gp while the bytes are a wave, and the voice must still get its length of
    // 5 s.
    const int id = engine::AudioEngine::getInstance()->playEffect("recordedAudio.3gp");
    const engine::RecordedVoice* voice = harness_->audio().voice(id);
    ASSERT_NE(voice, nullptr);
    EXPECT_NEAR(voice->length.value_or(0.0f), 5.0f, 1e-4f);
}

// A host with a real microphone writes the file itself; the bracket, the cut
// at the longest recording and a failed write stay the recorder's.
TEST_F(SimRecorderTest, AHostsOwnWriterMakesTheFileForTheRecordedSeconds) {
    start();
    std::vector<double> asked;
    bool fails = false;
    // The lambda holds asked and fails by reference, so the test can read each request and make a
    // later write fail without installing a new writer.
    harness_->host().recorder().setWriter([&](const std::string& path, double seconds, std::string& error) {
        asked.push_back(seconds);
        if (fails) {
            error = "the disk is full";
            return false;
        }
        return FixtureWriter::writeBytes(path, {'3', 'g', 'p'});
    });
    startAudioRecording();
    harness_->runFor(2.0);
    stopAudioRecording();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NEAR(asked[0], 2.0, 1e-9);
    EXPECT_EQ(std::filesystem::file_size(recording()), 3u);
    EXPECT_NEAR(harness_->host().recorder().lastLength(), 2.0, 1e-9);

    startAudioRecording();
    // One second past the limit: the writer must be asked for MAX_SECONDS and not for the time
    // that really passed.
    harness_->runFor(SimRecorder::MAX_SECONDS + 1.0);
    // Set only after the run and just before the stop, because the stop is what calls the writer.
    fails = true;
    stopAudioRecording();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_DOUBLE_EQ(asked[1], SimRecorder::MAX_SECONDS);
    // The failed one is not the last recording.
    EXPECT_NEAR(harness_->host().recorder().lastLength(), 2.0, 1e-9);
}

TEST_F(SimRecorderTest, NothingIsWrittenWithoutMicrophoneRecorderOrARunningRecording) {
    struct Case {
        const char* name;
        bool mic;
        bool recording;
        bool startFirst;
    };
    // Each case takes away one condition and leaves the other two in place, so a file that appears
    // points to the check that failed.
    for (const Case& c : {Case{"no microphone", false, true, true}, Case{"no recorder", true, false, true},
                          Case{"stop without start", true, true, false}}) {
        SCOPED_TRACE(c.name);
        SimSettings settings;
        settings.mic = c.mic;
        settings.recording = c.recording;
        start(settings);
        if (c.startFirst) {
            startAudioRecording();
        }
        harness_->runFor(2.0);
        stopAudioRecording();
        EXPECT_FALSE(std::filesystem::exists(recording()));
        EXPECT_FALSE(isRecordedAudioPresentJni());
        // The stop request is counted even when there is nothing to stop.
        EXPECT_EQ(harness_->host().recorder().stopRequests(), 1);
        // start() builds the new harness before its assignment drops the old one, so without this
        // reset two hosts would exist at once.
        harness_.reset();
    }
}

TEST_F(SimRecorderTest, AProcessDeathLosesTheRecordingUnderWay) {
    start();
    startAudioRecording();
    harness_->runFor(2.0);
    harness_->kill();
    ASSERT_TRUE(harness_->launch(app_));
    // The start belonged to the killed process, so this stop finds no recording under way and must
    // not write the two seconds before the death.
    stopAudioRecording();
    EXPECT_FALSE(std::filesystem::exists(recording()));
}

TEST(WavFileTest, ReadsLengthsAndRefusesWhatIsNotPcmWave) {
    const std::vector<std::uint8_t> sound = WavFile::encode(1.5, 8000, 0.0);
    std::string error;
    EXPECT_DOUBLE_EQ(WavFile::readSeconds(sound.data(), sound.size(), error).value_or(-1.0), 1.5);

    std::vector<std::uint8_t> cut = sound;
    // The header still claims 1.5 s, or 24000 bytes. Only 8000 are left, and at 8000 samples of
    // two bytes a second they last 0.5 s, so the length follows the bytes present.
    cut.resize(44 + 8000);  // a streamed file that claims more than it holds
    EXPECT_DOUBLE_EQ(WavFile::readSeconds(cut.data(), cut.size(), error).value_or(-1.0), 0.5);

    std::vector<std::uint8_t> compressed = sound;
    // Byte 20 is the low byte of the format tag, which is 1 for PCM.
    compressed[20] = 2;
    EXPECT_FALSE(WavFile::readSeconds(compressed.data(), compressed.size(), error));
    EXPECT_EQ(error, "not PCM");
    const std::uint8_t text[] = "not a sound at all";
    EXPECT_FALSE(WavFile::readSeconds(text, sizeof text, error));
    // A length below zero or above the limit yields no bytes at all, not even a header.
    EXPECT_TRUE(WavFile::encode(-1.0, 16000, 0.0).empty());
    EXPECT_TRUE(WavFile::encode(WavFile::MAX_SECONDS + 1.0, 16000, 0.0).empty());
}

}  // namespace
