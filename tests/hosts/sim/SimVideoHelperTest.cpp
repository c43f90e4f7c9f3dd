/*
 * Drives the simulated video host through the engine's own widget and checks the position in
 * milliseconds, the event numbers the listener hears and the record the host keeps for the widget.
 * Where a clip is needed, a test writes an MP4 fixture, gives its path to the widget and then
 * steps frames. Playback time moves with those frames, 60 to the second, so the expected positions
 * are exact. The event numbers are 5 for loaded, 0 for playing, 1 for paused, 2 for stopped, 3 for
 * ended and 4 for a finished seek.
 */
#include "SimTestSupport.h"
#include "engine/ui/VideoPlayer.h"
#include "hosts/sim/FixtureWriter.h"
#include "hosts/sim/RunHarness.h"
#include "hosts/sim/SimVideoHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::VideoPlayer;

// A launched app with one video widget in its scene, as the episode's
// players hold them, and the events the widget's listener heard.
class SimVideoHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        SimSettings settings;
        settings.assetPackDirectory = pack_.path();
        harness_ = std::make_unique<RunHarness>(settings);
        // A fatal failure here makes GoogleTest skip the test body, which would otherwise use a
        // null widget_.
        ASSERT_TRUE(harness_->launch(app_));
        widget_ = VideoPlayer::create();
        widget_->addEventListener([this](VideoPlayer*, VideoPlayer::EventType event) {
            events_.push_back(static_cast<int>(event));
        });
        app_.scene->addChild(widget_);
    }
    // The listener writes to events_, which is declared after harness_ and so would be destroyed
    // before it. Resetting the harness here ends the run while all the members still exist.
    void TearDown() override { harness_.reset(); }

    std::string inStorage(const std::string& name) const { return harness_->storageDirectory() + "/" + name; }
    // Looks up the host's record by the widget's index. If there is none, the test is marked as
    // failed and an empty record is returned, so the caller's checks go on without a null
    // dereference.
    const SimVideoHelper::Widget& hostWidget() const {
        const SimVideoHelper::Widget* widget = harness_->host().video().widget(widget_->getIndex());
        EXPECT_NE(widget, nullptr);
        static const SimVideoHelper::Widget none;
        return widget != nullptr ? *widget : none;
    }

    simtest::ScratchDirectory pack_;
    simtest::TestApp app_;
    std::unique_ptr<RunHarness> harness_;
    VideoPlayer* widget_ = nullptr;
    std::vector<int> events_;
};

TEST_F(SimVideoHelperTest, AClipLoadsAtOncePlaysOnTheClockAndEndsAtItsHeaderLength) {
    ASSERT_TRUE(FixtureWriter::writeMp4(inStorage("clip.mp4"), 0.5));
    widget_->setFileName(inStorage("clip.mp4"));
    // Reported before setFileName returns, so a clip loaded without playing
    // can be sought back.
    EXPECT_EQ(events_, std::vector<int>{5});
    EXPECT_EQ(widget_->getCurrentPosition(), 0);

    widget_->play();
    EXPECT_EQ(events_, (std::vector<int>{5, 0}));
    EXPECT_TRUE(widget_->isPlaying());
    // 12 frames at 60 a second are 200 ms. 17 more make 29 frames, about 483 ms, just short of the
    // end, and the 30th reaches 500 ms and brings event 3.
    harness_->stepFrames(12);
    EXPECT_EQ(widget_->getCurrentPosition(), 200);
    harness_->stepFrames(17);
    EXPECT_EQ(events_.back(), 0) << "a 0.5 s clip must still play after 29 frames";
    harness_->stepFrames(1);
    EXPECT_EQ(events_, (std::vector<int>{5, 0, 3}));
    EXPECT_EQ(widget_->getCurrentPosition(), 500);
    harness_->stepFrames(10);
    EXPECT_EQ(widget_->getCurrentPosition(), 500);

    // Playing a finished clip starts it over.
    widget_->play();
    // 3 frames are 50 ms, counted from zero and not from the old end at 500.
    harness_->stepFrames(3);
    EXPECT_EQ(widget_->getCurrentPosition(), 50);
}

