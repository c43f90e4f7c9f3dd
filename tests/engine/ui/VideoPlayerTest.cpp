/*
 * Checks what the video widget sends to the host platform and how it reacts to events coming back,
 * with a recording fake in place of the host. A widget asks the fake for an index on creation;
 * that index then leads the arguments of the widget's own calls and selects the widget when
 * nativeExecuteVideoCallback delivers an event. Widgets belong to the autorelease pool, so
 * clearing the pool is how most tests destroy them. Tests that compare calls clear the fake's
 * record first, because creating a widget and giving it a file leave calls of their own.
 */
#include "engine/app/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/FakeHostRuntime.h"
#include "engine/ui/VideoPlayer.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

using EventType = VideoPlayer::EventType;

HostValue I(int value) { return HostValue::integer(value); }
HostValue B(bool value) { return HostValue::boolean(value); }

class VideoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::resetInstance();
        // A 1280 x 720 screen showing the 852 x 479 design grid.
        Director::getInstance()->setFrameSize(Size(1280.0f, 720.0f));
        // NO_BORDER takes the larger ratio, here 720 / 479 = 1.5031 over 1280 / 852 = 1.5023, so
        // the full 479 units of height are visible and slightly less than 852 of the width.
        Director::getInstance()->setDesignResolutionSize(852.0f, 479.0f, ResolutionPolicy::NO_BORDER);
        // The answer is worked out per call: the first widget gets 0, the next 1, and a test can
        // set nextIndex_ to choose the number.
        fake_.setHandler(VideoPlayer::HOST_CLASS, "createVideoWidget", "()I",
                         [this](const HostRuntime::Args&) { return I(nextIndex_++); });
        fake_.setAnswer(VideoPlayer::HOST_CLASS, "getCurrentPosition", "(I)I", I(1234));
        HostRuntime::setCurrent(&fake_);
        // The sink captures this, so TearDown has to put the previous one back before the fixture
        // object goes away.
        previousSink_ = setLogSink([this](std::string_view line) { logs_.emplace_back(line); });
    }

    void TearDown() override {
        // Widgets go first, while the fake is still the current host and the director still has
        // its sizes, because destroying a widget makes a removeVideoWidget call.
        AutoreleasePool::current().clear();
        setLogSink(previousSink_);
        Director::resetInstance();
    }

    // A widget with a file, and the host's record cleared.
    VideoPlayer* loadedWidget() {
        VideoPlayer* widget = VideoPlayer::create();
        widget->setFileName("/sdcard/clip.mp4");
        // Drops the createVideoWidget and setVideoUrl calls, so the next recorded call belongs to
        // the operation under test.
        fake_.clearCalls();
        return widget;
    }

    // The one call the fake saw since the last clear.
    HostCall onlyCall() {
        // A wrong count fails the test but lets it go on, so an empty record must yield a default
        // HostCall: back() on an empty list is undefined.
        EXPECT_EQ(fake_.calls().size(), 1u);
        return fake_.calls().empty() ? HostCall{} : fake_.calls().back();
    }

    FakeHostRuntime fake_;
    int nextIndex_ = 0;
    std::vector<std::string> logs_;
    LogSink previousSink_;
};

// --- host calls -------------------------------------------------------------

