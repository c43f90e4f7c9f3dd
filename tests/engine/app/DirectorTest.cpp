/*
 * Drives the Director singleton through its public calls and checks what each one leaves behind:
 * screen metrics, time handed to a scene, and the order of work inside a frame. The metric tests
 * set sizes and read the results back. The timing test runs mainLoop, which takes its delta from a
 * clock the test moves by hand, while the others call stepFrame with a fixed delta. Both the state
 * and the observers live in the one shared instance, so the fixture replaces it around each test.
 */
#include "engine/app/Director.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/VirtualClock.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Scene.h"
#include "engine/sched/Scheduler.h"

namespace {

using engine::Director;
using engine::ResolutionPolicy;

// Resetting before and after a test keeps sizes, clock, scene and observers from leaking into the
// next one or into other suites in the same process.
class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override { Director::resetInstance(); }
    void TearDown() override { Director::resetInstance(); }
};

TEST_F(DirectorTest, NoBorderPolicyFillsTheWindowAndCropsTheRest) {
    Director* director = Director::getInstance();
    director->setFrameSize({1280, 600});
    // The larger of the two ratios becomes the scale on both axes: 1280/852 is about 1.502 and
    // 600/479 about 1.253, so 1.502 wins. The visible height is then 600/1.502, about 399.4 points
    // of 479, and the cropped 79.6 are split evenly, which puts the visible origin at y = 39.8.
    director->setDesignResolutionSize(852, 479, ResolutionPolicy::NO_BORDER);
    // 1280/852 > 600/479: the width fills, part of the height is cropped.
    float scale = 1280.0f / 852.0f;
    EXPECT_FLOAT_EQ(director->getScaleX(), scale);
    EXPECT_FLOAT_EQ(director->getScaleY(), scale);
    EXPECT_FLOAT_EQ(director->getVisibleSize().width, 852.0f);
    EXPECT_FLOAT_EQ(director->getVisibleSize().height, 600.0f / scale);
    EXPECT_FLOAT_EQ(director->getVisibleOrigin().y, (479.0f - 600.0f / scale) / 2.0f);

    // Design size equal to the frame: one point per pixel.
    director->setFrameSize({1280, 720});
    director->setDesignResolutionSize(1280, 720, ResolutionPolicy::NO_BORDER);
    EXPECT_EQ(director->getVisibleSize(), engine::Size(1280, 720));
    EXPECT_EQ(director->getVisibleOrigin(), engine::Vec2::ZERO);
    // Window coordinates grow downwards and GL ones upwards, so 20 from the top of 720 becomes
    // 700, and x stays as it is.
    engine::Vec2 gl = director->convertToGL({100, 20});
    EXPECT_FLOAT_EQ(gl.x, 100.0f);
    EXPECT_FLOAT_EQ(gl.y, 700.0f);
}

TEST_F(DirectorTest, BadMetricsAreRefusedAndTheOldOnesKept) {
    Director* director = Director::getInstance();
    // A valid value goes in first, so the check can tell a refused zero or negative from a reset
    // to some default.
    director->setContentScaleFactor(0.5f);
    director->setContentScaleFactor(0.0f);
    director->setContentScaleFactor(-2.0f);
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 0.5f);
    director->setAnimationInterval(-1.0);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
}

TEST_F(DirectorTest, MainLoopTakesItsDeltaFromTheClockAndPauseStopsTime) {
    Director* director = Director::getInstance();
    auto clock = std::make_unique<engine::VirtualClock>();
    // The raw pointer is taken before the move, since the director owns the clock afterwards. It
    // may be used only while the director keeps that clock.
    engine::VirtualClock* time = clock.get();
    director->setClock(std::move(clock));
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    float elapsed = 0.0f;
    scene->schedule([&](float dt) { elapsed += dt; }, 0.0f, "sum");

    director->mainLoop();  // first frame: one animation interval
    time->advance(0.5);
    director->mainLoop();
    EXPECT_NEAR(elapsed, 1.0f / 60 + 0.5f, 1e-5f);

    director->pause();
    time->advance(0.5);
    director->mainLoop();
    EXPECT_NEAR(elapsed, 1.0f / 60 + 0.5f, 1e-5f);
    director->resume();
    // The clock has moved 10.5 s since the last frame that counted, yet the first frame after
    // resume adds a single interval: 1/60 + 0.5 becomes 2/60 + 0.5.
    time->advance(10.0);  // the paused stretch must not arrive as one frame
    director->mainLoop();
    EXPECT_NEAR(elapsed, 2.0f / 60 + 0.5f, 1e-5f);

    // Once stopped, mainLoop returns without running a frame, which the unchanged frame counter
    // shows.
    director->stopAnimation();
    unsigned long frames = director->getTotalFrames();
    director->mainLoop();
    EXPECT_EQ(director->getTotalFrames(), frames);
}

