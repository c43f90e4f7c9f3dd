/*
 * Tests the CActivity base through a minimal subclass, on a fake host that logs platform calls and
 * an audio backend that records voices. A test builds an activity with make(), drives it through
 * its load, pause and external-event calls, then reads the host log, the player's state and the
 * voices. Objects are reference counted: the fixture holds one reference to the activity, and
 * other objects may linger until the autorelease pool is cleared, so tests clear it before
 * counting widget removals. The director, caches, search paths, audio engine and current host are
 * shared by the process, and TearDown resets them in an order that keeps them usable while the
 * activity dies.
 */
#include "activity/AudioPlayer.h"
#include "activity/CActivity.h"
#include "activity/VidletVideoPlayer.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Sprite.h"
#include "engine/platform/FakeHostRuntime.h"
#include "engine/res/FileUtils.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/TextureCache.h"
#include "engine/ui/VideoPlayer.h"
#include "hosts/sim/FixtureWriter.h"
#include "playhead/PlayHead.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::FakeHostRuntime;
using engine::HostCall;
using engine::HostRuntime;
using engine::HostValue;

// Java class names in JNI form. The fake finds its answers by class, method and signature, so
// these must match the production calls exactly.
constexpr const char* VIDEO = "org/episode/host/HostVideoHelper";
constexpr const char* HELPER = "org/episode/host/HostHelper";
// The widget index the fake hands out from createVideoWidget. It comes back as the first argument
// of seekVideoTo and addresses the widget in the native callback.
constexpr int INDEX = 3;

HostValue I(int value) { return HostValue::integer(value); }
HostValue T(const char* text) { return HostValue::text(text); }

// The smallest activity: the base's behaviour with a finish switch.
class ProbeActivity : public CActivity {
public:
    ProbeActivity(const std::string& clip, float startTime) : CActivity(clip, startTime) {}
    // Passes on the base's flag unchanged, so a test can see whether endActivity cleared it.
    bool updateActivity(float) override { return m_bActivityFinished; }
    int getNextActivity() override { return 9; }
    void finish() { m_bActivityFinished = true; }
};

// Holds one activity at a time. make() overwrites the pointer without releasing, so a test that
// builds several must release each one and set the pointer to null in between.
class CActivityTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The screen has to be set up before make(), because a new activity takes its size and the
        // background's centre from the director.
        engine::Director::resetInstance();
        engine::Director* director = engine::Director::getInstance();
        director->setFrameSize(engine::Size(1280.0f, 720.0f));
        // Frame and design size are equal, so nothing is scaled or cropped and the visible area is
        // the full 1280 x 720 points, with its centre at 640, 360.
        director->setDesignResolutionSize(1280.0f, 720.0f, engine::ResolutionPolicy::NO_BORDER);
        // Picture pixels per design point, about 0.665: a picture 479 pixels high covers 720
        // points.
        director->setContentScaleFactor(479.0f / 720.0f);
        fake_.setAnswer(VIDEO, "createVideoWidget", "()I", I(INDEX));
        // Becomes the front of the clip path: "/storage" and the clip name give
        // "/storage/QMTZ_LeadIn07.mp4".
        fake_.setAnswer(HELPER, "getExternalStorageDirectory", "()Ljava/lang/String;", T("/storage"));
        HostRuntime::setCurrent(&fake_);
        backend_ = std::make_shared<engine::RecordingAudioBackend>();
        engine::AudioEngine::setBackend(backend_);
        engine::AudioEngine::setPathResolver([](const std::string& name) { return name; });

        assets_ = assetsDirectory_.path();
        ASSERT_FALSE(assets_.empty()) << "no temporary directory for the test's pictures";
        previousPaths_ = engine::FileUtils::getInstance()->getSearchPaths();
        // The temporary directory is the only search path, so the background picture is found only
        // in tests that wrote it.
        engine::FileUtils::getInstance()->setSearchPaths({assets_.string()});
    }

    void TearDown() override {
        // The activity goes first, because its teardown still calls the host and the audio engine,
        // and both are taken away below.
        if (activity_ != nullptr) {
            activity_->release();
        }
        PlayHead::destroyInstance();
        // Clearing the pool drops the last pending references; only then do the caches see frames
        // and textures as unused. Frames go before textures, since a frame keeps its texture in
        // use.
        engine::AutoreleasePool::current().clear();
        engine::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
        engine::TextureCache::getInstance()->removeUnusedTextures();
        engine::FileUtils::getInstance()->setSearchPaths(previousPaths_);
        engine::AudioEngine::setBackend(nullptr);
        engine::AudioEngine::setPathResolver({});
        // The fake is a member of this fixture, so the global pointer to it must be gone before
        // the fixture is destroyed.
        HostRuntime::setCurrent(nullptr);
        engine::Director::resetInstance();
    }

    // The caller gets a borrowed pointer; the reference from new stays with the fixture. The
    // default start time of 15 seconds is 15000 in the player's milliseconds.
    ProbeActivity* make(float startTime = 15.0f, const char* clip = "QMTZ_LeadIn07.mp4") {
        activity_ = new ProbeActivity(clip, startTime);
        return activity_;
    }
    // An activity whose lead-in was loaded and then reported `state`.
    ProbeActivity* withPlayerIn(int state) {
        // Loads without playing and sets the state on the player directly, with no host event. The
        // log is cleared last, so a test counts only the calls it causes itself.
        make()->loadVideo(false);
        activity_->getVideoHandle()->setPlayerState(static_cast<VideoEventType>(state));
        fake_.clearCalls();
        return activity_;
    }
    // Method names in the order they were called, for checks on sequence, where callsTo() picks
    // out a single method.
    std::vector<std::string> methods() const {
        std::vector<std::string> names;
        for (const HostCall& call : fake_.calls()) {
            names.push_back(call.method);
        }
        return names;
    }
    // Call this before make(): the activity looks for the picture while it is constructed.
    void writeBackground() const {
        ASSERT_TRUE(FixtureWriter::writePng((assets_ / CActivity::COMMON_BACKGROUND).string(), 64, 32));
    }

    FakeHostRuntime fake_;
    std::shared_ptr<engine::RecordingAudioBackend> backend_;
    testsupport::TempDirectory assetsDirectory_{"activity-base"};
    std::filesystem::path assets_;
    std::vector<std::string> previousPaths_;
    // Null when there is nothing to release. A test that releases the activity itself must reset
    // this, or TearDown would release it a second time.
    ProbeActivity* activity_ = nullptr;
};