TEST_F(VideoPlayerTest, EachOperationMakesItsHostCall) {
    // One row: an operation on a loaded widget and the single host call it must cause. Signatures
    // are in JNI form, so (IZ)V takes an int and a boolean and returns nothing. The first argument
    // is the widget's index, 0 here because the loop resets nextIndex_.
    struct Case {
        const char* name;
        std::function<void(VideoPlayer*)> operation;
        const char* method;
        const char* signature;
        HostRuntime::Args args;
    };
    // Seek times go in as seconds and reach the host as whole milliseconds: 14.6 becomes 14600.
    // Times out of range are clamped, -3 to 0 and 1e12 to INT_MAX; a plain cast of so large a
    // float to int would be undefined.
    const std::vector<Case> cases = {
        {"play", [](VideoPlayer* w) { w->play(); }, "startVideo", "(I)V", {I(0)}},
        {"pause", [](VideoPlayer* w) { w->pauseVideo(); }, "pauseVideo", "(I)V", {I(0)}},
        {"resume", [](VideoPlayer* w) { w->resumeVideo(); }, "resumeVideo", "(I)V", {I(0)}},
        {"stop", [](VideoPlayer* w) { w->stop(); }, "stopVideo", "(I)V", {I(0)}},
        {"seek", [](VideoPlayer* w) { w->seekTo(14.6f); }, "seekVideoTo", "(II)V", {I(0), I(14600)}},
        {"seek before the start",
         [](VideoPlayer* w) { w->seekTo(-3.0f); },
         "seekVideoTo",
         "(II)V",
         {I(0), I(0)}},
        {"seek past any int",
         [](VideoPlayer* w) { w->seekTo(1e12f); },
         "seekVideoTo",
         "(II)V",
         {I(0), I(INT_MAX)}},
        {"seek on external event",
         [](VideoPlayer* w) { w->seekToOnExternalEvent(2.5f); },
         "seekVideoToOnExternalEvent",
         "(II)V",
         {I(0), I(2500)}},
        {"hide", [](VideoPlayer* w) { w->setVisible(false); }, "setVideoVisible", "(IZ)V", {I(0), B(false)}},
        {"position",
         [](VideoPlayer* w) { EXPECT_EQ(w->getCurrentPosition(), 1234); },
         "getCurrentPosition",
         "(I)I",
         {I(0)}},
        {"force position",
         [](VideoPlayer* w) { w->setCurrentPositionToValue(15); },
         "setCurrentPositionToValue",
         "(II)V",
         {I(0), I(15)}},
        {"x position", [](VideoPlayer* w) { w->setVideoPosX(40); }, "setVideoPosX", "(II)V", {I(0), I(40)}},
        {"file",
         [](VideoPlayer* w) { w->setFileName("/sdcard/QMTZ_LeadIn07.mp4"); },
         "setVideoUrl",
         "(IILjava/lang/String;)V",
         {I(0), I(0), HostValue::text("/sdcard/QMTZ_LeadIn07.mp4")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nextIndex_ = 0;
        VideoPlayer* widget = loadedWidget();
        c.operation(widget);
        HostCall call = onlyCall();
        EXPECT_EQ(call.kind, HostCall::Kind::Static);
        EXPECT_EQ(call.hostClass, VideoPlayer::HOST_CLASS);
        EXPECT_EQ(call.method, c.method);
        EXPECT_EQ(call.signature, c.signature);
        EXPECT_EQ(call.args, c.args);
        // Destroys this round's widget, so index 0 is free when the next round registers a new
        // one. The removal call this records is wiped by loadedWidget.
        AutoreleasePool::current().clear();
    }
}

TEST_F(VideoPlayerTest, CreationRegistersTheHostIndexAndDestructionRemovesTheHostWidget) {
    nextIndex_ = 7;
    VideoPlayer* widget = VideoPlayer::create();
    EXPECT_EQ(widget->getIndex(), 7);
    EXPECT_EQ(VideoPlayer::findByIndex(7), widget);
    EXPECT_EQ(fake_.callsTo("createVideoWidget").size(), 1u);

    // The pool held the only reference, so this runs the destructor, which has to unregister the
    // index and also tell the host.
    AutoreleasePool::current().clear();
    EXPECT_EQ(VideoPlayer::findByIndex(7), nullptr);
    std::vector<HostCall> removed = fake_.callsTo("removeVideoWidget");
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].signature, "(I)V");
    EXPECT_EQ(removed[0].args, HostRuntime::Args{I(7)});
}

TEST_F(VideoPlayerTest, TheMediaOverlayVariantUsesItsOwnCreateMethod) {
    fake_.setAnswer(VideoPlayer::HOST_CLASS, "createVideoWidgetWithMediaOverLay", "()I", I(3));
    VideoPlayer* widget = VideoPlayer::createWithMediaOverlay();
    EXPECT_EQ(widget->getIndex(), 3);
    EXPECT_TRUE(fake_.callsTo("createVideoWidget").empty());
}

TEST_F(VideoPlayerTest, AHostThatCannotCreateGivesIndexMinusOneForEveryCall) {
    // Without the method there is no index to receive. The widget is still created, holds
    // NO_INDEX, and goes on sending its calls with -1.
    fake_.removeMethod(VideoPlayer::HOST_CLASS, "createVideoWidget", "()I");
    VideoPlayer* widget = VideoPlayer::create();
    EXPECT_EQ(widget->getIndex(), VideoPlayer::NO_INDEX);
    EXPECT_EQ(VideoPlayer::findByIndex(VideoPlayer::NO_INDEX), nullptr);
    widget->setFileName("/sdcard/clip.mp4");
    widget->play();
    EXPECT_EQ(fake_.callsTo("startVideo").at(0).args, HostRuntime::Args{I(-1)});
}

TEST_F(VideoPlayerTest, CallsThatNeedAFileDoNothingBeforeOne) {
    VideoPlayer* widget = VideoPlayer::create();
    fake_.clearCalls();
    widget->play();
    widget->pauseVideo();
    widget->resumeVideo();
    widget->stop();
    widget->seekTo(3.0f);
    widget->seekToOnExternalEvent(3.0f);
    widget->setVisible(false);
    // The fake would answer 1234, so -1 shows that the host was not asked.
    EXPECT_EQ(widget->getCurrentPosition(), -1);
    EXPECT_TRUE(fake_.calls().empty());
    // The node itself still hides.
    EXPECT_FALSE(widget->isVisible());

    // An empty path is no file either.
    widget->setFileName("");
    widget->play();
    EXPECT_TRUE(fake_.calls().empty());
    EXPECT_FALSE(logs_.empty());
}