TEST_F(DirectorTest, EndPurgesTheSceneAtTheNextFrame) {
    Director* director = Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    // The test's own reference keeps the scene alive after the director lets go of it, so
    // isRunning can still be asked below.
    scene->retain();
    director->runWithScene(scene);
    // end() only asks for the end. The scene keeps running until the next stepFrame tears it down,
    // so code that calls end() in mid-frame can still finish.
    director->end();
    EXPECT_TRUE(scene->isRunning());
    director->stepFrame(1.0f / 60);
    EXPECT_FALSE(scene->isRunning());
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_TRUE(director->hasEnded());
    scene->release();
}

// The phase observer brackets each part of the frame around the work that
// part does: an update runs inside "scheduler", nothing inside "actions"
// while paused, and the frame that ends the scene is a "scene end".
TEST_F(DirectorTest, PhaseObserverBracketsEachPartOfTheFrameAroundItsWork) {
    Director* director = Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    std::vector<std::string> heard;
    scene->schedule([&](float) { heard.push_back("update"); }, 0.0f, "mark");
    director->setPhaseObserver(
        [&](const char* phase, bool begin) { heard.push_back(std::string(begin ? "+" : "-") + phase); });
    director->setFrameObserver([&](engine::Scene*) { heard.push_back("observer"); });
    EXPECT_TRUE(director->hasPhaseObserver());

    const std::vector<std::string> frame = {
        "+posted calls", "-posted calls",   "+scheduler", "update",         "-scheduler",
        "+actions",      "-actions",        "+sound",     "-sound",         "+autorelease",
        "-autorelease",  "+frame observer", "observer",   "-frame observer"};
    director->stepFrame(1.0f / 60);
    EXPECT_EQ(heard, frame);

    // Paused: time stands still for timers and actions, so neither part runs.
    heard.clear();
    director->pause();
    director->stepFrame(1.0f / 60);
    EXPECT_EQ(heard,
              (std::vector<std::string>{"+posted calls", "-posted calls", "+sound", "-sound", "+autorelease",
                                        "-autorelease", "+frame observer", "observer", "-frame observer"}));
    director->resume();

    heard.clear();
    director->end();
    // The ending frame stops after the scene end: no sound, autorelease or frame observer part
    // follows.
    director->stepFrame(1.0f / 60);
    EXPECT_EQ(heard,
              (std::vector<std::string>{"+posted calls", "-posted calls", "+scene end", "-scene end"}));
}

// An observer may take itself away while it is told; the frame goes on
// without it, and a fresh director starts with none.
TEST_F(DirectorTest, PhaseObserverThatRemovesItselfEndsQuietly) {
    Director* director = Director::getInstance();
    director->runWithScene(engine::Scene::create());
    int told = 0;
    director->setPhaseObserver([&](const char* phase, bool begin) {
        ++told;
        if (!begin && std::string(phase) == "scheduler") {
            // This replaces the observer while its own call is still running, so nothing captured
            // is used after it.
            director->setPhaseObserver({});
        }
    });
    director->stepFrame(1.0f / 60);
    // Begin and end of "posted calls", then begin and end of "scheduler", make four. The actions
    // part that follows is no longer reported.
    EXPECT_EQ(told, 4);
    EXPECT_FALSE(director->hasPhaseObserver());
    director->stepFrame(1.0f / 60);
    EXPECT_EQ(told, 4);
    EXPECT_EQ(director->getTotalFrames(), 2UL);

    // An observer is set again so that the last check proves the reset dropped it.
    director->setPhaseObserver([](const char*, bool) {});
    Director::resetInstance();
    EXPECT_FALSE(Director::getInstance()->hasPhaseObserver());
}

}  // namespace
