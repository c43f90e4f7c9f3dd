/*
 * Checks how a VidletVideoPlayer turns its own calls into host calls, and host events back into
 * its state, with a fake host runtime that records calls and gives canned answers. The fixture
 * sets the screen metrics and installs the fake before a player is made, because construction
 * already talks to the host. Tests then drive the player directly, or send events through the
 * engine's static callback under widget index 7, and compare the recorded calls. Teardown runs the
 * other way: player, pool, runtime, Director.
 */
#include "activity/VidletVideoPlayer.h"
#include "engine/app/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FakeHostRuntime.h"
#include "engine/ui/VideoPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::FakeHostRuntime;
using engine::HostCall;
using engine::HostRuntime;
using engine::HostValue;

constexpr const char* VIDEO = "org/episode/host/HostVideoHelper";
constexpr const char* HELPER = "org/episode/host/HostHelper";
constexpr int INDEX = 7;

HostValue I(int value) { return HostValue::integer(value); }
HostValue B(bool value) { return HostValue::boolean(value); }
HostValue T(const char* text) { return HostValue::text(text); }

// A 1280 x 720 screen with the app's metrics: one point per pixel, content
// scale 479 / 720.
class VidletVideoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::resetInstance();
        engine::Director* director = engine::Director::getInstance();
        director->setFrameSize(engine::Size(1280.0f, 720.0f));
        director->setDesignResolutionSize(1280.0f, 720.0f, engine::ResolutionPolicy::NO_BORDER);
        director->setContentScaleFactor(479.0f / 720.0f);
        // Answers are keyed by class, method name and signature, so all three must match what the
        // player asks for. The 7 returned here is the index that later calls for this widget carry
        // as their first argument.
        fake_.setAnswer(VIDEO, "createVideoWidget", "()I", I(INDEX));
        fake_.setAnswer(VIDEO, "getCurrentPosition", "(I)I", I(4321));
        fake_.setAnswer(HELPER, "getExternalStorageDirectory", "()Ljava/lang/String;", T("/sdcard/D"));
        HostRuntime::setCurrent(&fake_);
    }

    void TearDown() override {
        // Gives up the reference that new handed to the test. A test that releases the player
        // itself must null player_ or store a new one, or this would release it twice.
        if (player_ != nullptr) {
            player_->release();
        }
        // Emptied while the fake and the Director are still in place, because objects that die
        // here may still call the host.
        engine::AutoreleasePool::current().clear();
        // The runtime holds a pointer to a member of this fixture, so it has to let go before the
        // fixture is destroyed.
        HostRuntime::setCurrent(nullptr);
        engine::Director::resetInstance();
    }

    VidletVideoPlayer* makePlayer() {
        // Overwrites player_ without releasing it, so a test that makes a second player must
        // release the first one beforehand.
        player_ = new VidletVideoPlayer(852.0f);
        return player_;
    }
    VidletVideoPlayer* loadedPlayer(const char* clip = "QMTZ_LeadIn07.mp4") {
        makePlayer()->loadVideo(clip);
        // Drops the calls made by construction and loading, so a test sees just what it triggers
        // itself.
        fake_.clearCalls();
        return player_;
    }

    // Being static, it can be called from the captureless lambdas further down, which have no
    // fixture pointer. The player is found by its widget index alone.
    static void event(int value) { engine::VideoPlayer::nativeExecuteVideoCallback(INDEX, value); }

    // The method names the fake saw since the last clear, in order.
    std::vector<std::string> methods() const {
        std::vector<std::string> names;
        for (const HostCall& call : fake_.calls()) {
            names.push_back(call.method);
        }
        return names;
    }

    FakeHostRuntime fake_;
    VidletVideoPlayer* player_ = nullptr;
};

TEST_F(VidletVideoPlayerTest, ConstructionSizesTheHostViewForTheDesignWidth) {
    makePlayer();
    // An assertion rather than an expectation: with a different number of calls the test stops
    // here, before the indexing below could run past the end.
    ASSERT_EQ(methods(), (std::vector<std::string>{"setScreenSize", "createVideoWidget", "setVideoRect",
                                                   "setFullScreenEnabled"}));
    // 852 design points are 1280 pixels on a 720-pixel-high screen.
    EXPECT_EQ(fake_.calls()[0].args, (HostRuntime::Args{I(1280), I(720)}));
    // The width is 852 / (479 / 720) = 1280.67, cut to 1280.
    EXPECT_EQ(fake_.calls()[2].args, (HostRuntime::Args{I(INDEX), I(0), I(0), I(1280), I(720)}));
    EXPECT_EQ(fake_.calls()[3].args, (HostRuntime::Args{I(INDEX), B(true), I(1280), I(720)}));
    EXPECT_EQ(player_->getPlayerState(), VIDEO_NOT_STARTED);
    EXPECT_FALSE(player_->isSeekCompleted());
    ASSERT_NE(player_->getVideoWidget(), nullptr);
    EXPECT_EQ(player_->getVideoWidget()->getParent(), player_);
}

