// The monkey-noise recording on the simulated host: the clip, the voice line,
// three seconds, five seconds of recording under the green indicator, the
// finish; and what a background period or a deletion does to a recording.

#include "hosts/sim/WavFile.h"
#include "tests/system/activities/voice/LipSyncRecordingSupport.h"
#include "voice/VoiceAnimation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using lipsynctest::kFlowRecording;
using lipsynctest::kRecordingClipSeconds;
using lipsynctest::LipSyncFactory;

// The fixture watches the recording from two sides: the simulated recorder counts the requests and
// knows whether it is running, and the WAV file shows what was really written.
class Activity5_2Test : public lipsynctest::VoiceActivityScenario {
protected:
    [[nodiscard]] SimRecorder& recorder() { return harness_->host().recorder(); }
    // Gives no value when the file cannot be read, for example because no recording was made; the
    // error text is dropped. The path comes from Activity14's constant, so both steps must agree
    // on that file.
    [[nodiscard]] std::optional<double> recordingSeconds() const {
        std::string error;
        return WavFile::readFileSeconds(path(Activity14::RECORDING), error);
    }
    // From the running lead-in to the moment the host starts recording.
    void runToRecording() {
        ASSERT_TRUE(runUntilStarted(kRecordingClipSeconds + 1.0));
        // The voice line takes three seconds after the clip, so 4 seconds are enough to see the
        // recording start but too few to hide a long delay.
        ASSERT_TRUE(harness_->runUntil([this] { return recorder().isRecording(); }, 4.0));
    }
};

TEST_F(Activity5_2Test, TheClipTheVoiceLineThenFiveSecondsOfRecordingFinishTheStep) {
    startByFlow(kFlowRecording);
    auto* step = currentAs<Activity5_2>();
    ASSERT_NE(step, nullptr);
    harness_->runFor(1.0);
    EXPECT_EQ(playHead()->getDisplayMode(), PlayHead::PLAYHEAD_MODE_HIDDEN);
    EXPECT_FALSE(step->getListener()->isVisible());

    ASSERT_TRUE(runUntilStarted(kRecordingClipSeconds + 1.0));
    const double clipEnd = harness_->time();
    ASSERT_EQ(starts(Activity5_2::VOICE_LINE).size(), 1u);
    EXPECT_NEAR(starts(Activity5_2::VOICE_LINE)[0], clipEnd, 0.1);
    // At the end of the clip no request may have been made yet, or the voice line itself would end
    // up in the recording.
    EXPECT_EQ(recorder().startRequests(), 0);

    ASSERT_TRUE(harness_->runUntil([this] { return recorder().isRecording(); }, 4.0));
    EXPECT_NEAR(harness_->time() - clipEnd, Activity5_2::VOICE_LINE_SECONDS, 0.1);
    EXPECT_EQ(step->getRecordTurns(), 1);
    EXPECT_TRUE(step->getListener()->isVisible()) << "the indicator shows while the host records";
    EXPECT_EQ(harness_->host().voice().listenRequests(), 0) << "the indicator does not listen of its own";
    const double recordingStart = harness_->time();

    // From here on the pointer serves as an identity to wait on. The step may be deleted when this
    // returns, so it is not dereferenced again.
    ASSERT_TRUE(runUntilGone(step, Activity5_2::RECORDING_SECONDS + 1.0));
    EXPECT_NEAR(harness_->time() - recordingStart, Activity5_2::RECORDING_SECONDS, 0.1);
    EXPECT_FALSE(recorder().isRecording());
    EXPECT_EQ(recorder().stopRequests(), 1);
    // The recorder's counters alone would not show that anything was saved, so the file is read
    // back and its length compared with the recording time.
    ASSERT_TRUE(recordingSeconds().has_value()) << "the stop writes the recording";
    EXPECT_NEAR(*recordingSeconds(), Activity5_2::RECORDING_SECONDS, 0.1);

    EXPECT_EQ(LipSyncFactory::last->requests.back(), "flow 7");
    EXPECT_EQ(playHead()->getCurrentIndex(), EpisodeTable::stepForFlow(kFlowRecording)->marker);
    harness_->runFor(1.0);
    EXPECT_EQ(playHead()->getDisplayMode(), PlayHead::PLAYHEAD_MODE_COMPACT);
}

