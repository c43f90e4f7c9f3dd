/*
 * Drives a VoiceAnimation widget through whole runs in simulated time and checks what it shows,
 * which host calls it makes and which text reports it sends, and when. The fixture sets up a
 * director, a simulated host, a folder of generated pictures and a running scene; addWidget()
 * hangs a widget on that scene and records each report with the director's time. A test usually
 * sets the microphone, calls runAnim, steps frames, then compares texts() and timeOf() with the
 * expected order and delays. Since reports_ and the host's call record are shared by widgets in
 * one test, looping tests clear them between cases.
 */
#include "voice/VoiceAnimation.h"

#include "engine/app/Director.h"
#include "engine/app/VirtualClock.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/res/FileUtils.h"
#include "engine/res/TextureCache.h"
#include "host/HostNatives.h"
#include "hosts/sim/SimHost.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Each simulated frame lasts 1/60 s, so times in the tests turn into frame counts: the 0.25 s
// slide is 15 frames and the 0.1 s wait before the burst is 6.
constexpr float FRAME = 1.0f / 60.0f;
// Reports land on frame boundaries; allow two frames either way.
constexpr double SLACK = 2.0 / 60.0;

// The screen size the expected positions are worked out from. The panel size below must equal the
// size of the two listener_back pictures written in SetUp, because the widget's layout is checked
// as fractions of it.
constexpr float W = 852.0f;
constexpr float H = 479.0f;
constexpr float PANEL_W = 200.0f;
constexpr float PANEL_H = 100.0f;

struct Report {
    double t;
    std::string text;
};

// The eight pictures, written as plain white rectangles of known sizes.
void writePicture(const std::filesystem::path& file, int width, int height) {
    // libpng's simplified API needs the struct zeroed and the version set before use. RGBA takes
    // four bytes a pixel, hence the buffer size; the row stride of 0 passed below tells libpng
    // that the rows are tightly packed.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(static_cast<std::size_t>(width * height * 4), 0xFF);
    ASSERT_NE(png_image_write_to_file(&image, file.c_str(), 0, pixels.data(), 0, nullptr), 0) << file;
}

// Owns everything a widget run needs and reads the widget from outside through its child order,
// its reports and the host's recorded calls. The helpers rely on SetUp having made the scene
// current, and on a test clearing reports_ itself when it starts a second run.
class VoiceAnimationTest : public ::testing::Test {
protected:
    // The director is reset first so that each test starts with a fresh one, and the clock is
    // handed over before the scene runs. Pictures and search path must be in place before
    // addWidget(), since the widget builds its children on creation.
    void SetUp() override {
        engine::Director::resetInstance();
        auto clock = std::make_unique<engine::VirtualClock>();
        // The raw pointer is taken before the move, which leaves the unique_ptr empty. The
        // director owns the clock from then on, so clock_ is only good until the next
        // resetInstance().
        clock_ = clock.get();
        engine::Director::getInstance()->setClock(std::move(clock));
        engine::HostRuntime::setCurrent(&host_);

        pictures_ = picturesDirectory_.path();
        writePicture(pictures_ / "listener_back_red.png", 200, 100);
        writePicture(pictures_ / "listener_back_green.png", 200, 100);
        writePicture(pictures_ / "listener_level15.png", 12, 40);
        writePicture(pictures_ / "listener_level24.png", 12, 50);
        writePicture(pictures_ / "listener_level.png", 12, 60);
        writePicture(pictures_ / "listener_innershadow.png", 180, 80);
        writePicture(pictures_ / "listener_glow.png", 190, 90);
        engine::FileUtils::getInstance()->setSearchPaths({pictures_.string()});

        scene_ = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene_);
    }

    // Undoes SetUp's global state. The director goes first, then the pool and the texture cache
    // are emptied, so the next test has to load its pictures from its own folder. The host pointer
    // is withdrawn because host_ dies with the fixture.
    void TearDown() override {
        engine::Director::resetInstance();
        engine::AutoreleasePool::current().clear();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::FileUtils::getInstance()->setSearchPaths({});
        engine::HostRuntime::setCurrent(nullptr);
    }

    // A widget on the running scene whose reports are kept with their time.
    VoiceAnimation* addWidget() {
        // The call-back is registered before the widget is handed to the test, so even the first
        // report of a run is caught. It captures the fixture, and now() is read at the moment of
        // the report, which gives the time of the frame being stepped.
        auto* widget = VoiceAnimation::create();
        scene_->addChild(widget);
        widget->registerCallBack([this](const std::string& text) { reports_.push_back({now(), text}); });
        return widget;
    }

    static void step(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine::Director::getInstance()->stepFrame(FRAME);
        }
    }
    // Rounds to the nearest whole frame rather than cutting off, so a product such as 17.9999 from
    // inexact seconds still gives 18 frames.
    static void stepFor(double seconds) { step(static_cast<int>(std::lround(seconds * 60.0))); }
    static double now() { return engine::Director::getInstance()->getTotalTime(); }

    [[nodiscard]] std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const Report& r : reports_) {
            out.push_back(r.text);
        }
        return out;
    }
    // The time of the n-th report of `text`, or a negative time.
    [[nodiscard]] double timeOf(std::string_view text, int nth = 0) const {
        for (const Report& r : reports_) {
            // The count only goes down on a matching text, because && skips nth-- otherwise. With
            // nth = 1 the first match compares 1 with 0, fails and leaves 0; the second match then
            // succeeds.
            if (r.text == text && nth-- == 0) {
                return r.t;
            }
        }
        return -1.0;
    }

    // The panel and its children, in the order the widget adds them: bar 1,
    // column 1, ..., bar 5, column 5, inner shadow, glow.
    static engine::Sprite* panel(VoiceAnimation* widget) {
        // The panel has to be the widget's first child. A widget built without its pictures has no
        // children, so the panel, bar and column helpers are not for that case.
        return dynamic_cast<engine::Sprite*>(widget->getChildren().at(0));
    }
    // Here k runs from 0 to 4. Bars sit at the even places 0 to 8 and columns at the odd places 1
    // to 9, which leaves 10 and 11 for the two overlays.
    static engine::Node* bar(VoiceAnimation* widget, int k) { return panel(widget)->getChildren().at(2 * k); }
    static engine::Node* column(VoiceAnimation* widget, int k) {
        return panel(widget)->getChildren().at(2 * k + 1);
    }

    // These count the calls the host has recorded by method name. A test that loops over cases
    // calls host_.clearCalls() first when it expects an exact number per case.
    int listenCalls() const { return static_cast<int>(host_.callsTo("startListeningAmazon").size()); }
    int stopCalls() const { return static_cast<int>(host_.callsTo("stopListeningAmazon").size()); }

    SimHost host_;
    engine::VirtualClock* clock_ = nullptr;
    testsupport::TempDirectory picturesDirectory_{"episode-voice"};
    std::filesystem::path pictures_;
    engine::Scene* scene_ = nullptr;
    std::vector<Report> reports_;
};

