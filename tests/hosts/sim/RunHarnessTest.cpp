/*
 * Runs a small test app, and at the end the real episode, under a harness that plays the device:
 * it supplies screen, directories, clock, input and process life. A test prepares settings, files
 * and the app's launch callback first, because the launch reads or runs them, and then steps
 * frames and looks at the engine, the app's counters or the trace. Time moves by stepped frames,
 * sixty to the second, which makes the expected counts exact. Engine objects are reached through
 * global instances that a launch sets up and a kill drops, so pointers to them must be fetched
 * again after a relaunch.
 */
#include "SimTestSupport.h"
#include "controller/ActivityController.h"
#include "engine/app/Clock.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/event/Accelerometer.h"
#include "engine/event/EventAcceleration.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerAcceleration.h"
#include "engine/event/EventListenerKeyboard.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/event/Touch.h"
#include "engine/res/FileUtils.h"
#include "engine/sched/Scheduler.h"
#include "engine/store/UserDefault.h"
#include "hosts/sim/FixtureWriter.h"
#include "hosts/sim/RunHarness.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

// The asset pack becomes the default resource root, while the storage directory is the sole search
// path. With no storage directory in the settings, storage and data are two separate directories.
TEST(RunHarnessTest, LaunchSetsTheScreenSearchPathAndStoreAsThePlatformDoes) {
    simtest::ScratchDirectory pack;
    SimSettings settings;
    settings.screenWidth = 1024;
    settings.screenHeight = 768;
    settings.assetPackDirectory = pack.path();
    simtest::TestApp app;
    RunHarness harness(settings);
    ASSERT_TRUE(harness.launch(app));
    EXPECT_EQ(app.launches, 1);
    // A second launch is refused while the app is still running; after a kill it is allowed again,
    // as the process death test shows.
    EXPECT_FALSE(harness.launch(app));

    engine::Director* director = engine::Director::getInstance();
    EXPECT_EQ(director->getFrameSize().width, 1024.0f);
    EXPECT_EQ(director->getFrameSize().height, 768.0f);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    EXPECT_EQ(files->getSearchPaths(), std::vector<std::string>{harness.storageDirectory()});
    EXPECT_EQ(files->getDefaultResourceRootPath(), pack.path());
    EXPECT_EQ(engine::UserDefault::getStorageDirectory(), harness.dataDirectory());
    EXPECT_TRUE(std::filesystem::is_directory(harness.storageDirectory()));
    EXPECT_NE(harness.storageDirectory(), harness.dataDirectory());
}

// A directory the harness makes itself is removed with it, but one named in the settings is left
// in place, so a later run can find the files of an earlier one.
TEST(RunHarnessTest, EachHarnessHasAFreshRunDirectoryThatGoesWithIt) {
    std::string first;
    {
        // The inner scope ends the harness before the directory is looked for; the path was copied
        // out because the harness can no longer be asked.
        RunHarness harness;
        first = harness.storageDirectory();
        ASSERT_FALSE(first.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(first));
    simtest::ScratchDirectory named;
    SimSettings settings;
    settings.storageDirectory = named.file("sdcard");
    {
        RunHarness harness(settings);
        EXPECT_EQ(harness.storageDirectory(), named.file("sdcard"));
        // A named directory serves as both storage and data, unlike the default, where the two
        // differ.
        EXPECT_EQ(harness.dataDirectory(), named.file("sdcard"));
    }
    EXPECT_TRUE(std::filesystem::is_directory(named.file("sdcard")));
}

TEST(RunHarnessTest, FramesStepTheVirtualClockAndStopWhileTheAppDoesNotAnimate) {
    simtest::TestApp app;
    int updates = 0;
    RunHarness harness;
    // The update is scheduled from inside the launch, when the scene exists and before the first
    // frame, so that all sixty frames of the first second are counted.
    app.onLaunch = [&] {
        engine::Director::getInstance()->getScheduler()->scheduleUpdate(
            app.scene, [&](float) { ++updates; }, 0, false);
    };
    ASSERT_TRUE(harness.launch(app));
    harness.runFor(1.0);
    EXPECT_EQ(harness.frame(), 60u);
    EXPECT_DOUBLE_EQ(harness.time(), 1.0);
    EXPECT_EQ(updates, 60);
    EXPECT_DOUBLE_EQ(engine::Director::getInstance()->getClock().now(), 1.0);

    harness.background();
    // These thirty frames move the device's time from 1.0 to 1.5 s and count as harness frames,
    // but the app's updates stay at 60.
    harness.stepFrames(30);
    EXPECT_EQ(updates, 60);
    EXPECT_DOUBLE_EQ(harness.host().now(), 1.5) << "the device's time goes on in the background";
    harness.foreground();
    harness.stepFrames(30);
    // 60 + 30: the updates missed in the background are not made up for on return.
    EXPECT_EQ(updates, 90);
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(app.foregrounds, 1);

    int checks = 0;
    // The condition is tested before the first step, so the fifth check comes after four frames.
    // The count was 60 + 30 + 30 = 120 and becomes 124.
    EXPECT_TRUE(harness.runUntil([&] { return ++checks == 5; }, 1.0));
    EXPECT_EQ(harness.frame(), 124u);
    // A condition that stays false uses up the whole span: 0.5 s is 30 frames, from 124 to 154.
    EXPECT_FALSE(harness.runUntil([] { return false; }, 0.5));
    EXPECT_EQ(harness.frame(), 154u);
}

TEST(RunHarnessTest, FrameCountsOfLongSpansNeitherWrapNorOverflow) {
    // Negative spans and NaN give no frames. 40000000 s is 2400000000 frames, more than a signed
    // 32-bit int holds. The last two exceed 64 bits, where converting the double directly would be
    // undefined, so the result is held at INT64_MAX.
    const std::vector<std::pair<double, std::uint64_t>> cases = {
        {0.0, 0},
        {-5.0, 0},
        {std::nan(""), 0},
        {1.0 / 60.0, 1},
        {40000000.0, 2400000000ULL},
        {1e300, static_cast<std::uint64_t>(INT64_MAX)},
        {INFINITY, static_cast<std::uint64_t>(INT64_MAX)},
    };
    for (const auto& [seconds, frames] : cases) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(RunHarness::framesFor(seconds), frames);
    }
}