TEST_F(VidletVideoPlayerTest, LoadLooksTheClipUpInExternalStorage) {
    makePlayer();
    fake_.clearCalls();
    player_->loadVideo("QMTZ_LeadIn07.mp4");
    ASSERT_EQ(methods(), (std::vector<std::string>{"getExternalStorageDirectory", "setVideoUrl",
                                                   "setCurrentPositionToValue", "getCurrentPosition"}));
    EXPECT_EQ(fake_.calls()[1].args, (HostRuntime::Args{I(INDEX), I(0), T("/sdcard/D/QMTZ_LeadIn07.mp4")}));
    EXPECT_EQ(fake_.calls()[2].args, (HostRuntime::Args{I(INDEX), I(0)}));
}

TEST_F(VidletVideoPlayerTest, LoadWithoutAStorageDirectoryStartsThePathAtTheRoot) {
    // With no answer the directory counts as empty text, but the slash before the clip name is
    // still added.
    fake_.removeMethod(HELPER, "getExternalStorageDirectory", "()Ljava/lang/String;");
    makePlayer()->loadVideo("QMTZ_LeadIn07.mp4");
    const std::vector<HostCall> urls = fake_.callsTo("setVideoUrl");
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0].args[2], T("/QMTZ_LeadIn07.mp4"));
}

TEST_F(VidletVideoPlayerTest, PlaybackCallsNeedALoadedClip) {
    makePlayer();
    fake_.clearCalls();
    player_->play();
    player_->pause();
    player_->resume();
    player_->stop();
    EXPECT_TRUE(fake_.calls().empty());
    // -1 means no clip was loaded. It differs from the 0 that is read after releaseVideo().
    EXPECT_EQ(player_->getCurrentPositin(), -1);

    player_->loadVideo("clip.mp4");
    fake_.clearCalls();
    // The name given to play() does not replace the loaded clip: no setVideoUrl shows up in the
    // list below.
    player_->play("ignored.mp4");
    player_->pause();
    player_->resume();
    player_->stop();
    EXPECT_EQ(methods(), (std::vector<std::string>{"startVideo", "pauseVideo", "resumeVideo", "stopVideo"}));
    EXPECT_EQ(player_->getCurrentPositin(), 4321);
}

TEST_F(VidletVideoPlayerTest, SeekSendsMillisecondsAndForcesTheRoundedSeconds) {
    loadedPlayer();
    // Raised by hand first, so that the check after seekTo() proves the seek cleared it.
    player_->setSeekCompleted(true);
    player_->seekTo(14.6f);
    EXPECT_FALSE(player_->isSeekCompleted());
    ASSERT_EQ(methods(),
              (std::vector<std::string>{"seekVideoTo", "setCurrentPositionToValue", "getCurrentPosition"}));
    // 14.6 s goes out twice in different units: as 14600 milliseconds for the seek, then rounded
    // to 15 whole seconds for the forced position.
    EXPECT_EQ(fake_.calls()[0].args, (HostRuntime::Args{I(INDEX), I(14600)}));
    EXPECT_EQ(fake_.calls()[1].args, (HostRuntime::Args{I(INDEX), I(15)}));
}

TEST_F(VidletVideoPlayerTest, EventsBecomeTheState) {
    struct Case {
        const char* name;
        std::vector<int> events;
        VideoEventType state;
        bool seekCompleted;
    };
    // Event 4 always raises the seek flag, but it changes the state only when the clip is not
    // playing. So {0, 4} stays VIDEO_PLAYING while {0, 1, 4} ends as VIDEO_SEEK_COMPLETED.
    const std::vector<Case> cases = {
        {"playing", {0}, VIDEO_PLAYING, false},
        {"paused", {0, 1}, VIDEO_PAUSED, false},
        {"stopped", {2}, VIDEO_STOPPED, false},
        {"completed", {0, 3}, VIDEO_COMPLETED, false},
        {"host event 5 kept as is", {5}, VIDEO_HOST_EVENT_5, false},
        {"host event 6 kept as is", {6}, VIDEO_HOST_EVENT_6, false},
        {"seek completes during play", {0, 4}, VIDEO_PLAYING, true},
        {"seek completes after a pause", {0, 1, 4}, VIDEO_SEEK_COMPLETED, true},
        {"seek completes before any event", {4}, VIDEO_SEEK_COMPLETED, true},
        {"unknown events are ignored", {1, 7, 42, -3}, VIDEO_PAUSED, false},
        {"leaving full screen is no state", {0, 1000}, VIDEO_PLAYING, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadedPlayer();
        for (int e : c.events) {
            event(e);
        }
        EXPECT_EQ(player_->getPlayerState(), c.state);
        EXPECT_EQ(player_->isSeekCompleted(), c.seekCompleted);
        player_->release();
        // Nulled so that TearDown does not release this player again. The pool is then emptied
        // before the next round, whose widget gets index 7 as well.
        player_ = nullptr;
        engine::AutoreleasePool::current().clear();
    }
}

TEST_F(VidletVideoPlayerTest, PlayingAfterTheHostLeftFullScreenTakesItBackAtTheWideWidth) {
    loadedPlayer();
    event(0);
    EXPECT_TRUE(fake_.callsTo("setFullScreenEnabled").empty()) << "the flag is on from construction";
    // Event 1000 clears the full-screen flag without asking the host for anything. The next
    // playing event finds it cleared, sends one request and sets it again, which is why the last
    // event(0) adds no second call.
    event(1000);
    event(1);
    event(0);
    const std::vector<HostCall> calls = fake_.callsTo("setFullScreenEnabled");
    ASSERT_EQ(calls.size(), 1u);
    // 1278 design points on this screen: (int)(1278 / (479 / 720)).
    EXPECT_EQ(calls[0].args, (HostRuntime::Args{I(INDEX), B(true), I(1921), I(720)}));
    event(0);
    EXPECT_EQ(fake_.callsTo("setFullScreenEnabled").size(), 1u);
}

TEST_F(VidletVideoPlayerTest, VisibilityGoesToThePictureOnly) {
    loadedPlayer()->setVisible(false);
    // The player node itself stays visible; its child widget is hidden and the host is told once.
    EXPECT_TRUE(player_->isVisible());
    EXPECT_FALSE(player_->getVideoWidget()->isVisible());
    const std::vector<HostCall> calls = fake_.callsTo("setVideoVisible");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, (HostRuntime::Args{I(INDEX), B(false)}));
}