// --- layout and sliding -------------------------------------------------------

TEST_F(VoiceAnimationTest, LayoutScalesWithThePanelAndStartsAboveTheScreen) {
    VoiceAnimation* widget = addWidget();
    engine::Sprite* back = panel(widget);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->getChildrenCount(), 12u);
    EXPECT_EQ(back->getAnchorPoint(), engine::Vec2(0.0f, 1.0f));
    EXPECT_FLOAT_EQ(back->getPositionX(), 30.0f);
    // With the anchor at the top left and y growing upwards, a top edge at 479 + 100 = 579 puts
    // the lower edge at 479, exactly on the upper border of the screen. The panel is therefore
    // just out of sight.
    EXPECT_FLOAT_EQ(back->getPositionY(), H + PANEL_H);

    // Neighbouring bars are 0.309 of the first offset apart. The first offset is 0.2975 * 200 =
    // 59.5, so the second bar stands at about 77.89 and the fifth at 133.04.
    const float factors[5] = {1.0f, 1.309f, 1.618f, 1.927f, 2.236f};
    // The heights tell which picture each bar took: 40 is listener_level15, 50 is listener_level24
    // and 60 is listener_level, mirrored around the middle. The columns are all 40 high, whatever
    // bar they stand on.
    const float barHeights[5] = {40.0f, 50.0f, 60.0f, 50.0f, 40.0f};
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k + 1);
        for (engine::Node* node : {bar(widget, k), column(widget, k)}) {
            EXPECT_EQ(node->getAnchorPoint(), engine::Vec2(0.0f, 0.0f));
            EXPECT_NEAR(node->getPositionX(), 0.2975f * PANEL_W * factors[k], 1e-3);
            EXPECT_NEAR(node->getPositionY(), 0.32f * PANEL_H, 1e-3);
        }
        EXPECT_FLOAT_EQ(bar(widget, k)->getContentSize().height, barHeights[k]);
        EXPECT_FLOAT_EQ(column(widget, k)->getContentSize().height, 40.0f);
        EXPECT_EQ(bar(widget, k)->getOpacity(), 30);
        // A column at scale 0 has no height, so before the first pulse only the faint bars can be
        // seen.
        EXPECT_EQ(column(widget, k)->getScaleY(), 0.0f);
    }
    // Both overlays share one place, x = 57.28 and y = 100 - 31.64 = 68.36, measured down from the
    // panel's top. Their different widths, checked after the loop, show that the inner shadow
    // comes before the glow.
    for (std::size_t i : {10u, 11u}) {
        engine::Node* overlay = back->getChildren().at(i);
        EXPECT_EQ(overlay->getAnchorPoint(), engine::Vec2(0.0f, 1.0f));
        EXPECT_NEAR(overlay->getPositionX(), 0.2864f * PANEL_W, 1e-3);
        EXPECT_NEAR(overlay->getPositionY(), PANEL_H - 0.3164f * PANEL_H, 1e-3);
    }
    EXPECT_FLOAT_EQ(back->getChildren().at(10)->getContentSize().width, 180.0f);
    EXPECT_FLOAT_EQ(back->getChildren().at(11)->getContentSize().width, 190.0f);
}