TEST_F(VideoPlayerTest, AMissingPositionMethodAnswersMinusOne) {
    VideoPlayer* widget = loadedWidget();
    fake_.removeMethod(VideoPlayer::HOST_CLASS, "getCurrentPosition", "(I)I");
    EXPECT_EQ(widget->getCurrentPosition(), -1);
}

// --- screen metrics ---------------------------------------------------------

TEST_F(VideoPlayerTest, ScreenSizeIsTheClipWidthInPixelsAndTheFrameHeight) {
    // Scale 2 turns the clip width of 852 into 852 / 2 = 426. The height is the frame's 720 pixels
    // and depends on neither the scale nor the design height.
    Director::getInstance()->setContentScaleFactor(2.0f);
    VideoPlayer::setScreenSize(852.0f);
    HostCall call = onlyCall();
    EXPECT_EQ(call.method, "setScreenSize");
    EXPECT_EQ(call.signature, "(II)V");
    EXPECT_EQ(call.args, (HostRuntime::Args{I(426), I(720)}));
}

TEST_F(VideoPlayerTest, VideoRectIsCentredAndHangsFromTheWidgetsTopEdge) {
    struct Case {
        const char* name;
        float contentScale;
        Vec2 anchor;
        Vec2 position;
        Size size;
        HostRuntime::Args args;
    };
    const Director* director = Director::getInstance();
    const Size visible = director->getVisibleSize();
    const Vec2 centre = director->getVisibleOrigin() + Vec2(visible.width * 0.5f, visible.height * 0.5f);
    // After the index come left, top, width and height in whole pixels. The width is 852 divided
    // by the content scale, and left is half of what remains: (1280 - 852) / 2 = 214, or (1280 -
    // 426) / 2 = 427 at scale 2. The height stays 720 even for a widget 300 units high. The second
    // widget's top edge is 100 + 300 = 400, and the fraction of 118.7 is cut off.
    const std::vector<Case> cases = {
        // Placed as the episode places it: the full screen height, centred.
        {"centred", 1.0f, Vec2(0.5f, 0.5f), centre, visible, {I(0), I(214), I(0), I(852), I(720)}},
        // Top edge at y 400: 360 - (400 - 239.5) * 720 / 479 = 118.7 pixels down.
        {"lower, at scale 2",
         2.0f,
         Vec2(0.0f, 0.0f),
         Vec2(0.0f, 100.0f),
         Size(400.0f, 300.0f),
         {I(0), I(427), I(118), I(426), I(720)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Director::getInstance()->setContentScaleFactor(c.contentScale);
        nextIndex_ = 0;
        VideoPlayer* widget = VideoPlayer::create();
        widget->setAnchorPoint(c.anchor);
        widget->setPosition(c.position);
        widget->setContentSize(c.size);
        fake_.clearCalls();
        widget->setVideoRect(852.0f);
        HostCall call = onlyCall();
        EXPECT_EQ(call.method, "setVideoRect");
        EXPECT_EQ(call.signature, "(IIIII)V");
        EXPECT_EQ(call.args, c.args);
        AutoreleasePool::current().clear();
    }
}

TEST_F(VideoPlayerTest, FullScreenIsSentOnlyWhenTheFlagChanges) {
    VideoPlayer* widget = VideoPlayer::create();
    fake_.clearCalls();
    widget->setFullScreenEnabled(true, 852.0f);
    // Repeats the current state, so it adds no second call.
    widget->setFullScreenEnabled(true, 852.0f);
    ASSERT_EQ(fake_.calls().size(), 1u);
    EXPECT_EQ(fake_.calls()[0].method, "setFullScreenEnabled");
    EXPECT_EQ(fake_.calls()[0].signature, "(IZII)V");
    EXPECT_EQ(fake_.calls()[0].args, (HostRuntime::Args{I(0), B(true), I(852), I(720)}));
    EXPECT_TRUE(widget->isFullScreenEnabled());

    widget->setFullScreenEnabled(false, 852.0f);
    EXPECT_EQ(fake_.calls().size(), 2u);
    EXPECT_EQ(fake_.calls()[1].args, (HostRuntime::Args{I(0), B(false), I(852), I(720)}));
}

// --- events -----------------------------------------------------------------

TEST_F(VideoPlayerTest, EventsReachTheWidgetRegisteredUnderTheirIndex) {
    VideoPlayer* first = VideoPlayer::create();
    VideoPlayer* second = VideoPlayer::create();
    std::vector<std::pair<VideoPlayer*, int>> heard;
    auto listener = [&heard](VideoPlayer* sender, EventType event) {
        heard.emplace_back(sender, static_cast<int>(event));
    };
    first->addEventListener(listener);
    second->addEventListener(listener);

    // Event 0 marks the addressed widget as playing. The two widgets share one listener, so the
    // sender it receives is what tells them apart.
    VideoPlayer::nativeExecuteVideoCallback(second->getIndex(), 0);
    EXPECT_TRUE(second->isPlaying());
    EXPECT_FALSE(first->isPlaying());
    VideoPlayer::nativeExecuteVideoCallback(first->getIndex(), 3);
    // The host's own event numbers pass through as they are.
    VideoPlayer::nativeExecuteVideoCallback(second->getIndex(), 5);
    EXPECT_FALSE(second->isPlaying());

    EXPECT_EQ(heard, (std::vector<std::pair<VideoPlayer*, int>>{{second, 0}, {first, 3}, {second, 5}}));
}

TEST_F(VideoPlayerTest, EveryEventButPlayingClearsThePlayingFlag) {
    VideoPlayer* widget = VideoPlayer::create();
    for (int event : {1, 2, 3, 4, 5, 6}) {
        // Sets the flag again before each event; otherwise later rounds would pass on a flag that
        // was already cleared.
        VideoPlayer::nativeExecuteVideoCallback(widget->getIndex(), 0);
        ASSERT_TRUE(widget->isPlaying());
        VideoPlayer::nativeExecuteVideoCallback(widget->getIndex(), event);
        EXPECT_FALSE(widget->isPlaying()) << event;
    }
}

TEST_F(VideoPlayerTest, LeavingFullScreenClearsTheFlagAndTellsNoListener) {
    VideoPlayer* widget = VideoPlayer::create();
    widget->setFullScreenEnabled(true, 852.0f);
    VideoPlayer::nativeExecuteVideoCallback(widget->getIndex(), 0);
    int heard = 0;
    widget->addEventListener([&heard](VideoPlayer*, EventType) { ++heard; });

    // The widget uses this event up itself: it resets the full-screen flag but, unlike the other
    // events tested, leaves the playing flag as it was.
    VideoPlayer::nativeExecuteVideoCallback(widget->getIndex(), VideoPlayer::EXIT_FULL_SCREEN_EVENT);
    EXPECT_FALSE(widget->isFullScreenEnabled());
    EXPECT_TRUE(widget->isPlaying());
    EXPECT_EQ(heard, 0);

    // Full screen can be asked for again, at a new width.
    fake_.clearCalls();
    // If the flag were still set, this would count as no change and send nothing.
    widget->setFullScreenEnabled(true, 1278.0f);
    EXPECT_EQ(onlyCall().args, (HostRuntime::Args{I(widget->getIndex()), B(true), I(1278), I(720)}));
}

TEST_F(VideoPlayerTest, AnEventForAnUnknownOrDestroyedWidgetIsLoggedAndDropped) {
    VideoPlayer* widget = VideoPlayer::create();
    int index = widget->getIndex();
    int heard = 0;
    widget->addEventListener([&heard](VideoPlayer*, EventType) { ++heard; });
    AutoreleasePool::current().clear();

    // The first index was valid until the pool was cleared, the second was never given out. Both
    // are dropped with one log line each.
    VideoPlayer::nativeExecuteVideoCallback(index, 0);
    VideoPlayer::nativeExecuteVideoCallback(99, 3);
    EXPECT_EQ(heard, 0);
    ASSERT_EQ(logs_.size(), 2u);
    EXPECT_NE(logs_[1].find("index 99"), std::string::npos) << logs_[1];
}

TEST_F(VideoPlayerTest, AListenerMayReleaseTheWidgetItHears) {
    VideoPlayer* widget = VideoPlayer::create();
    // This leaves two references, the test's and the pool's. Clearing the pool takes one away, and
    // the listener's release takes the last.
    widget->retain();
    AutoreleasePool::current().clear();
    int index = widget->getIndex();
    widget->addEventListener([](VideoPlayer* sender, EventType) { sender->release(); });

    // The widget loses its last reference in the middle of its own event, so the dispatch must not
    // touch it after the listener returns unless it holds a reference itself.
    VideoPlayer::nativeExecuteVideoCallback(index, 3);
    EXPECT_EQ(VideoPlayer::findByIndex(index), nullptr);
    EXPECT_EQ(fake_.callsTo("removeVideoWidget").size(), 1u);
}

}  // namespace
}  // namespace engine