TEST(RunHarnessTest, NoFrameRunsPastTheFrameLimitWhateverAsksForIt) {
    simtest::TestApp app;
    RunHarness harness;
    ASSERT_TRUE(harness.launch(app));
    // The limit is a frame number counted from the start of the run, not a number of further
    // frames: after 20 frames, ten are left.
    harness.setFrameLimit(30);
    harness.stepFrames(20);
    EXPECT_EQ(harness.frame(), 20u);
    // A billion seconds ends at once at frame 30, so the harness must stop at the limit and not
    // loop on through the rest of the span.
    harness.runFor(1e9);
    EXPECT_EQ(harness.frame(), 30u);
    EXPECT_TRUE(harness.atFrameLimit());
    // Reaching the limit counts as the condition not being met, even though the time allowed is
    // not used up.
    EXPECT_FALSE(harness.runUntil([] { return false; }, 100.0));
    // Gestures step frames of their own, so they are held to the limit too; the drag would
    // otherwise last ten million seconds.
    harness.drag(0, 0, 100, 100, 1e7);
    harness.tap(1, 1);
    EXPECT_EQ(harness.frame(), 30u);
    // Lifting the limit lets the run go on from where it stood, 30 + 2 = 32.
    harness.setFrameLimit(RunHarness::NO_FRAME_LIMIT);
    harness.stepFrames(2);
    EXPECT_EQ(harness.frame(), 32u);
}

TEST(RunHarnessTest, SoundsEndAfterTheLengthInTheirOwnHeaderInAndOutOfTheBackground) {
    simtest::TestApp app;
    RunHarness harness;
    // The sound goes into the storage directory, which the launch makes the search path, so the
    // bare name is enough to play it.
    ASSERT_TRUE(FixtureWriter::writeWav(harness.storageDirectory() + "/line.wav", 0.5));
    ASSERT_TRUE(harness.launch(app));
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    const int first = audio->playEffect("line.wav");
    // Half a second is 30 frames. The checks stand at 28 and 32, two frames on either side, so
    // they do not depend on the exact frame in which the end is noticed.
    harness.stepFrames(28);
    EXPECT_TRUE(audio->isEffectPlaying(first));
    harness.stepFrames(4);
    EXPECT_FALSE(audio->isEffectPlaying(first));

    const int second = audio->playEffect("line.wav");
    // The app is stopped right after the sound starts, so its length has to be counted by the
    // device's time, which goes on in the background.
    harness.background();
    harness.stepFrames(28);
    EXPECT_TRUE(audio->isEffectPlaying(second));
    harness.stepFrames(4);
    EXPECT_FALSE(audio->isEffectPlaying(second));
}