TEST_F(VoiceAnimationTest, RunSlidesThePanelInOnItsSideWithTheModesPicture) {
    struct Case {
        bool voiceMode;
        bool rightSide;
        // The expected left edge: 20 from the left border, or 852 - 200 - 20 = 632, which leaves
        // the same 20 free on the right.
        float x;
        const char* picture;
    };
    for (const Case& c : {Case{true, false, 20.0f, "listener_back_red.png"},
                          Case{false, true, W - PANEL_W - 20.0f, "listener_back_green.png"}}) {
        SCOPED_TRACE(c.picture);
        reports_.clear();
        VoiceAnimation* widget = addWidget();
        const double start = now();
        widget->runAnim(c.voiceMode, c.rightSide);
        engine::Sprite* back = panel(widget);
        EXPECT_TRUE(back->isVisible());
        EXPECT_EQ(back->getTexture(), engine::TextureCache::getInstance()->getTextureForKey(c.picture));
        // x is already final before any frame has been stepped while y is still the hidden one, so
        // the slide is purely vertical. It ends at 469, ten below the top of the screen.
        EXPECT_NEAR(back->getPositionX(), c.x, 1e-3);
        EXPECT_FLOAT_EQ(back->getPositionY(), H + PANEL_H);

        stepFor(0.5);
        EXPECT_NEAR(back->getPositionX(), c.x, 1e-3);
        EXPECT_NEAR(back->getPositionY(), H - 10.0f, 1e-3);
        ASSERT_EQ(texts(), std::vector<std::string>{"slideInDone"});
        EXPECT_NEAR(timeOf("slideInDone") - start, 0.25, SLACK);
        // The voice-mode run is still listening here. Left on the scene, its widget would go on
        // sending reports into the list the next case reads.
        widget->removeFromParent();
    }
}

// --- voice runs ---------------------------------------------------------------

TEST_F(VoiceAnimationTest, EarlyDetectionReportsAfterTheBurstAndAgainWhenListeningEnds) {
    VoiceAnimation* widget = addWidget();
    widget->runAnim(true, false, 4.0f);
    stepFor(0.5);
    const double slidIn = timeOf("slideInDone");
    ASSERT_GT(slidIn, 0.0);
    // Listening begins with the arrival of the panel, not with runAnim. The signature checked next
    // is the JNI form for a method with no arguments and no result.
    EXPECT_EQ(listenCalls(), 1);
    ASSERT_EQ(host_.callsTo("startListeningAmazon").at(0).signature, "()V");

    stepFor(1.0);
    const double heard = now();
    ASSERT_TRUE(host_.voice().speak());
    // The pulse stops at once; 0.1 s after the next frame the burst shows
    // the bars at full height.
    const float frozen = column(widget, 2)->getScaleY();
    // Six frames make up the 0.1 s, and the wait only starts counting on the frame after the
    // detection. So the sixth frame still shows the frozen scale and the seventh is the first with
    // the burst.
    step(6);
    EXPECT_EQ(column(widget, 2)->getScaleY(), frozen);
    step(1);
    const float burst[5] = {0.8f, 1.8f, 2.4f, 1.8f, 0.8f};
    for (int k = 0; k < 5; ++k) {
        EXPECT_FLOAT_EQ(column(widget, k)->getScaleY(), burst[k]) << "column " << k + 1;
        EXPECT_EQ(bar(widget, k)->getOpacity(), 100);
    }
    // Steps frame by frame so that the panel is looked at on the very frame of the report. The
    // two-second limit ends the loop should the report not come.
    while (reports_.size() < 2 && now() - heard < 2.0) {
        step(1);
    }
    // The extra FRAME is the one that passes before the burst starts counting; the burst itself
    // takes 0.6 s up to the report.
    EXPECT_NEAR(timeOf("voiceDetected") - heard, 0.6 + FRAME, SLACK);
    EXPECT_LT(panel(widget)->getPositionY(), H + PANEL_H)
        << "the report goes out as the panel starts to leave";
    // Leaving takes 0.5 s, so 0.6 s is enough for the panel to be back at its hidden height.
    stepFor(0.6);
    EXPECT_FLOAT_EQ(panel(widget)->getPositionY(), H + PANEL_H);
    EXPECT_EQ(stopCalls(), 0) << "a detection does not stop the listening";

    // The listening time still ends on its own and the burst runs again.
    stepFor(3.0);
    EXPECT_EQ(stopCalls(), 1);
    // The listening time runs from the slide-in and is not shortened by the early detection: 4.0 s
    // of listening and 0.6 s of burst put the second report at 4.6 s. Its index is 1 because the
    // first one is the early report.
    EXPECT_NEAR(timeOf("voiceDetected", 1) - slidIn, 4.0 + 0.6, SLACK);
    EXPECT_EQ(texts(), (std::vector<std::string>{"slideInDone", "voiceDetected", "voiceDetected"}));
}

