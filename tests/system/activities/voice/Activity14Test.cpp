// The monkey-noise playback on the simulated host: what Activity5_2 recorded
// earlier in the same run, or the stock noises, five seconds, the finish; a
// background period, and a sound longer than the five seconds.

#include "tests/system/activities/voice/LipSyncRecordingSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

using lipsynctest::kFlowPlayback;
using lipsynctest::kFlowRecording;
using lipsynctest::kPlaybackClipSeconds;
using lipsynctest::kRecordingClipSeconds;
using lipsynctest::kThumbPlayback;
using lipsynctest::LipSyncFactory;

// Plays the monkey-noise step on a simulated host and judges it by the sounds it starts and by the
// harness clock. Each test sets up the host or a sound file, enters the step by flow or thumbnail,
// waits for the playback to start and then measures how long the step lives. playbacks() reads the
// history of "play" records, while isLive() and liveVoice() look at what sounds at this moment, so
// a replay shows in the first and a stop in the others. Settings and files have to be in place
// before the step starts, because it picks its source from them.
class Activity14Test : public lipsynctest::VoiceActivityScenario {
protected:
    // The one sound the step played, by file name.
    [[nodiscard]] std::vector<std::string> playbacks() const {
        // Every matching "play" record is kept in order, repeats included, so the size of the list
        // counts the playbacks: one after a plain run, two after a return from the background.
        std::vector<std::string> files;
        for (const lipsynctest::SoundRecord& sound : sounds()) {
            // Both possible sources count, so comparing the list with a single name also fails if
            // the other file was played as well.
            if (sound.op == "play" &&
                (sound.file == Activity14::RECORDING || sound.file == Activity14::STOCK_NOISES)) {
                files.push_back(sound.file);
            }
        }
        return files;
    }
    [[nodiscard]] bool isLive(const std::string& file) const {
        const std::vector<std::string> live = liveSounds();
        return std::find(live.begin(), live.end(), file) != live.end();
    }
    // The voice the backend plays `file` with, or null.
    [[nodiscard]] const engine::RecordedVoice* liveVoice(const std::string& file) const {
        for (const auto& [id, voice] : harness_->audio().voices()) {
            // The backend stores a path, the tests hold a bare file name, hence the comparison by
            // the last path component. The pointer leads into the container that voices() hands
            // out, so read it before running further frames.
            if (std::filesystem::path(voice.file).filename() == file) {
                return &voice;
            }
        }
        return nullptr;
    }
};

TEST_F(Activity14Test, PlaysBackWhatTheRecordingStepRecordedAndFinishesFiveSecondsLater) {
    // The recording step, as the child plays it.
    startByFlow(kFlowRecording);
    CActivity* recording = current();
    ASSERT_TRUE(runUntilStarted(kRecordingClipSeconds + 1.0));
    ASSERT_TRUE(runUntilGone(recording, 10.0));
    // Without this file the playback step would turn to the stock noises, and the checks below
    // would say nothing about the recording.
    ASSERT_TRUE(harness_->host().recorder().isFilePresent());

    jumpTo(kThumbPlayback);
    auto* playback = currentAs<Activity14>();
    ASSERT_NE(playback, nullptr);
    EXPECT_TRUE(playbacks().empty()) << "nothing plays during the lead-in";

    ASSERT_TRUE(runUntilStarted(kPlaybackClipSeconds));
    // The clock is read as soon as the step has started, so the lead-in does not count towards the
    // five seconds.
    const double playbackStart = harness_->time();
    ASSERT_EQ(playbacks(), std::vector<std::string>{Activity14::RECORDING});
    const engine::RecordedVoice* voice = liveVoice(Activity14::RECORDING);
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->file, harness_->host().recorder().filePath()) << "the file the host wrote, from storage";
    ASSERT_TRUE(voice->length.has_value());
    // The sound is as long as the recording step's own duration, which ties it to the take made
    // above.
    EXPECT_NEAR(*voice->length, Activity5_2::RECORDING_SECONDS, 0.1);
    EXPECT_FALSE(voice->loop);

    ASSERT_TRUE(runUntilGone(playback, Activity14::PLAYBACK_SECONDS + 1.0));
    EXPECT_NEAR(harness_->time() - playbackStart, Activity14::PLAYBACK_SECONDS, 0.1);
    EXPECT_EQ(LipSyncFactory::last->requests.back(), "flow 18");
    EXPECT_EQ(playHead()->getCurrentIndex(), EpisodeTable::stepForFlow(kFlowPlayback)->marker);
    harness_->runFor(1.0);
    EXPECT_EQ(playHead()->getDisplayMode(), PlayHead::PLAYHEAD_MODE_COMPACT);
}

struct SourceCase {
    const char* name;
    // Decides on its own: without a microphone a recording that exists is still passed over.
    bool mic;
    bool recordingFile;
    // The host has no "isRecordedFilePresent", so the bridge answers true.
    bool hostCannotTell;
    const char* expected;
};

void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

class Activity14SourceTest : public Activity14Test, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(Activity14SourceTest, TheRecordingOnlyWithAMicrophoneAndAFileElseTheStockNoises) {
    const SourceCase& c = GetParam();
    // All conditions of the case are set before the step starts, so they hold whenever it chooses
    // its source.
    harness_->settings().mic = c.mic;
    if (c.hostCannotTell) {
        harness_->settings().missing.insert("HostActivity.isRecordedFilePresent");
    }
    if (c.recordingFile) {
        writeSound(Activity14::RECORDING, 3.0);
    }
    startByFlow(kFlowPlayback);
    ASSERT_TRUE(runUntilStarted(kPlaybackClipSeconds + 1.0));
    EXPECT_EQ(playbacks(), std::vector<std::string>{c.expected});
    CActivity* playback = current();
    ASSERT_TRUE(runUntilGone(playback, Activity14::PLAYBACK_SECONDS + 1.0));
}