TEST(RunHarnessTest, ProcessDeathKeepsTheStoreFileAndRelaunchesAFreshEngine) {
    simtest::TestApp app;
    int deaths = 0;
    RunHarness harness;
    // Each launch adds one to a stored count. The count can reach 2 only if the second launch
    // reads what the first one wrote.
    app.onLaunch = [] {
        engine::UserDefault* store = engine::UserDefault::getInstance();
        store->setIntegerForKey("launches", store->getIntegerForKey("launches", 0) + 1);
    };
    harness.setProcessDeathHook([&] { ++deaths; });
    ASSERT_TRUE(harness.launch(app));
    harness.stepFrames(5);
    harness.background();
    // The kill comes from the background, and no return to the foreground is reported on the way
    // out. The hook runs once.
    harness.kill();

    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(app.foregrounds, 0);
    EXPECT_FALSE(harness.isLaunched());
    EXPECT_TRUE(std::filesystem::exists(harness.dataDirectory() + "/UserDefault.xml"));
    // Compares addresses only: the director asked here must no longer be running the scene of the
    // dead process.
    EXPECT_NE(engine::Director::getInstance()->getRunningScene(), app.scene);

    ASSERT_TRUE(harness.launch(app));
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("launches", 0), 2);
    harness.stepFrames(1);
    EXPECT_EQ(harness.frame(), 6u) << "a run's frames go on across a relaunch";
    // The trace belongs to the harness and outlives the kill, so it holds one store record from
    // each launch; the second carries the raised count as text.
    const std::vector<TraceRecord> store = harness.trace().recordsOf("store");
    ASSERT_EQ(store.size(), 2u);
    EXPECT_EQ(store[1].field("value")->textOr(""), "2");
}

TEST(RunHarnessTest, TouchesKeysAndTiltsReachTheAppsListeners) {
    simtest::TestApp app;
    std::vector<std::string> heard;
    RunHarness harness;
    app.onLaunch = [&] {
        engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        auto* touches = engine::EventListenerTouchOneByOne::create();
        const auto at = [](engine::Touch* touch) {
            return std::to_string(static_cast<int>(touch->getLocation().x)) + "," +
                   std::to_string(static_cast<int>(touch->getLocation().y));
        };
        // The helper is captured by value because it is a local of the launch callback and is gone
        // when a touch arrives. The list of heard events outlives the harness and is captured by
        // reference.
        touches->onTouchBegan = [&heard, at](engine::Touch* touch, engine::Event*) {
            heard.push_back("began " + at(touch));
            return true;
        };
        touches->onTouchMoved = [&heard, at](engine::Touch* touch, engine::Event*) {
            heard.push_back("moved " + at(touch));
        };
        touches->onTouchEnded = [&heard, at](engine::Touch* touch, engine::Event*) {
            heard.push_back("ended " + at(touch));
        };
        dispatcher->addEventListenerWithSceneGraphPriority(touches, app.scene);
        auto* keys = engine::EventListenerKeyboard::create();
        keys->onKeyReleased = [&heard](engine::EventKeyboard::KeyCode key, engine::Event*) {
            heard.push_back(key == engine::EventKeyboard::KeyCode::KEY_BACK ? "back" : "menu");
        };
        dispatcher->addEventListenerWithSceneGraphPriority(keys, app.scene);
        auto* tilts =
            engine::EventListenerAcceleration::create([&heard](engine::Acceleration* sample, engine::Event*) {
                heard.push_back("tilt " + std::to_string(static_cast<int>(sample->x * 10)));
            });
        dispatcher->addEventListenerWithSceneGraphPriority(tilts, app.scene);
    };
    ASSERT_TRUE(harness.launch(app));

    harness.tap(100, 200);
    // Three frames long, so it moves in thirds: 10,20 then 20,40 then 30,60. The finger goes up at
    // the last of these points.
    harness.drag(0, 0, 30, 60, 3.0 / 60.0);
    harness.back();
    harness.menu();
    harness.tilt(0.5, 0, -1);  // the app has not switched the sensor on
    engine::Accelerometer::getInstance()->setEnabled(true);
    // The x value is scaled by ten to give a whole number, 0.5 becoming 5. A single tilt entry in
    // the list shows that the sample sent before the sensor was enabled went nowhere.
    harness.tilt(0.5, 0, -1);
    harness.touchUp(1, 1);  // no finger down: ignored

    EXPECT_EQ(heard, (std::vector<std::string>{"began 100,200", "ended 100,200", "began 0,0", "moved 10,20",
                                               "moved 20,40", "moved 30,60", "ended 30,60", "back", "menu",
                                               "tilt 5"}));
}