TEST_F(VoiceAnimationTest, SilenceReportsNotDetectedOnceThePanelHasLeft) {
    VoiceAnimation* widget = addWidget();
    widget->runAnim(true, true, 2.0f);
    stepFor(3.0);
    const double slidIn = timeOf("slideInDone");
    EXPECT_EQ(listenCalls(), 1);
    EXPECT_EQ(stopCalls(), 1);
    // Unlike a detection, silence is reported after the exit: 2.0 s of listening plus the 0.5 s
    // the panel needs to leave. From runAnim that makes about 2.75 s, within the 3 s stepped.
    EXPECT_NEAR(timeOf("voiceNotDetected") - slidIn, 2.0 + 0.5, SLACK);
    EXPECT_EQ(texts(), (std::vector<std::string>{"slideInDone", "voiceNotDetected"}));
    EXPECT_FLOAT_EQ(panel(widget)->getPositionY(), H + PANEL_H);
}

TEST_F(VoiceAnimationTest, WithoutMicrophoneTheWholeSecondsCountAsHeardThenThePanelLeavesUnheard) {
    struct Case {
        const char* name;
        float seconds;
        // A plain function pointer is enough because the lambdas capture nothing. Calling through
        // it lets the first case leave out the third argument, so the default duration itself is
        // tested.
        void (*run)(VoiceAnimation*);
    };
    const Case cases[] = {
        {"default four seconds", 4.0f, [](VoiceAnimation* w) { w->runAnim(true, false); }},
        {"three seconds", 3.0f, [](VoiceAnimation* w) { w->runAnim(true, false, 3.0f); }},
    };
    host_.settings().mic = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reports_.clear();
        host_.clearCalls();
        VoiceAnimation* widget = addWidget();
        c.run(widget);
        // A run needs 0.25 s to slide in, the given seconds, and 0.5 s to leave. The 1.5 s on top
        // covers both and leaves 0.75 s in which an unexpected extra report would show up.
        stepFor(c.seconds + 1.5);
        const double slidIn = timeOf("slideInDone");
        EXPECT_EQ(listenCalls(), 0) << "nothing to listen with";
        EXPECT_NEAR(timeOf("voiceDetected") - slidIn, c.seconds, SLACK);
        EXPECT_NEAR(timeOf("voiceNotDetected") - timeOf("voiceDetected"), 0.5, SLACK);
        EXPECT_EQ(texts(), (std::vector<std::string>{"slideInDone", "voiceDetected", "voiceNotDetected"}));
        widget->removeFromParent();
    }
}

// The first run hears a voice and is stepped past its end, 3.5 s against the 2.85 s its last
// report needs. The second hears nothing and must say so, whether or not a stop came in between; a
// flag carried over would turn its report into voiceDetected.
TEST_F(VoiceAnimationTest, HeardIsForgottenWhenTheNextRunStarts) {
    struct Case {
        bool stopBetweenRuns;
        const char* secondRunReport;
    };
    for (const Case& c : {Case{false, "voiceNotDetected"}, Case{true, "voiceNotDetected"}}) {
        SCOPED_TRACE(c.stopBetweenRuns ? "stopped between runs" : "not stopped");
        VoiceAnimation* widget = addWidget();
        widget->runAnim(true, false, 2.0f);
        stepFor(0.5);
        onVoiceDetectedNative();
        stepFor(3.0);
        if (c.stopBetweenRuns) {
            widget->stopAllInternalActions();
        }
        // Drops the first run's reports and, in the stopped case, the "hidden" that the stop sends
        // at once.
        reports_.clear();
        widget->runAnim(true, false, 2.0f);
        stepFor(3.5);
        EXPECT_EQ(texts(), (std::vector<std::string>{"slideInDone", c.secondRunReport}));
        widget->removeFromParent();
    }
}

