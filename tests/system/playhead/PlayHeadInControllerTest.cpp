// The bar inside the running app, with no action sink: its choices reach the
// real controller, and its touches arrive through the controller's routing.

#include "activity/CActivity.h"
#include "app/AppDelegate.h"
#include "controller/ActivityController.h"
#include "controller/VidletFactory.h"
#include "hosts/sim/FixtureWriter.h"
#include "hosts/sim/RunHarness.h"
#include "playhead/PlayHead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TinyActivity : public CActivity {
public:
    TinyActivity() : CActivity("tiny.mp4", 0.0f) {}
    bool updateActivity(float) override { return false; }
    int getNextActivity() override { return END_OF_EPISODE; }
};

// Answers every number with a tiny activity and remembers the playhead
// numbers it was asked for.
class RecordingFactory : public VidletFactory {
public:
    CActivity* getActivity(int /*flow*/) override { return new TinyActivity(); }
    CActivity* getActivityFromPlayHead(int number) override {
        playheadRequests.push_back(number);
        return new TinyActivity();
    }

    // Owned by the controller; valid while it lives.
    static inline RecordingFactory* last = nullptr;
    std::vector<int> playheadRequests;
};

class PlayHeadInControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink is set by a static call and so is not tied to one fixture; clearing it here
        // keeps a sink set by another test from taking this test's choices.
        PlayHead::setActionSink({});
        // Each factory made replaces `last`, so the tests always read the most recent one.
        ActivityController::setFactoryMaker([] {
            RecordingFactory::last = new RecordingFactory();
            return RecordingFactory::last;
        });
        harness_.setProcessDeathHook([] { ActivityController::destroyInstance(); });
        for (const char* sound : {PlayHead::CLICK_SOUND, PlayHead::UP_SOUND, PlayHead::DOWN_SOUND}) {
            ASSERT_TRUE(FixtureWriter::writeWav(harness_.storageDirectory() + "/" + sound, 0.1));
        }
        ASSERT_TRUE(
            FixtureWriter::writePng(harness_.storageDirectory() + "/" + PlayHead::BAR_FILE, 800, 288));
        for (int i = 0; i < PlayHead::THUMBNAIL_COUNT; ++i) {
            ASSERT_TRUE(FixtureWriter::writePng(
                harness_.storageDirectory() + "/" + PlayHead::thumbnailFile(i), 96, 64));
        }
        ASSERT_TRUE(harness_.launch(app_));
        controller_ = ActivityController::getInstance();
        ASSERT_NE(controller_, nullptr);
        ph_ = controller_->getPlayHead();
        ASSERT_NE(ph_, nullptr);

        // On an activity screen with the whole bar showing, as after a pause.
        controller_->doActionPlayHead(0);
        ASSERT_EQ(controller_->getScreen(), SCREEN_ACTIVITY);
        ph_->setVisible(true);
        ph_->Show();
        harness_.runFor(0.3);
        ASSERT_EQ(ph_->getDisplayMode(), PlayHead::PLAYHEAD_MODE_FULL);
        // Requests and trace records from the launch and from doActionPlayHead(0) would otherwise
        // mix with those of the tap, and the tests compare whole lists.
        RecordingFactory::last->playheadRequests.clear();
        harness_.trace().clearRecords();
    }

    void TearDown() override {
        // Killing comes first, while app_ and the factory maker are still in place; `last` is
        // reset afterwards because it does not own the factory.
        harness_.kill();
        RecordingFactory::last = nullptr;
        ActivityController::setFactoryMaker({});
    }

    // File names in trace order, repeats included; sound records with an op other than "play" are
    // passed over.
    [[nodiscard]] std::vector<std::string> soundsPlayed() {
        std::vector<std::string> files;
        for (const TraceRecord& record : harness_.trace().recordsOf("sound")) {
            const TraceValue* op = record.field("op");
            const TraceValue* file = record.field("file");
            if (op != nullptr && file != nullptr && op->textOr("") == "play") {
                files.push_back(file->textOr(""));
            }
        }
        return files;
    }

    RunHarness harness_;
    AppDelegate app_;
    ActivityController* controller_ = nullptr;
    PlayHead* ph_ = nullptr;
};

TEST_F(PlayHeadInControllerTest, ChoosingThumbnailFourMakesTheControllerCreatePlayheadActivityFive) {
    const engine::Vec2 at = ph_->getListView()->getItem(4)->convertToWorldSpace(engine::Vec2(60.0f, 40.0f));
    harness_.tap(at.x, at.y);
    // Item 4 counts from zero while playhead numbers count from one, hence 5. Comparing the whole
    // vector also shows that one tap makes one request.
    EXPECT_EQ(RecordingFactory::last->playheadRequests, std::vector<int>{5});
    EXPECT_EQ(controller_->view().currentPlayheadNumber, 5);
    EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"CLICK.wav"});
    EXPECT_EQ(ph_->getCurrentIndex(), 4);
    harness_.runFor(0.3);
    EXPECT_EQ(ph_->getDisplayMode(), PlayHead::PLAYHEAD_MODE_COMPACT);
}

TEST_F(PlayHeadInControllerTest, AHomeTapClicksAtOnceAndTheHomeScreenReturnsAtTheNextTimerTick) {
    const engine::Rect area = ph_->getHomeArea();
    harness_.tap(area.origin.x + area.size.width / 2.0f, area.origin.y + area.size.height / 2.0f);
    EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"CLICK.wav"});
    EXPECT_EQ(controller_->getScreen(), SCREEN_ACTIVITY);
    // The screen was still SCREEN_ACTIVITY just after the tap, so the change needs time to run;
    // 1.1 seconds bounds the wait.
    ASSERT_TRUE(harness_.runUntil([this] { return controller_->getScreen() == SCREEN_HOME; }, 1.1));
    EXPECT_EQ(ph_->getDisplayMode(), PlayHead::PLAYHEAD_MODE_MOVING);
    harness_.runFor(0.3);
    EXPECT_EQ(ph_->getDisplayMode(), PlayHead::PLAYHEAD_MODE_HIDDEN);
    EXPECT_EQ(controller_->getCurrentActivity(), nullptr);
}

}  // namespace