// --- construction -----------------------------------------------------------

TEST_F(CActivityTest, ANewActivityHasItsClipAndNothingStarted) {
    writeBackground();
    make(6.4f, "QMTZ_LeadIn23.mp4");
    EXPECT_EQ(activity_->getVideoFileName(), "QMTZ_LeadIn23.mp4");
    EXPECT_FLOAT_EQ(activity_->getStartTime(), 6.4f);
    EXPECT_FALSE(activity_->isActivityStarted());
    EXPECT_FALSE(activity_->isActivityFinished());
    EXPECT_FALSE(activity_->isActivityPaused());
    EXPECT_FALSE(activity_->isLoadDirect());
    EXPECT_FALSE(activity_->hasActivityStarted());
    EXPECT_EQ(activity_->getVideoHandle(), nullptr);
    EXPECT_EQ(activity_->getLayer(), activity_);
    EXPECT_TRUE(fake_.callsTo("createVideoWidget").empty()) << "the lead-in waits for loadVideo";

    engine::Sprite* background = activity_->getCommonBackground();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getParent(), activity_);
    EXPECT_EQ(background->getLocalZOrder(), 0);
    EXPECT_TRUE(background->isVisible());
    // Centred in the visible 1280 x 720 points.
    EXPECT_FLOAT_EQ(background->getPositionX(), 640.0f);
    EXPECT_FLOAT_EQ(background->getPositionY(), 360.0f);
    EXPECT_EQ(activity_->getContentSize().width, 1280.0f);
}

TEST_F(CActivityTest, AMissingCommonBackgroundLeavesTheActivityWorking) {
    // No picture was written, so the lookup fails: the activity then has no child at all, yet
    // still creates its player.
    make();
    EXPECT_EQ(activity_->getCommonBackground(), nullptr);
    EXPECT_EQ(activity_->getChildrenCount(), 0u);
    activity_->loadVideo(true);
    EXPECT_NE(activity_->getVideoHandle(), nullptr);
}

// --- the two entry points ---------------------------------------------------