// --- passive runs --------------------------------------------------------------

TEST_F(VoiceAnimationTest, PassiveRunsReportOnlySlideInDone) {
    struct Case {
        const char* name;
        bool detection;
    };
    for (const Case& c : {Case{"quiet", false}, Case{"a detection arrives", true}}) {
        SCOPED_TRACE(c.name);
        reports_.clear();
        host_.clearCalls();
        VoiceAnimation* widget = addWidget();
        widget->runAnim(false, false, 2.0f);
        stepFor(1.0);
        if (c.detection) {
            onVoiceDetectedNative();
        }
        stepFor(3.0);
        EXPECT_EQ(texts(), std::vector<std::string>{"slideInDone"});
        EXPECT_EQ(listenCalls(), 0);
        EXPECT_FLOAT_EQ(panel(widget)->getPositionY(), H + PANEL_H) << "the panel has left";
        widget->removeFromParent();
    }
}

// --- the call-back -------------------------------------------------------------

TEST_F(VoiceAnimationTest, ASecondCallBackIsIgnored) {
    VoiceAnimation* widget = addWidget();
    std::vector<std::string> second;
    widget->registerCallBack([&second](const std::string& text) { second.push_back(text); });
    // Without a microphone one run sends all three reports with no detection needed, so a replaced
    // or added call-back would be noticed at each of them.
    host_.settings().mic = false;
    widget->runAnim(true, false, 1.0f);
    stepFor(2.0);
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(texts(), (std::vector<std::string>{"slideInDone", "voiceDetected", "voiceNotDetected"}));
}

// --- the pulse -----------------------------------------------------------------

TEST_F(VoiceAnimationTest, FirstPulseGrowsByTenthsToOnePointSixThenFallsToTheTrough) {
    VoiceAnimation* widget = addWidget();
    // Ten seconds of listening keep the end of the run well away from the roughly 23 frames of
    // pulse examined here.
    widget->runAnim(true, false, 10.0f);
    // The pulse starts on the frame after the arrival.
    while (reports_.empty()) {
        step(1);
    }
    ASSERT_EQ(column(widget, 2)->getScaleY(), 0.0f);
    ASSERT_EQ(bar(widget, 2)->getOpacity(), 30);

    // The middle column leads; its neighbours trail by 0.2 and the outer pair by 0.4. On frame 1
    // the scales are therefore 0.1, -0.1 and -0.3: the values below zero are expected and not
    // clamped. The opacity climbs from 30 by tens and stays at 80 from frame 5 on.
    for (int frame = 1; frame <= 16; ++frame) {
        SCOPED_TRACE(frame);
        step(1);
        const float s = 0.1f * static_cast<float>(frame);
        EXPECT_NEAR(column(widget, 2)->getScaleY(), s, 1e-4);
        EXPECT_NEAR(column(widget, 1)->getScaleY(), s - 0.2f, 1e-4);
        EXPECT_NEAR(column(widget, 3)->getScaleY(), s - 0.2f, 1e-4);
        EXPECT_NEAR(column(widget, 0)->getScaleY(), s - 0.4f, 1e-4);
        EXPECT_NEAR(column(widget, 4)->getScaleY(), s - 0.4f, 1e-4);
        const int opacity = std::min(30 + 10 * frame, 80);
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(bar(widget, k)->getOpacity(), opacity);
        }
    }
    // Down by the same tenths, the opacity by tens to no lower than 30, until
    // the scale reaches the minimum of 1.
    float previous = column(widget, 2)->getScaleY();
    int fallingFrames = 0;
    while (previous > 1.0f && fallingFrames < 20) {
        step(1);
        ++fallingFrames;
        const float s = column(widget, 2)->getScaleY();
        EXPECT_NEAR(previous - s, 0.1f, 1e-4) << "falling frame " << fallingFrames;
        EXPECT_EQ(bar(widget, 2)->getOpacity(), std::max(80 - 10 * fallingFrames, 30));
        previous = s;
    }
    // From 1.6 down to 1.0 is six steps of a tenth. Summed floats may stop a hair above 1.0 after
    // the sixth, which costs one more frame, so seven is accepted too.
    EXPECT_GE(fallingFrames, 6);
    EXPECT_LE(fallingFrames, 7);
}