// The recording is expected only where both the microphone and the file are there. In the fourth
// row the bridge answers true but no file exists, so that answer alone must not lead to the
// recording.
const SourceCase kSourceCases[] = {
    {"MicrophoneAndRecording", true, true, false, Activity14::RECORDING},
    {"NoMicrophoneThoughARecordingExists", false, true, false, Activity14::STOCK_NOISES},
    {"NoRecording", true, false, false, Activity14::STOCK_NOISES},
    {"HostCannotTellAndThereIsNoFile", true, false, true, Activity14::STOCK_NOISES},
    {"HostCannotTellAndThereIsAFile", true, true, true, Activity14::RECORDING},
};

INSTANTIATE_TEST_SUITE_P(Sources, Activity14SourceTest, ::testing::ValuesIn(kSourceCases),
                         [](const ::testing::TestParamInfo<SourceCase>& info) { return info.param.name; });

TEST_F(Activity14Test, ABackgroundDuringThePlaybackSilencesItAndTheReturnPlaysItAgain) {
    writeSound(Activity14::RECORDING, 4.0);
    startByThumbnail(kThumbPlayback);
    ASSERT_TRUE(runUntilStarted(kPlaybackClipSeconds));
    // Three seconds into a recording of four, so it still has a second to go and the silence after
    // background() cannot be its natural end.
    harness_->runFor(3.0);
    ASSERT_TRUE(isLive(Activity14::RECORDING));

    harness_->background();
    EXPECT_FALSE(isLive(Activity14::RECORDING));
    harness_->runFor(10.0);
    ASSERT_NE(currentAs<Activity14>(), nullptr) << "the five seconds do not run on in the background";
    harness_->foreground();
    auto* playback = currentAs<Activity14>();
    // The first playback stays in the list, so a size of 2 marks the moment of the replay, from
    // which the five seconds are counted anew.
    ASSERT_TRUE(harness_->runUntil([this] { return playbacks().size() == 2; }, 4.0));
    const double replay = harness_->time();
    EXPECT_TRUE(isLive(Activity14::RECORDING));
    ASSERT_TRUE(runUntilGone(playback, Activity14::PLAYBACK_SECONDS + 2.0));
    EXPECT_NEAR(harness_->time() - replay, Activity14::PLAYBACK_SECONDS, 0.6)
        << "five seconds from the new playback (the controller holds the step for its settle frames)";
}

TEST_F(Activity14Test, ABackgroundDuringTheLeadInGoesBackNoFurtherThanTheStartTime) {
    startByFlow(kFlowPlayback);
    ASSERT_TRUE(runUntilPosition(25000, 30.0));
    backgroundAndReturn();
    ASSERT_TRUE(runUntilRestored());
    // The last seek is the one made by the restore. Its second argument is in milliseconds, while
    // the table holds the start time in seconds, hence the factor of 1000.
    const std::vector<SimHostCall> seeks = harness_->host().callsTo("seekVideoTo");
    ASSERT_FALSE(seeks.empty());
    EXPECT_EQ(seeks.back().args.at(1).intOr(-1),
              static_cast<int>(EpisodeTable::stepForFlow(kFlowPlayback)->startTime * 1000.0f));
    EXPECT_TRUE(playbacks().empty());
    // A restored lead-in stands still until the child resumes it, so without this action the wait
    // below would run out.
    controller()->doActionPlayHead(PlayHead::PLAYHEAD_RESUME);
    ASSERT_TRUE(runUntilStarted(kPlaybackClipSeconds));
    EXPECT_EQ(playbacks().size(), 1u);
}

TEST_F(Activity14Test, ALongerRecordingPlaysOnUntilTheStepIsDeleted) {
    // Twelve seconds outlast both waits below, at most 6 s and 3 s, so the silence at the end must
    // come from the deletion and not from the sound running out.
    writeSound(Activity14::RECORDING, 12.0);
    startByThumbnail(kThumbPlayback);
    CActivity* playback = current();
    ASSERT_TRUE(runUntilStarted(kPlaybackClipSeconds));
    ASSERT_TRUE(runUntilGone(playback, Activity14::PLAYBACK_SECONDS + 1.0));
    EXPECT_TRUE(isLive(Activity14::RECORDING)) << "the step finished; its sound has not";
    EXPECT_FALSE(wasDeleted("Activity14"));
    ASSERT_TRUE(harness_->runUntil([this] { return wasDeleted("Activity14"); }, 3.0))
        << "deleted once the next lead-in shows frames";
    EXPECT_FALSE(isLive(Activity14::RECORDING));
}

TEST_F(Activity14Test, TouchesNeverReachAGameOfItsOwn) {
    startByThumbnail(kThumbPlayback);
    CActivity* playback = current();
    // Five taps a second apart come before the playback and one more during it; the single entry
    // in playbacks() shows that none of them started the sound again.
    for (int i = 0; i < 5; ++i) {
        harness_->tap(400.0f, 300.0f);
        harness_->runFor(1.0);
    }
    ASSERT_TRUE(runUntilStarted(kPlaybackClipSeconds));
    harness_->tap(640.0f, 360.0f);
    ASSERT_TRUE(runUntilGone(playback, Activity14::PLAYBACK_SECONDS + 1.0));
    EXPECT_EQ(playbacks().size(), 1u);
}

}  // namespace