TEST(RunHarnessTest, TheEpisodesScreensAndActivitiesGoToTheTraceAsTheyChange) {
    RunHarness harness;
    const std::string storage = harness.storageDirectory();
    // The clips must be in storage before the launch. Splash and intro last half a second, which
    // fits the three seconds allowed for each wait, while the lead-ins are far longer than the few
    // frames stepped, so neither can end by itself.
    ASSERT_TRUE(FixtureWriter::writeMp4(storage + "/" + ActivityController::SPLASH_CLIP, 0.5));
    ASSERT_TRUE(FixtureWriter::writeMp4(storage + "/" + ActivityController::INTRO_CLIP, 0.5));
    ASSERT_TRUE(FixtureWriter::writeMp4(storage + "/QMTZ_LeadIn01_lowres.mp4", 115.0));
    ASSERT_TRUE(FixtureWriter::writeMp4(storage + "/QMTZ_LeadIn05.mp4", 130.0));
    ASSERT_TRUE(harness.launchEpisode());
    ASSERT_TRUE(ActivityController::hasInstance());
    ActivityController* controller = ActivityController::getInstance();
    ASSERT_TRUE(harness.runUntil([&] { return controller->getScreen() == SCREEN_HOME; }, 3.0));
    controller->doActionMainMenu(ActivityController::MENU_START_ACTIVITY);
    ASSERT_TRUE(harness.runUntil([&] { return controller->getScreen() == SCREEN_ACTIVITY; }, 3.0));
    // The first step's lead-in shows frames and the intro is gone; the jump
    // to thumbnail 5 replaces the step, and the home button ends that one.
    harness.stepFrames(10);
    controller->doActionPlayHead(4);
    // One frame between the two play head actions gives the last deletion a later frame number
    // than the creation before it, which is checked below.
    harness.stepFrames(1);
    controller->doActionPlayHead(34);

    std::vector<int> screens;
    for (const TraceRecord& record : harness.trace().recordsOf("screen")) {
        screens.push_back(static_cast<int>(record.field("screen")->intOr(-1)));
        EXPECT_NE(record.line().find("\"kind\":\"screen\""), std::string::npos) << record.line();
    }
    // A screen is recorded when it changes and not once a frame, so the many frames stepped leave
    // five records. The last 2 is the return home.
    EXPECT_EQ(screens, (std::vector<int>{1, 2, 3, 6, 2}));
    const std::vector<TraceRecord> activities = harness.trace().recordsOf("activity");
    ASSERT_EQ(activities.size(), 4u);
    struct Expected {
        const char* op;
        const char* className;
        int flow;
        int thumb;
    };
    // The first activity is deleted before its successor is created, and the records of a deletion
    // carry the same flow and thumbnail as those of the creation.
    const Expected expected[] = {{"create", "Activity1_2", 1, 1},
                                 {"delete", "Activity1_2", 1, 1},
                                 {"create", "Activity5_1", 5, 5},
                                 {"delete", "Activity5_1", 5, 5}};
    for (std::size_t i = 0; i < activities.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(activities[i].field("op")->textOr(""), expected[i].op);
        EXPECT_EQ(activities[i].field("class")->textOr(""), expected[i].className);
        EXPECT_EQ(activities[i].field("flow")->intOr(0), expected[i].flow);
        EXPECT_EQ(activities[i].field("thumb")->intOr(0), expected[i].thumb);
        if (i > 0) {
            // Equal frames are allowed, since one jump can delete an activity and create the next
            // within the same frame.
            EXPECT_GE(activities[i].f, activities[i - 1].f);
        }
    }
    EXPECT_GT(activities[3].f, activities[2].f);

    // Process death drops the controller with what it holds, and traces nothing.
    harness.kill();
    EXPECT_FALSE(ActivityController::hasInstance());
    EXPECT_EQ(harness.trace().recordsOf("activity").size(), 4u);
    ASSERT_TRUE(harness.launchEpisode());
    EXPECT_TRUE(ActivityController::hasInstance());
    // The relaunch begins again at the first screen and adds to the same trace, so the newest
    // record is the one to read.
    EXPECT_EQ(harness.trace().recordsOf("screen").back().field("screen")->intOr(-1), 1);
}

}  // namespace