TEST_F(SimVideoHelperTest, PauseResumeStopAndSeekMoveThePositionAndReportLikeAHost) {
    ASSERT_TRUE(FixtureWriter::writeMp4(inStorage("clip.mp4"), 10.0, 1, 90000));
    widget_->setFileName(inStorage("clip.mp4"));
    widget_->play();
    harness_->stepFrames(6);
    widget_->pauseVideo();
    const int paused = widget_->getCurrentPosition();
    EXPECT_EQ(paused, 100);
    harness_->stepFrames(10);
    EXPECT_EQ(widget_->getCurrentPosition(), paused);
    widget_->pauseVideo();  // not playing: nothing to report
    widget_->resumeVideo();
    // The second pause adds no second 1, and resuming reports the same 0 as a first start.
    EXPECT_EQ(events_, (std::vector<int>{5, 0, 1, 0}));

    events_.clear();
    // The argument is in seconds and the position in milliseconds, so 4.5 reads back as 4500 at
    // once, while event 4 arrives on the second frame.
    widget_->seekTo(4.5f);
    EXPECT_EQ(widget_->getCurrentPosition(), 4500);
    EXPECT_TRUE(events_.empty());
    harness_->stepFrames(1);
    EXPECT_TRUE(events_.empty()) << "the seek event comes a frame or two later";
    harness_->stepFrames(1);
    EXPECT_EQ(events_, std::vector<int>{4});

    // Beyond the end: the clip ends on the next frame.
    widget_->seekTo(60.0f);
    // 60 s lies past the 10 s clip. The 4 in the list is left from the seek before, so 3 is the
    // one new event.
    harness_->stepFrames(1);
    EXPECT_EQ(events_, (std::vector<int>{4, 3}));

    events_.clear();
    widget_->stop();
    // The repeated stop must add no second event 2.
    widget_->stop();
    EXPECT_EQ(events_, std::vector<int>{2});
    EXPECT_EQ(widget_->getCurrentPosition(), 0);
    widget_->resumeVideo();  // a stopped view must be started again
    EXPECT_EQ(events_, std::vector<int>{2});
}

TEST_F(SimVideoHelperTest, AForcedPositionIsReportedUntilFramesShow) {
    ASSERT_TRUE(FixtureWriter::writeMp4(inStorage("clip.mp4"), 30.0));
    widget_->setFileName(inStorage("clip.mp4"));
    widget_->seekTo(14.6f);
    // The forced value comes back as it is, in place of the 14600 ms of the seek, for as long as
    // the clip is not playing. Once it plays, one frame adds 16.67 ms to the sought position, and
    // 14616.67 rounds to 14617.
    widget_->setCurrentPositionToValue(15);
    harness_->stepFrames(5);
    EXPECT_EQ(widget_->getCurrentPosition(), 15);
    widget_->play();
    harness_->stepFrames(1);
    EXPECT_EQ(widget_->getCurrentPosition(), 14617);
}

TEST_F(SimVideoHelperTest, StorageComesFirstThenTheAssetPackByName) {
    ASSERT_TRUE(FixtureWriter::writeMp4(pack_.file("both.mp4"), 2.0));
    ASSERT_TRUE(FixtureWriter::writeMp4(inStorage("both.mp4"), 3.0));
    ASSERT_TRUE(FixtureWriter::writeMp4(pack_.file("packed.mp4"), 1.25));

    // The two copies differ in length, so 3000 ms against 2000 ms also proves which one was read.
    widget_->setFileName(inStorage("both.mp4"));
    EXPECT_EQ(hostWidget().path, inStorage("both.mp4"));
    EXPECT_DOUBLE_EQ(hostWidget().lengthMs, 3000.0);

    // The path asked for points into storage, where this clip does not exist. The pack's copy is
    // found by the file name alone.
    widget_->setFileName(inStorage("packed.mp4"));
    EXPECT_EQ(hostWidget().path, pack_.file("packed.mp4"));
    EXPECT_DOUBLE_EQ(hostWidget().lengthMs, 1250.0);
    EXPECT_EQ(events_, (std::vector<int>{5, 5}));
}