TEST_F(CActivityTest, TheNormalFlowPlaysTheLeadInFromTheBeginning) {
    make()->loadVideo(true);
    VidletVideoPlayer* player = activity_->getVideoHandle();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getParent(), nullptr) << "the host draws the clip; the player stays out of the scene";
    // startVideo has been sent, but the state follows what the host reports, and the fake reports
    // nothing by itself.
    EXPECT_EQ(player->getPlayerState(), VIDEO_NOT_STARTED);
    const std::vector<HostCall> urls = fake_.callsTo("setVideoUrl");
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0].args[2], T("/storage/QMTZ_LeadIn07.mp4"));
    EXPECT_EQ(fake_.callsTo("startVideo").size(), 1u);
    // The start time of 15 seconds is not used on this path; the clip runs from its beginning.
    EXPECT_TRUE(fake_.callsTo("seekVideoTo").empty());
    EXPECT_FALSE(activity_->isLoadDirect());
}

TEST_F(CActivityTest, LoadingWithoutPlayLeavesTheClipWaiting) {
    make()->loadVideo(false);
    EXPECT_NE(activity_->getVideoHandle(), nullptr);
    // The clip is already handed to the host; only the start is held back.
    EXPECT_EQ(fake_.callsTo("setVideoUrl").size(), 1u);
    EXPECT_TRUE(fake_.callsTo("startVideo").empty());
}

TEST_F(CActivityTest, ThePlayheadEntrySeeksToTheStartTimeBeforePlaying) {
    make(123.0f)->loadActivityDirect();
    EXPECT_TRUE(activity_->isLoadDirect());
    // Keeps just the three calls whose order matters, so other widget calls in between do not
    // break the test.
    std::vector<std::string> sequence;
    for (const std::string& method : methods()) {
        if (method == "setVideoUrl" || method == "seekVideoTo" || method == "startVideo") {
            sequence.push_back(method);
        }
    }
    EXPECT_EQ(sequence, (std::vector<std::string>{"setVideoUrl", "seekVideoTo", "startVideo"}));
    // The start time in seconds goes to the host in milliseconds: 123.0 becomes 123000.
    EXPECT_EQ(fake_.callsTo("seekVideoTo")[0].args, (HostRuntime::Args{I(INDEX), I(123000)}));
    EXPECT_EQ(activity_->getVideoHandle()->getPlayerState(), VIDEO_NOT_STARTED);
}

TEST_F(CActivityTest, ASecondLoadReplacesTheFirstWidget) {
    make()->loadVideo(true);
    // Settles whatever the first load left in the pool before the log is cleared, so the counts
    // below belong to the second load alone.
    engine::AutoreleasePool::current().clear();
    fake_.clearCalls();
    activity_->loadVideo(true);
    // The replaced player may live until the pool lets go of it, so its widget's removal can be
    // counted only after this.
    engine::AutoreleasePool::current().clear();
    EXPECT_EQ(fake_.callsTo("removeVideoWidget").size(), 1u);
    EXPECT_EQ(fake_.callsTo("createVideoWidget").size(), 1u);
}

// --- pause and resume from the playhead -------------------------------------