// The trough re-seeds the shared generator with the clock's second, twice:
// the new step and the new peak both come from the first draw after srand48.
TEST_F(VoiceAnimationTest, TroughTakesStepAndPeakFromTheGeneratorReseededWithTheSecond) {
    // A clock second and the first lrand48() value it leads to when used as seed. A second of -1
    // marks a slot not filled yet.
    struct Case {
        long second = -1;
        long draw = 0;
    };
    Case odd;
    Case even;
    // Looks for the earliest second with an odd first draw and the earliest with an even one,
    // because the parity decides the step. Searching with the C library at hand avoids writing
    // down values that belong to one implementation.
    for (long t = 1; t < 100 && (odd.second < 0 || even.second < 0); ++t) {
        ::srand48(t);
        const long r = ::lrand48();
        Case& slot = (r % 2 != 0) ? odd : even;
        if (slot.second < 0) {
            slot = {t, r};
        }
    }
    ASSERT_GE(odd.second, 0);
    ASSERT_GE(even.second, 0);

    // The clock only moves forward: the earlier second first.
    if (even.second < odd.second) {
        std::swap(odd, even);
    }
    double elapsed = 0.0;
    for (const Case& c : {odd, even}) {
        SCOPED_TRACE(c.second);
        // advance() takes a distance, so what has been advanced already is subtracted: for seconds
        // 3 and 7 the calls would be 3.5 and then 4.0. The half second keeps the clock away from
        // the border where the whole second, and with it the seed, would change.
        clock_->advance(static_cast<double>(c.second) + 0.5 - elapsed);
        elapsed = static_cast<double>(c.second) + 0.5;
        reports_.clear();
        VoiceAnimation* widget = addWidget();
        widget->runAnim(true, false, 10.0f);
        while (reports_.empty()) {
            step(1);
        }
        // Rise to the first crest, then fall until the scale starts to grow.
        float previous = column(widget, 2)->getScaleY();
        bool fell = false;
        int guard = 0;
        // Leaves at the first frame after the fall that does not go lower. previous is not updated
        // on that frame, so it still holds the trough while the column already shows trough plus
        // one new step. The guard ends the test if the pulse does not turn.
        for (;; ++guard) {
            ASSERT_LT(guard, 100);
            step(1);
            const float s = column(widget, 2)->getScaleY();
            if (s < previous) {
                fell = true;
            } else if (fell) {
                break;
            }
            previous = s;
        }
        // Both numbers come from the same draw. An odd one gives step 0.2 and an even one 0.1; the
        // remainder by 8 puts the peak between 1.2 and 1.9. A draw with remainder 3, for example,
        // means step 0.2 and peak 1.5.
        const float expectedStep = (c.draw % 2 != 0) ? 0.2f : 0.1f;
        const float expectedPeak = 0.1f * static_cast<float>(c.draw % 8) + 1.2f;
        const float trough = previous;
        EXPECT_NEAR(column(widget, 2)->getScaleY() - trough, expectedStep, 1e-4);
        // The fall has brought the opacity back to 30, and it grows by a hundred times the step:
        // 50 after a step of 0.2, 40 after 0.1.
        EXPECT_EQ(bar(widget, 2)->getOpacity(), 30 + static_cast<int>(expectedStep * 100.0f));

        // The next crest is the first value at or past the new peak.
        float crest = column(widget, 2)->getScaleY();
        for (guard = 0; guard < 100; ++guard) {
            step(1);
            const float s = column(widget, 2)->getScaleY();
            if (s < crest) {
                break;
            }
            crest = s;
        }
        // The scale may overshoot by less than one step. From a trough of 1.0 with step 0.2 and
        // peak 1.3 it goes 1.2, 1.4 and turns; 1.4 is past the peak and 1.4 - 0.2 = 1.2 is still
        // below it.
        EXPECT_GE(crest, expectedPeak - 1e-4);
        EXPECT_LT(crest - expectedStep, expectedPeak);
        widget->removeFromParent();
    }
}

// --- stopping ------------------------------------------------------------------