TEST_F(SimVideoHelperTest, AMissingOrDamagedClipNeverStarts) {
    simtest::LogCapture log;
    std::vector<std::uint8_t> damaged = FixtureWriter::mp4Bytes(5.0);
    damaged.resize(damaged.size() - 90);  // cuts into the movie header
    ASSERT_TRUE(FixtureWriter::writeBytes(inStorage("damaged.mp4"), damaged));

    for (const char* name : {"absent.mp4", "damaged.mp4"}) {
        SCOPED_TRACE(name);
        events_.clear();
        widget_->setFileName(inStorage(name));
        widget_->play();
        harness_->stepFrames(30);
        // Not even event 5 may come, so a listener that waits for the load hears nothing, and
        // play() has no clip to start.
        EXPECT_TRUE(events_.empty());
        EXPECT_EQ(widget_->getCurrentPosition(), 0);
    }
    EXPECT_TRUE(log.contains("absent.mp4' is neither in storage nor in the asset pack"));
    EXPECT_TRUE(log.contains("damaged.mp4' has no readable MP4 header"));
}

TEST_F(SimVideoHelperTest, ADeadViewSwallowsEverythingAfterABackgroundPeriod) {
    ASSERT_TRUE(FixtureWriter::writeMp4(inStorage("clip.mp4"), 5.0));
    // Set after launch, and without effect until the app has been in the background: the 6 frames
    // before that still play 100 ms.
    harness_->settings().videoDead = true;
    widget_->setFileName(inStorage("clip.mp4"));
    widget_->play();
    harness_->stepFrames(6);
    harness_->background();
    harness_->foreground();
    events_.clear();

    widget_->pauseVideo();
    widget_->seekTo(1.0f);
    widget_->setFileName(inStorage("clip.mp4"));
    widget_->play();
    harness_->stepFrames(30);
    EXPECT_TRUE(events_.empty());
    // The position stays at the 100 ms reached before the background, neither moved to 1000 by the
    // seek nor advanced by the 30 frames.
    EXPECT_EQ(widget_->getCurrentPosition(), 100);
    // The calls still reach the host, which keeps them.
    EXPECT_FALSE(harness_->host().callsTo("seekVideoTo").empty());
}

TEST_F(SimVideoHelperTest, LeavingFullScreenIsReportedToTheWidgetOnly) {
    widget_->setFullScreenEnabled(true, 852.0f);
    ASSERT_TRUE(hostWidget().fullScreen);
    harness_->leaveFullScreen(widget_->getIndex());
    EXPECT_FALSE(widget_->isFullScreenEnabled());
    EXPECT_FALSE(hostWidget().fullScreen);
    EXPECT_TRUE(events_.empty());
    // The trace does record the exit, as event 1000, although the listener hears nothing of it.
    std::vector<TraceRecord> video = harness_->trace().recordsOf("video");
    ASSERT_EQ(video.size(), 1u);
    EXPECT_EQ(video[0].field("event")->intOr(0), 1000);
}

TEST_F(SimVideoHelperTest, EventsForIndicesNoWidgetHoldsAreDroppedWithALogLine) {
    simtest::LogCapture log;
    // 42 takes the event path and 43 a direct call on the helper. Both must cope with an unknown
    // index, whose position is -1 and so differs from the 0 of a clip at its start.
    harness_->videoEvent(42, 0);
    harness_->host().video().start(43);
    EXPECT_EQ(harness_->host().video().currentPosition(43), -1);
    EXPECT_TRUE(log.contains("no widget has index 42"));
    EXPECT_TRUE(log.contains("no widget has index 43"));
    EXPECT_TRUE(events_.empty());
}

}  // namespace