TEST_F(Activity5_2Test, ABackgroundDuringTheRecordingStopsItAndTheReturnRecordsAnew) {
    startByFlow(kFlowRecording);
    runToRecording();
    harness_->runFor(2.0);
    // The counter is taken before the background, so that the check after it sees exactly one
    // further stop, whatever came earlier.
    const int stopsBefore = recorder().stopRequests();

    harness_->background();
    EXPECT_FALSE(recorder().isRecording()) << "the recording stops at once";
    EXPECT_EQ(recorder().stopRequests(), stopsBefore + 1);
    // Two of the five seconds are recorded by now. A timer that ran on would finish the step after
    // three more, so ten seconds in the background would expose it.
    harness_->runFor(10.0);
    EXPECT_NE(currentAs<Activity5_2>(), nullptr) << "no timer of the step ran in the background";
    harness_->foreground();
    harness_->runFor(ActivityController::RESUME_DELAY + 0.2);
    ASSERT_NE(currentAs<Activity5_2>(), nullptr);
    EXPECT_FALSE(current()->isActivityStarted());
    ASSERT_TRUE(runUntilPlaying());
    EXPECT_LT(position(), 1500) << "the clip plays again from its start";

    runToRecording();
    // The host's counter covers both recordings and stands at 2, while the step's own turns were
    // reset by the interruption and stand at 1 again.
    EXPECT_EQ(recorder().startRequests(), 2);
    EXPECT_EQ(currentAs<Activity5_2>()->getRecordTurns(), 1)
        << "the count starts over after the interruption";
    EXPECT_EQ(starts(Activity5_2::VOICE_LINE).size(), 2u);
    CActivity* step = current();
    ASSERT_TRUE(runUntilGone(step, Activity5_2::RECORDING_SECONDS + 1.0));
    ASSERT_TRUE(recordingSeconds().has_value());
    // The length tells a new recording from a continued one: it must be the full five seconds,
    // neither the remaining three nor seven with the old part added.
    EXPECT_NEAR(*recordingSeconds(), Activity5_2::RECORDING_SECONDS, 0.1) << "a whole new recording";
}

TEST_F(Activity5_2Test, ABackgroundDuringTheClipReturnsToTheClipWithoutRecording) {
    startByFlow(kFlowRecording);
    // Eight seconds into the clip is far enough that the position below 1000 after the return can
    // only come from a seek back.
    ASSERT_TRUE(runUntilPosition(8000, 10.0));
    backgroundAndReturn();
    ASSERT_TRUE(runUntilRestored());
    ASSERT_NE(currentAs<Activity5_2>(), nullptr);
    EXPECT_LT(position(), 1000) << "a step with start time 0 goes back to the clip's start";
    EXPECT_EQ(recorder().startRequests(), 0);
    EXPECT_EQ(recorder().stopRequests(), 0) << "nothing was recording";
    // The child resumes from the playhead; the rest goes as before.
    current()->resumeVideo();
    runToRecording();
    EXPECT_EQ(recorder().startRequests(), 1);
}

TEST_F(Activity5_2Test, ABackgroundBeforeTheRecordingStartsAsksNoStop) {
    startByFlow(kFlowRecording);
    // Between the voice line and the recording.
    ASSERT_TRUE(runUntilStarted(kRecordingClipSeconds + 1.0));
    // One of the voice line's three seconds has passed, so the step is started but its recording
    // is still two seconds away. A stop asked for now would have nothing to stop.
    harness_->runFor(1.0);
    ASSERT_EQ(recorder().startRequests(), 0);
    harness_->background();
    EXPECT_EQ(recorder().stopRequests(), 0);
    harness_->runFor(1.0);
    harness_->foreground();
    harness_->runFor(ActivityController::RESUME_DELAY + 0.2);
    EXPECT_EQ(recorder().stopRequests(), 0);
    // The recording made after the return is stopped as usual.
    ASSERT_TRUE(runUntilPlaying());
    runToRecording();
    CActivity* step = current();
    ASSERT_TRUE(runUntilGone(step, Activity5_2::RECORDING_SECONDS + 1.0));
    // The total is 1 for the whole test, which covers both the background that asked for nothing
    // and the regular stop at the end.
    EXPECT_EQ(recorder().stopRequests(), 1);
}

TEST_F(Activity5_2Test, AStepLeftDuringTheRecordingDoesNotLeaveTheHostRecording) {
    startByFlow(kFlowRecording);
    runToRecording();
    CActivity* step = current();
    controller()->doActionPlayHead(PlayHead::PLAYHEAD_HOME);
    ASSERT_TRUE(harness_->runUntil([this] { return wasDeleted("Activity5_2"); }, 5.0));
    // The old step is already deleted here; its address is only compared, not followed.
    EXPECT_NE(current(), step);
    EXPECT_FALSE(recorder().isRecording());
    // Runs one second past the full length of a recording, so that a timer left over from the
    // deleted step would have had time to act.
    harness_->runFor(Activity5_2::RECORDING_SECONDS + 1.0);
    EXPECT_TRUE(liveSounds().empty());
}

class Activity5_2WithoutRecorderTest : public Activity5_2Test {
protected:
    // Overrides the device that the simulated host stands for; with neither microphone nor
    // recording, the step has to live with a request that leads to nothing.
    SimSettings settings() const override {
        SimSettings device;
        device.mic = false;
        device.recording = false;
        return device;
    }
};

TEST_F(Activity5_2WithoutRecorderTest, ADeviceThatCannotRecordStillFinishesOnTime) {
    startByFlow(kFlowRecording);
    CActivity* step = current();
    ASSERT_TRUE(runUntilStarted(kRecordingClipSeconds + 1.0));
    const double clipEnd = harness_->time();
    ASSERT_TRUE(runUntilGone(step, 10.0));
    // The step keeps its own time and does not wait for the recorder: three seconds of voice line
    // plus five of recording make eight, as on a device that records.
    EXPECT_NEAR(harness_->time() - clipEnd, Activity5_2::VOICE_LINE_SECONDS + Activity5_2::RECORDING_SECONDS,
                0.1);
    // The step asks the host once regardless of what the device can do. The refusal shows only in
    // the missing file.
    EXPECT_EQ(callCount("startAudioRecording"), 1u);
    EXPECT_FALSE(recordingSeconds().has_value());
}

}  // namespace