TEST_F(CActivityTest, PauseActsOnlyOnAPlayingClipAndResumeOnlyOnAPausedOne) {
    struct Case {
        int state;
        bool pauses;
        bool resumes;
    };
    // Resuming is not limited to VIDEO_PAUSED: a finished seek and host event 5 also accept it,
    // while a clip that is stopped, completed or not started ignores both calls.
    const std::vector<Case> cases = {
        {VIDEO_PLAYING, true, false},        {VIDEO_PAUSED, false, true},
        {VIDEO_STOPPED, false, false},       {VIDEO_COMPLETED, false, false},
        {VIDEO_SEEK_COMPLETED, false, true}, {VIDEO_HOST_EVENT_5, false, true},
        {VIDEO_HOST_EVENT_6, false, false},  {VIDEO_NOT_STARTED, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        withPlayerIn(c.state)->pauseVideo();
        EXPECT_EQ(fake_.callsTo("pauseVideo").size(), c.pauses ? 1u : 0u);
        // Runs in the same state as the pause above, since sending pauseVideo does not change the
        // player's state. In the VIDEO_PLAYING row the pause is sent, the state stays playing, and
        // so no resume follows.
        activity_->resumeVideo();
        EXPECT_EQ(fake_.callsTo("resumeVideo").size(), c.resumes ? 1u : 0u);
        activity_->release();
        activity_ = nullptr;
        engine::AutoreleasePool::current().clear();
    }
}

TEST_F(CActivityTest, PauseAndResumeWithoutAPlayerDoNothing) {
    make()->pauseVideo();
    activity_->resumeVideo();
    activity_->playVideo();
    // The whole log is empty, so constructing the activity made no host call either.
    EXPECT_TRUE(fake_.calls().empty());
}

// --- background and foreground -----------------------------------------------

TEST_F(CActivityTest, TheRestorePositionIsCappedAtTheStartTime) {
    struct Case {
        float startTime;
        int position;
        int expected;
    };
    // The result is the smaller of the position and the start time in milliseconds: 20000 against
    // 15.0 gives 15000, while 9000 stays. There is no lower limit, so -20 passes through. In the
    // last row 52.1f is stored as roughly 52.0999985; cutting its exact product with 1000 to an
    // integer would give 52099.
    const std::vector<Case> cases = {
        {15.0f, 20000, 15000},
        {15.0f, 9000, 9000},
        {15.0f, 15000, 15000},
        {6.4f, 7000, 6400},
        {123.0f, 130000, 123000},
        {0.0f, 500, 0},
        {15.0f, -20, -20},
        // The latest start time of the episode must not lose a millisecond
        // to float rounding.
        {52.1f, 60000, 52100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        make(c.startTime);
        int position = c.position;
        // Through the interface, as the controller calls it.
        static_cast<IExternalEventHandler*>(activity_)->whereToSeek(&position);
        EXPECT_EQ(position, c.expected);
        activity_->release();
        activity_ = nullptr;
    }
    // A null position must be accepted; the call only has to return.
    make()->whereToSeek(nullptr);
}

TEST_F(CActivityTest, EndingClearsTheFinishedFlagSoAnInterruptedFinishDoesNotEndTheStep) {
    // Sets up an activity that has just finished when the interruption comes.
    make()->finish();
    ASSERT_TRUE(activity_->updateActivity(0.0f));
    IExternalEventHandler* handler = activity_;
    handler->endActivity();
    EXPECT_FALSE(activity_->isActivityFinished());
    EXPECT_TRUE(activity_->isActivityPaused());
    // updateActivity reports the cleared flag, so the finish from before the interruption is not
    // acted on afterwards.
    EXPECT_FALSE(activity_->updateActivity(0.0f));
    handler->beginActivity();
    EXPECT_TRUE(activity_->isActivityPaused()) << "the base begins nothing";
    // This call lifts the pause; beginActivity above left it in place.
    handler->resumeActivity();
    EXPECT_FALSE(activity_->isActivityPaused());
    EXPECT_FALSE(handler->hasActivityStarted());
    EXPECT_EQ(handler->getVideoFileName(), "QMTZ_LeadIn07.mp4");
}

// --- teardown ------------------------------------------------------------------

TEST_F(CActivityTest, DeletingDuringTheLeadInStopsTheClipAndEverySound) {
    make()->loadVideo(true);
    // The event arrives through the entry point the host uses, addressed by widget index, and not
    // by setting the state on the player.
    engine::VideoPlayer::nativeExecuteVideoCallback(INDEX, 0);
    const int effect = AudioPlayer::playSound("KRV_CHNL_181.wav", true);
    AudioPlayer::playSoundInLoop("18 - music loop.wav");
    // A sound someone else started on the shared engine goes too.
    engine::AudioEngine::getInstance()->playEffect("other.wav");
    // One effect, one music loop and one effect started past AudioPlayer: the teardown has to end
    // all three.
    ASSERT_EQ(backend_->voices().size(), 3u);
    fake_.clearCalls();

    // The activity was never added to a scene, so this drops the fixture's reference and runs the
    // teardown while host and backend can still record it.
    activity_->release();
    activity_ = nullptr;
    engine::AutoreleasePool::current().clear();
    const std::vector<std::string> calls = methods();
    // Compares the full log: the widget is hidden, then stopped, then removed, and an extra host
    // call during teardown would fail the test as well.
    EXPECT_EQ(calls, (std::vector<std::string>{"setVideoVisible", "stopVideo", "removeVideoWidget"}));
    EXPECT_TRUE(backend_->voices().empty());
    EXPECT_EQ(backend_->voice(effect), nullptr);
}

TEST_F(CActivityTest, StoppingTheVideosForgetsThePlayerAndCanBeRepeated) {
    make()->loadVideo(true);
    activity_->stopVideos();
    // The handle is forgotten at once, before the pool is cleared, so later calls cannot reach the
    // old player.
    EXPECT_EQ(activity_->getVideoHandle(), nullptr);
    activity_->stopVideos();
    activity_->pauseVideo();
    engine::AutoreleasePool::current().clear();
    // Two stops still make one removal: the second found no player left.
    EXPECT_EQ(fake_.callsTo("removeVideoWidget").size(), 1u);
}

}  // namespace