TEST_F(VidletVideoPlayerTest, ReleaseDestroysTheHostWidgetAndSilencesThePlayer) {
    loadedPlayer();
    // Lets go of references left in the pool by construction and loading, so that the release
    // below can really end the widget.
    engine::AutoreleasePool::current().clear();
    player_->releaseVideo();
    engine::AutoreleasePool::current().clear();
    const std::vector<HostCall> removed = fake_.callsTo("removeVideoWidget");
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].args, (HostRuntime::Args{I(INDEX)}));
    EXPECT_EQ(player_->getVideoWidget(), nullptr);
    EXPECT_EQ(player_->getChildrenCount(), 0u);

    // After the release nothing gets through either way: event 3 would otherwise mean completed,
    // and a second releaseVideo() must not remove the widget twice.
    fake_.clearCalls();
    event(3);
    player_->play();
    player_->seekTo(3.0f);
    player_->releaseVideo();
    EXPECT_EQ(player_->getPlayerState(), VIDEO_NOT_STARTED);
    EXPECT_EQ(player_->getCurrentPositin(), 0);
    EXPECT_TRUE(fake_.calls().empty());
}

// A clip given up on answers its end until the host or the owner speaks for
// it again; the host answers 4321 throughout.
TEST_F(VidletVideoPlayerTest, AClipGivenUpOnIsCompletedAtItsEndUntilTheClipMovesAgain) {
    struct Case {
        const char* name;
        void (*after)(VidletVideoPlayer*);
    };
    const Case cases[] = {
        {"a host event", [](VidletVideoPlayer*) { event(VIDEO_PAUSED); }},
        {"played again", [](VidletVideoPlayer* p) { p->play(); }},
        {"sought", [](VidletVideoPlayer* p) { p->seekTo(0.0f); }},
        {"position set", [](VidletVideoPlayer* p) { p->setCurrentPositionToValue(0); }},
        {"loaded again", [](VidletVideoPlayer* p) { p->loadVideo("QMTZ_LeadIn08.mp4"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Releases the player of the previous round. The last one is kept, for the check after the
        // loop and for TearDown.
        if (player_ != nullptr) {
            player_->release();
        }
        VidletVideoPlayer* player = loadedPlayer();
        player->finishUnplayed(15000);
        EXPECT_EQ(player->getPlayerState(), VIDEO_COMPLETED);
        EXPECT_EQ(player->getCurrentPositin(), 15000);
        event(1000);
        EXPECT_EQ(player->getCurrentPositin(), 15000) << "leaving full screen says nothing of the clip";
        c.after(player);
        // 4321 is the host's own answer, so reading it proves that the stored end of 15000 was
        // dropped.
        EXPECT_EQ(player->getCurrentPositin(), 4321);
    }
    // An end that is no position still reads as one: 0 means "not started".
    player_->finishUnplayed(0);
    EXPECT_EQ(player_->getCurrentPositin(), 1);
}

TEST_F(VidletVideoPlayerTest, AHostWithoutWidgetsLeavesThePlayerNotStarted) {
    // Without an answer the widget's index becomes -1, and later calls still go out with that
    // number.
    fake_.removeMethod(VIDEO, "createVideoWidget", "()I");
    makePlayer()->loadVideo("clip.mp4");
    player_->play();
    const std::vector<HostCall> starts = fake_.callsTo("startVideo");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].args, (HostRuntime::Args{I(-1)}));
    // Event 0 would mean playing, but a callback for index -1 must not reach a player that never
    // got a widget.
    engine::VideoPlayer::nativeExecuteVideoCallback(-1, 0);
    EXPECT_EQ(player_->getPlayerState(), VIDEO_NOT_STARTED);
}

}  // namespace