TEST_F(VoiceAnimationTest, StopHidesThePanelAndNothingReportsAfterIt) {
    struct Case {
        const char* name;
        bool mic;
        bool heard;
        std::vector<std::string> later;
    };
    const Case cases[] = {
        {"listening", true, false, {}},
        {"no microphone", false, false, {}},
        {"bursting after a detection", true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_.settings().mic = c.mic;
        host_.clearCalls();
        VoiceAnimation* widget = addWidget();
        widget->runAnim(true, false, 2.0f);
        // The heard case is stopped 0.3 s into the 0.6 s burst, before its voiceDetected has gone
        // out, so that report must be cancelled as well.
        stepFor(c.heard ? 0.5 : 1.0);
        if (c.heard) {
            onVoiceDetectedNative();
            stepFor(0.3);
        }
        reports_.clear();
        widget->stopAllInternalActions();
        // "hidden" is sent from within the stop call, with no frame stepped in between. The host
        // is told to stop listening in each case, even when there was no microphone to listen
        // with.
        EXPECT_EQ(texts(), std::vector<std::string>{"hidden"});
        EXPECT_FALSE(panel(widget)->isVisible());
        EXPECT_EQ(stopCalls(), 1);

        reports_.clear();
        // Three seconds outlast whatever remained of the two-second run, so a countdown that
        // survived the stop would have reported by now.
        stepFor(3.0);
        EXPECT_EQ(texts(), c.later);
        widget->removeFromParent();
    }
}

// A stop just before one of the widget's countdowns would have fired, then a
// new run at once: the new run keeps its own time and reports.
TEST_F(VoiceAnimationTest, ARunStartedRightAfterAStopIsNotEndedByTheStoppedOne) {
    struct Expected {
        const char* text;
        double afterSlideIn;
    };
    struct Case {
        const char* name;
        bool mic;
        // A detection this long after the slide-in of each run; negative: none.
        double heardAt;
        // The stop, after the first run's slide-in.
        double stopAt;
        std::vector<Expected> reports;
    };
    // In the first and third case the stop comes 0.1 s before the two-second countdown ends. If
    // that countdown lived on, it would run out during the next slide-in and disturb the new run.
    // The expected times are the same as for an undisturbed run, counted from the second slide-in.
    const Case cases[] = {
        {"the listening time", true, -1.0, 1.9, {{"voiceNotDetected", 2.5}}},
        {"the burst", true, 0.5, 0.8, {{"voiceDetected", 0.5 + 0.6 + FRAME}, {"voiceDetected", 2.0 + 0.6}}},
        {"the microphone countdown", false, -1.0, 1.9, {{"voiceDetected", 2.0}, {"voiceNotDetected", 2.5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_.settings().mic = c.mic;
        VoiceAnimation* widget = addWidget();
        // Starts a run, steps to its slide-in, then on for the given seconds with the detection
        // placed on the way, and returns the slide-in time. reports_ must be empty before the
        // call: timeOf finds the first slideInDone, so one from an earlier run would end the wait
        // too soon.
        const auto runUntil = [&](double seconds) {
            widget->runAnim(true, false, 2.0f);
            step(1);
            while (timeOf("slideInDone") < 0.0) {
                step(1);
            }
            const double slidIn = timeOf("slideInDone");
            if (c.heardAt >= 0.0 && c.heardAt < seconds) {
                stepFor(c.heardAt);
                onVoiceDetectedNative();
                stepFor(seconds - c.heardAt);
            } else {
                stepFor(seconds);
            }
            return slidIn;
        };
        reports_.clear();
        runUntil(c.stopAt);
        widget->stopAllInternalActions();
        reports_.clear();
        const double slidIn = runUntil(3.5);

        std::vector<std::string> expectedTexts{"slideInDone"};
        for (const Expected& e : c.reports) {
            expectedTexts.emplace_back(e.text);
        }
        EXPECT_EQ(texts(), expectedTexts);
        // reports_[0] is the slide-in, hence the shift by one. The second bound matters because
        // the comparison above does not end the test when fewer reports came than expected.
        for (std::size_t i = 0; i < c.reports.size() && i + 1 < reports_.size(); ++i) {
            EXPECT_NEAR(reports_[i + 1].t - slidIn, c.reports[i].afterSlideIn, SLACK) << reports_[i + 1].text;
        }
        widget->removeFromParent();
    }
}

TEST_F(VoiceAnimationTest, StopWhileSlidingInCancelsTheArrival) {
    VoiceAnimation* widget = addWidget();
    widget->runAnim(true, false, 2.0f);
    // Five frames are a third of the 15-frame slide, so the panel is stopped on its way. Its
    // height must then stay put, and since the arrival does not happen, neither slideInDone nor
    // the listening may follow.
    step(5);
    widget->stopAllInternalActions();
    const float y = panel(widget)->getPositionY();
    stepFor(3.0);
    EXPECT_EQ(texts(), std::vector<std::string>{"hidden"});
    EXPECT_EQ(listenCalls(), 0);
    EXPECT_FLOAT_EQ(panel(widget)->getPositionY(), y);

    // A later run shows the panel again.
    reports_.clear();
    widget->runAnim(true, false, 2.0f);
    EXPECT_TRUE(panel(widget)->isVisible());
    stepFor(0.5);
    EXPECT_EQ(texts(), std::vector<std::string>{"slideInDone"});
}

// --- lifetime and missing pictures ---------------------------------------------

TEST_F(VoiceAnimationTest, SpeechEventsAreLoggedAndEveryListenerGoesWithTheWidget) {
    std::vector<std::string> lines;
    // The sink writes into a local vector, so the previous one is kept and put back before this
    // function returns; other code that logs later must not reach lines.
    engine::LogSink previous =
        engine::setLogSink([&lines](std::string_view line) { lines.emplace_back(line); });
    auto voiceLines = [&lines] {
        std::vector<std::string> out;
        for (const std::string& line : lines) {
            // rfind with position 0 can only match at the start of the line, which makes it a
            // prefix test. Other log lines of the widget or the engine are left out.
            if (line.rfind("VoiceAnimation::is", 0) == 0) {
                out.push_back(line);
            }
        }
        return out;
    };

    VoiceAnimation* widget = addWidget();
    onBeginningOfSpeechNative(true);
    onEndOfSpeechNative(false);
    EXPECT_EQ(voiceLines(), (std::vector<std::string>{"VoiceAnimation::isBeginOfSpeech: true",
                                                      "VoiceAnimation::isEndOfSpeech: false"}));

    widget->removeFromParent();
    // Emptying the pool drops any reference it still holds to the widget, so that the removal
    // really ends its life before the events below are sent.
    engine::AutoreleasePool::current().clear();
    lines.clear();
    // A listener left behind would reach the freed widget here.
    onBeginningOfSpeechNative(true);
    onEndOfSpeechNative(true);
    onVoiceDetectedNative();
    step(60);
    engine::setLogSink(std::move(previous));
    EXPECT_TRUE(voiceLines().empty());
    EXPECT_TRUE(reports_.empty());
}

TEST_F(VoiceAnimationTest, OwnerMayRemoveTheWidgetFromItsCallBack) {
    host_.settings().mic = false;
    auto* widget = VoiceAnimation::create();
    scene_->addChild(widget);
    std::vector<std::string> seen;
    // The last report comes from an action step on the panel, which goes
    // with the widget; the call-back keeps state of its own and reads it
    // after the removal.
    const std::string removedMark = "removed";
    // removedMark is captured by value and so lives inside the call-back. Reading it after
    // removeFromParent() only works if the widget keeps the running call-back alive until it
    // returns, even though its owner is gone.
    widget->registerCallBack([&seen, widget, removedMark](const std::string& text) {
        seen.push_back(text);
        if (text == "voiceNotDetected") {
            widget->removeFromParent();
            seen.push_back(removedMark);
        }
    });
    widget->runAnim(true, false, 1.0f);
    stepFor(3.0);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"slideInDone", "voiceDetected", "voiceNotDetected", "removed"}));
}

TEST_F(VoiceAnimationTest, MissingPicturesShowNothingButKeepTheReportsOnTime) {
    // The texture cache was emptied when the previous test ended, so with no search path there is
    // nowhere left for the pictures to come from. This has to happen before addWidget(), which
    // loads them.
    engine::FileUtils::getInstance()->setSearchPaths({});
    std::vector<std::string> lines;
    // Installed before the widget is created, so that a message is caught whether it is logged on
    // creation or during the run.
    engine::LogSink previous =
        engine::setLogSink([&lines](std::string_view line) { lines.emplace_back(line); });
    host_.settings().mic = false;
    VoiceAnimation* widget = addWidget();
    EXPECT_EQ(widget->getChildrenCount(), 0u);
    const double start = now();
    widget->runAnim(true, true, 2.0f);
    stepFor(3.5);
    widget->stopAllInternalActions();
    engine::setLogSink(std::move(previous));

    EXPECT_EQ(texts(),
              (std::vector<std::string>{"slideInDone", "voiceDetected", "voiceNotDetected", "hidden"}));
    // The same delays as with pictures: 0.25 s for the slide, the 2.0 s of the run, 0.5 s for
    // leaving. The timing must therefore not hang on a panel sprite being there to carry the
    // actions.
    EXPECT_NEAR(timeOf("slideInDone") - start, 0.25, SLACK);
    EXPECT_NEAR(timeOf("voiceDetected") - timeOf("slideInDone"), 2.0, SLACK);
    EXPECT_NEAR(timeOf("voiceNotDetected") - timeOf("voiceDetected"), 0.5, SLACK);
    bool named = false;
    for (const std::string& line : lines) {
        named = named || (line.rfind("VoiceAnimation::", 0) == 0 &&
                          line.find("listener_back_red.png") != std::string::npos);
    }
    EXPECT_TRUE(named) << "the missing panel is named in the log";
}

}  // namespace
