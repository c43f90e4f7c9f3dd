/*
 * Runs short scripts from their text to their outcome: the parser turns the text into a script,
 * ScriptRunner plays it over a simulated harness, and the tests check status, line, message,
 * virtual time and the input that arrived. SmallApp is both the launched app and the view the
 * runner reads, so what a script does to it shows at once in its screen and its log. Scripts
 * played through the fixture's play() share one app and one harness, so a second script in a test
 * goes on from the state and the clock the first one left.
 */
#include "activity/CActivity.h"
#include "engine/app/ApplicationDelegate.h"
#include "engine/app/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/event/Accelerometer.h"
#include "engine/event/EventAcceleration.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerAcceleration.h"
#include "engine/event/EventListenerKeyboard.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/event/Touch.h"
#include "engine/res/MissingResources.h"
#include "engine/sched/Scheduler.h"
#include "hosts/sim/RunHarness.h"
#include "player/child/ScriptedChild.h"
#include "player/run/RunTarget.h"
#include "player/run/ScriptRunner.h"
#include "player/script/ScriptParser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

// Stands for the closing step: only its class name matters to the child.
class ClosingStep : public CActivity {
public:
    ClosingStep() : CActivity("closing.mp4", 0.0f) {}
    bool updateActivity(float) override { return false; }
    int getNextActivity() override { return END_OF_EPISODE; }
    const char* getClassName() const override { return "ActivityOutro"; }
};

// A small app behind the run target's view: a splash that gives way to the
// home screen after two seconds, a play button there that opens
// `screenAfterPlay`, and a record of the input that reached it.
class SmallApp : public engine::ApplicationDelegate, public RunTarget {
public:
    // Used twice: for the splash before home and for the time the closing step plays.
    static constexpr double SPLASH_SECONDS = 2.0;

    bool applicationDidFinishLaunching() override {
        // Counted over the life of this object, so a launch after a kill adds to it.
        ++launches;
        // Reported in the order of the list, which makes its last entry the latest resource not
        // found.
        for (const std::string& name : missingAtLaunch) {
            engine::MissingResources::report(engine::MissingResources::Kind::File, name);
        }
        engine::Director* director = engine::Director::getInstance();
        engine::Scene* scene = engine::Scene::create();
        director->runWithScene(scene);
        button_ = engine::Node::create();
        // With its position the button spans x 200 to 300 and y 100 to 150, so its middle is
        // 250,125. The touch handler tests the same bounds by hand; change both together.
        button_->setContentSize(engine::Size(100.0f, 50.0f));
        button_->setPosition(200.0f, 100.0f);
        scene->addChild(button_);
        screen_ = 1;
        // Below zero means not stamped yet. The first update after the launch sets it, so a
        // relaunch gets a whole splash of its own.
        launchedAt_ = -1.0;
        director->getScheduler()->scheduleUpdate(
            scene,
            [this](float) {
                const double now = engine::Director::getInstance()->getTotalTime();
                if (launchedAt_ < 0.0) {
                    launchedAt_ = now;
                }
                // Only screen 1 gives way here, so a later screen is not pulled back home by the
                // splash's clock.
                if (screen_ == 1 && now - launchedAt_ >= SPLASH_SECONDS) {
                    screen_ = 2;
                }
                // The closing step plays for a while, then the app comes home.
                if (closing_ != nullptr && now - closingAt_ >= SPLASH_SECONDS) {
                    // Gives up the reference taken with `new` when play was tapped. The pointer is
                    // cleared at once, since currentActivity() hands it out.
                    closing_->release();
                    closing_ = nullptr;
                    screen_ = 2;
                }
            },
            0, false);

        auto* touches = engine::EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
            // Logged before the hit test, so touches that miss the button, or come on another
            // screen, are on record too.
            input.push_back("down " + point(touch));
            const engine::Vec2 at = touch->getLocation();
            // The button answers on the home screen only; a touch there during the splash is
            // logged and does nothing more.
            if (screen_ == 2 && at.x >= 200 && at.x <= 300 && at.y >= 100 && at.y <= 150) {
                screen_ = screenAfterPlay;
                if (playsClosingStep) {
                    // From here currentActivity() returns the closing step, until the update above
                    // has let it play for SPLASH_SECONDS.
                    closing_ = new ClosingStep();
                    closingAt_ = engine::Director::getInstance()->getTotalTime();
                }
            }
            // Claims the touch, so that its moves and its end come to this listener as well.
            return true;
        };
        touches->onTouchMoved = [this](engine::Touch* touch, engine::Event*) {
            input.push_back("move " + point(touch));
        };
        touches->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
            input.push_back("up " + point(touch));
        };
        director->getEventDispatcher()->addEventListenerWithFixedPriority(touches, 1);

        auto* keys = engine::EventListenerKeyboard::create();
        keys->onKeyReleased = [this](engine::EventKeyboard::KeyCode key, engine::Event*) {
            // Any key other than back is logged as "menu".
            input.push_back(key == engine::EventKeyboard::KeyCode::KEY_BACK ? "back" : "menu");
        };
        director->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 1);

        engine::Accelerometer::getInstance()->setEnabled(true);
        auto* tilts =
            engine::EventListenerAcceleration::create([this](engine::Acceleration* a, engine::Event*) {
                // Logs x in tenths as a whole number: a tilt of 0.5 becomes "tilt 5". The other
                // axes are left out.
                input.push_back("tilt " + std::to_string(static_cast<int>(a->x * 10)));
            });
        director->getEventDispatcher()->addEventListenerWithFixedPriority(tilts, 1);
        return true;
    }
    void applicationDidEnterBackground() override { input.push_back("background"); }
    void applicationWillEnterForeground() override { input.push_back("foreground"); }

    engine::ApplicationDelegate& delegate() override { return *this; }
    void attach(RunHarness& harness) override {
        // Run when the simulated process dies. The button went with its scene, so the pointer is
        // dropped, and screen 0 keeps a later `until screen 2` from passing on the dead app's
        // state.
        harness.setProcessDeathHook([this] {
            ++deaths;
            screen_ = 0;
            button_ = nullptr;
        });
    }
    int screen() const override { return screen_; }
    CActivity* currentActivity() const override { return closing_; }
    int currentFlow() const override { return 0; }
    // Null away from home, and on home as well when hideButton is set, which leaves the child
    // nothing to tap.
    engine::Node* playButton() const override { return screen_ == 2 && !hideButton ? button_ : nullptr; }
    PlayHead* playHead() const override { return nullptr; }

    int screenAfterPlay = 3;
    // Play opens the closing step on the activity screen.
    bool playsClosingStep = false;
    bool hideButton = false;
    // Reported as not found as the app launches.
    std::vector<std::string> missingAtLaunch;
    int launches = 0;
    int deaths = 0;
    // What reached the app, oldest first. Touches, keys, tilts and lifecycle calls share the one
    // list, so a test can check their order across kinds.
    std::vector<std::string> input;

private:
    // "x,y", and "#id" after it for any finger but the first.
    static std::string point(engine::Touch* touch) {
        // Positions are cut to whole numbers: finger 2 at 5,5 reads "5,5#2", and finger 0 at the
        // same place reads "5,5".
        return std::to_string(static_cast<int>(touch->getLocation().x)) + "," +
               std::to_string(static_cast<int>(touch->getLocation().y)) +
               (touch->getId() != 0 ? "#" + std::to_string(touch->getId()) : std::string());
    }

    int screen_ = 0;
    double launchedAt_ = -1.0;
    // Belongs to the scene it was added to; this is only a way to find it.
    engine::Node* button_ = nullptr;
    CActivity* closing_ = nullptr;
    double closingAt_ = 0.0;
};

// Holds the app and the harness that play() uses; GoogleTest makes a new pair for each test.
class ScriptRunnerTest : public ::testing::Test {
protected:
    RunOutcome play(const std::string& text, double limit = ScriptRunner::DEFAULT_LIMIT_SECONDS) {
        ScriptParser::Result parsed = ScriptParser::parse(text);
        // A script that does not parse is a mistake in the test: it is reported with its line, and
        // the default outcome goes back in place of a run.
        if (const ScriptError* error = std::get_if<ScriptError>(&parsed)) {
            ADD_FAILURE() << "line " << error->line << ": " << error->reason;
            return {};
        }
        // The runner is new for each call, but the harness and the app are not.
        ScriptRunner runner(harness_, app_);
        runner.setLimit(limit);
        return runner.run(std::get<Script>(parsed));
    }

    // The harness calls the app's death hook as it ends, so the app outlives it.
    SmallApp app_;
    // Members are destroyed in reverse order, so this must stay declared after app_ to end first.
    RunHarness harness_;
};

TEST_F(ScriptRunnerTest, AScriptThatRunsToItsEndIsDone) {
    // Home comes about 2 seconds in and the wait ends near 3.5, so the last line has some half a
    // second left to run until 4.
    const RunOutcome outcome = play("launch\nuntil screen 2 timeout 5\nwait 1.5\nuntil time 4\n");
    EXPECT_EQ(outcome.status, RunOutcome::DONE);
    EXPECT_EQ(outcome.line, 0);
    EXPECT_TRUE(outcome.message.empty());
    EXPECT_EQ(app_.screen(), 2);
    EXPECT_NEAR(harness_.time(), 4.0, RunHarness::FRAME_SECONDS);
}

TEST_F(ScriptRunnerTest, AnUntilThatTimesOutStopsTheRunAtItsLine) {
    const RunOutcome outcome =
        play("launch\n# waits for a screen that never comes\nuntil screen 6 timeout 5\ntap 1 1\n");
    EXPECT_EQ(outcome.status, RunOutcome::TIMED_OUT);
    EXPECT_EQ(outcome.line, 3);
    EXPECT_NE(outcome.message.find("`until screen 6 timeout 5` timed out after 5 s"), std::string::npos)
        << outcome.message;
    EXPECT_NEAR(harness_.time(), 5.0, RunHarness::FRAME_SECONDS);
    EXPECT_TRUE(app_.input.empty()) << "nothing after the failed line runs";
}

TEST_F(ScriptRunnerTest, TheDefaultUntilTimeoutIsAMinute) {
    // Nothing is launched, so the screen stays 0 and only the timeout can end the line.
    const RunOutcome outcome = play("until screen 3\n");
    EXPECT_EQ(outcome.status, RunOutcome::TIMED_OUT);
    EXPECT_NEAR(harness_.time(), ScriptCondition::DEFAULT_TIMEOUT, RunHarness::FRAME_SECONDS);
}

TEST_F(ScriptRunnerTest, TheOverallLimitStopsWaitsUntilsAndAutoplay) {
    // Each text would run past 10 seconds by itself. In the first, the 5 second wait fits and the
    // limit falls 5 seconds into the second wait.
    for (const char* text :
         {"launch\nwait 5\nwait 100\n", "until time 500 timeout 1000\n", "autoplay until screen 6\n"}) {
        SCOPED_TRACE(text);
        // A new app and harness for each text, so each clock starts at 0 and the limit can be
        // checked as 10 seconds.
        SmallApp app;
        RunHarness harness;
        ScriptRunner runner(harness, app);
        runner.setLimit(10.0);
        const RunOutcome outcome = runner.run(std::get<Script>(ScriptParser::parse(text)));
        EXPECT_EQ(outcome.status, RunOutcome::TIMED_OUT);
        EXPECT_NE(outcome.message.find("limit of 0:10 of virtual time"), std::string::npos)
            << outcome.message;
        EXPECT_NEAR(harness.time(), 10.0, RunHarness::FRAME_SECONDS);
    }
    // Played with the default limit: 20000 seconds is more than the 10800 that the message shows
    // as 3:00:00.
    const RunOutcome limitOfThreeHours = play("wait 20000\n");
    EXPECT_EQ(limitOfThreeHours.status, RunOutcome::TIMED_OUT);
    EXPECT_NE(limitOfThreeHours.message.find("3:00:00"), std::string::npos) << limitOfThreeHours.message;
    EXPECT_NEAR(harness_.time(), ScriptRunner::DEFAULT_LIMIT_SECONDS, RunHarness::FRAME_SECONDS);
}

// No single command outruns the limit, however long it asks to run.
TEST_F(ScriptRunnerTest, TheLimitBoundsEveryCommandFrameByFrame) {
    const std::vector<std::pair<const char*, std::int64_t>> cases = {
        {"launch\ndrag 10 20 300 40 10000000\ntap 1 1\n", 2},
        {"launch\nwait 40000000\n", 2},
        {"launch\nautoplay\n", 2},
        {"launch\nuntil time 1e12 timeout 1e12\n", 2},
    };
    for (const auto& [text, line] : cases) {
        SCOPED_TRACE(text);
        SmallApp app;
        RunHarness harness;
        ScriptRunner runner(harness, app);
        runner.setLimit(10.0);
        const RunOutcome outcome = runner.run(std::get<Script>(ScriptParser::parse(text)));
        EXPECT_EQ(outcome.status, RunOutcome::TIMED_OUT);
        EXPECT_EQ(outcome.line, line);
        EXPECT_NE(outcome.message.find("limit of 0:10"), std::string::npos) << outcome.message;
        // Ten seconds at 60 frames a second, to the frame: a command that overran by even one
        // would show here.
        EXPECT_EQ(harness.frame(), 600u);
        EXPECT_EQ(harness.frameLimit(), RunHarness::NO_FRAME_LIMIT)
            << "the run gives the harness back unbounded";
    }
    // A drag cut short lifts its finger where it got to.
    SmallApp app;
    RunHarness harness;
    ScriptRunner runner(harness, app);
    // The drag asks for 1000 units in 100 seconds. A limit of 1 second leaves it a hundredth of
    // the way, so the finger lifts at 10,0.
    runner.setLimit(1.0);
    (void)runner.run(std::get<Script>(ScriptParser::parse("launch\ndrag 0 0 1000 0 100\n")));
    ASSERT_FALSE(app.input.empty());
    EXPECT_EQ(app.input.back(), "up 10,0");
}

TEST_F(ScriptRunnerTest, FingersTouchIndependently) {
    // Fingers 1 and 2 are down together, and finger 2 lifts without disturbing finger 1. The last
    // drag, 0.02 seconds, is little more than a frame long and arrives as one move to its end.
    const RunOutcome outcome = play(
        "launch\nwait 0.1\ndown 1 1 finger 1\ndown 5 5 finger 2\nup 5 5 finger 2\nmove 2 2 finger 1\n"
        "up 3 3\nup 2 2 finger 1\ntap 7 7 finger 4\ndrag 0 0 10 0 0.02 finger 3\n");
    ASSERT_EQ(outcome.status, RunOutcome::DONE) << outcome.message;
    // `up 3 3` is finger 0, which is not down: nothing reaches the app.
    const std::vector<std::string> expected = {"down 1,1#1",  "down 5,5#2", "up 5,5#2", "move 2,2#1",
                                               "up 2,2#1",    "down 7,7#4", "up 7,7#4", "down 0,0#3",
                                               "move 10,0#3", "up 10,0#3"};
    EXPECT_EQ(app_.input, expected);
}

TEST_F(ScriptRunnerTest, APictureThatCannotBeMadeStopsTheRunAtItsLine) {
    // The folder does not exist, so the file cannot be written; the status tells this apart from a
    // timeout.
    const RunOutcome outcome = play("launch\nwait 0.5\nshot /nonexistent-dir/never/x.png\ntap 1 1\n");
    EXPECT_EQ(outcome.status, RunOutcome::NO_PICTURE);
    EXPECT_EQ(outcome.line, 3);
    EXPECT_NE(outcome.message.find("`shot /nonexistent-dir/never/x.png`: no picture was made: "),
              std::string::npos)
        << outcome.message;
    EXPECT_TRUE(app_.input.empty()) << "nothing after the failed line runs";
}

TEST_F(ScriptRunnerTest, InputLinesReachTheAppAsTouchesKeysTiltsAndLifecycle) {
    // The drag takes 0.05 seconds, which is three frames, so its 30 units arrive as moves to 10,
    // 20 and 30 before the finger lifts.
    const RunOutcome outcome = play(
        "launch\nwait 0.1\ntap 10 20\ndown 5 6\nmove 7 8\nup 9 10\ndrag 0 0 30 0 0.05\nback\nmenu\ntilt 0.5 "
        "0 0\n"
        "background\nforeground\n");
    ASSERT_EQ(outcome.status, RunOutcome::DONE) << outcome.message;
    const std::vector<std::string> expected = {
        "down 10,20", "up 10,20", "down 5,6", "move 7,8", "up 9,10", "down 0,0",   "move 10,0", "move 20,0",
        "move 30,0",  "up 30,0",  "back",     "menu",     "tilt 5",  "background", "foreground"};
    EXPECT_EQ(app_.input, expected);
}

TEST_F(ScriptRunnerTest, HostLinesChangeTheDeviceSettings) {
    // There is no `launch` here: the settings can be changed before an app runs.
    const RunOutcome outcome = play(
        "host screen 1024x768\nhost api 21\nhost mic off\nhost recording off\nhost network off\n"
        "host old-device on\nhost reset-pref on\nhost video-dead on\nhost missing "
        "HostActivity.isMicPresent\n");
    ASSERT_EQ(outcome.status, RunOutcome::DONE);
    const SimSettings& s = harness_.settings();
    EXPECT_EQ(s.screenWidth, 1024);
    EXPECT_EQ(s.screenHeight, 768);
    EXPECT_EQ(s.apiLevel, 21);
    EXPECT_FALSE(s.mic);
    EXPECT_FALSE(s.recording);
    EXPECT_FALSE(s.network);
    EXPECT_TRUE(s.oldDevice);
    EXPECT_TRUE(s.resetPref);
    EXPECT_TRUE(s.videoDead);
    // The name in the script is split at its dot into class and method. Only that method goes
    // missing; another one of the same class stays.
    EXPECT_TRUE(s.isMissing("HostActivity", "isMicPresent"));
    EXPECT_FALSE(s.isMissing("HostActivity", "getMicPermission"));
}

TEST_F(ScriptRunnerTest, KillEndsTheProcessAndALaterLaunchStartsAFreshOne) {
    const RunOutcome outcome = play("launch\nuntil screen 2 timeout 5\nkill\nuntil screen 2 timeout 1\n");
    EXPECT_EQ(outcome.status, RunOutcome::TIMED_OUT);
    EXPECT_EQ(outcome.line, 4);
    EXPECT_EQ(app_.deaths, 1);
    EXPECT_FALSE(harness_.isLaunched());

    // Played on the same harness. With a timeout of 0 the splash must be showing as soon as
    // `launch` is done, which proves the app did not resume on the home screen.
    const RunOutcome again = play("launch\nuntil screen 1 timeout 0\nuntil screen 2 timeout 5\n");
    EXPECT_EQ(again.status, RunOutcome::DONE) << again.message;
    EXPECT_EQ(app_.launches, 2);
}

TEST_F(ScriptRunnerTest, AutoplayTapsPlayOnTheHomeScreen) {
    const RunOutcome outcome = play("launch\nautoplay until screen 3 timeout 10\n");
    ASSERT_EQ(outcome.status, RunOutcome::DONE) << outcome.message;
    ASSERT_GE(app_.input.size(), 2u);
    // The child works this point out from the node: 200 plus half of 100, and 100 plus half of 50.
    EXPECT_EQ(app_.input[0], "down 250,125") << "the middle of the button";
    EXPECT_EQ(app_.input[1], "up 250,125");
}

TEST_F(ScriptRunnerTest, AutoplayStopsAtAFlowStepThatIsNotBuilt) {
    // Play leads to the activity screen, but with playsClosingStep off there is no current
    // activity on it. Autoplay reads that as a step the app lacks and stops at its own line, so
    // the last wait does not run.
    app_.screenAfterPlay = 6;
    const RunOutcome outcome = play("launch\nwait 1\nautoplay\nwait 1\n");
    EXPECT_EQ(outcome.status, RunOutcome::TIMED_OUT);
    EXPECT_EQ(outcome.line, 3);
    EXPECT_NE(outcome.message.find("flow step 1 (Activity1_2) is not built into this app"), std::string::npos)
        << outcome.message;
}

TEST_F(ScriptRunnerTest, AutoplayWithoutUntilEndsWhenTheEpisodeComesHomeAfterItsClosingStep) {
    app_.screenAfterPlay = 6;
    app_.playsClosingStep = true;
    // A timeout of 0 on the last line asks that the app is home already when autoplay ends.
    const RunOutcome outcome = play("launch\nautoplay\nuntil screen 2 timeout 0\n");
    EXPECT_EQ(outcome.status, RunOutcome::DONE) << outcome.message;
    EXPECT_EQ(app_.currentActivity(), nullptr);
    // Splash, the tap, two seconds of the closing step: no waiting beyond.
    EXPECT_LT(harness_.time(), 5.0);
}

TEST_F(ScriptRunnerTest, AutoplayGivesUpOnAScreenThatNeverChangesNamingTheLastFileNotFound) {
    // Home is reached but offers no button, so the child has nothing to press and the screen stays
    // at 2.
    app_.hideButton = true;
    // Two names, so that the message shows which one is picked: the one reported last.
    app_.missingAtLaunch = {"storefront_bg.png", "int03_BG.png"};
    const RunOutcome outcome = play("launch\nautoplay\n");
    EXPECT_EQ(outcome.status, RunOutcome::TIMED_OUT);
    EXPECT_EQ(outcome.line, 2);
    EXPECT_NE(
        outcome.message.find(
            "screen 2 did not change for 20 minutes; the last resource that failed to load: int03_BG.png"),
        std::string::npos)
        << outcome.message;
}

TEST_F(ScriptRunnerTest, AutoplayUntilTimesOutWithItsOwnTimeout) {
    // The app is not launched and screen 2 never comes; the 3 seconds given on the line count, not
    // the default minute.
    const RunOutcome outcome = play("autoplay until screen 2 timeout 3\n");
    EXPECT_EQ(outcome.status, RunOutcome::TIMED_OUT);
    EXPECT_EQ(outcome.line, 1);
    EXPECT_NE(outcome.message.find("timed out after 3 s"), std::string::npos) << outcome.message;
}

// The child looks at whether the host listens, not at any game: it answers
// each listening turn once, half a second in, or lets it pass when silent.
TEST_F(ScriptRunnerTest, TheChildAnswersEachListeningTurnOnceUnlessSilent) {
    // Brings the app to screen 3, where playButton() is null, so the child has no button to tap
    // during the turns below.
    ASSERT_EQ(play("launch\nautoplay until screen 3 timeout 10\n").status, RunOutcome::DONE);
    for (bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silent" : "speaking");
        ScriptedChild child(harness_, app_);
        child.setSilent(silent);
        // Drops the records of the run so far and of the pass before, so the answers counted
        // belong to this turn.
        harness_.trace().clearRecords();
        const double turnAt = harness_.time();
        harness_.host().voice().startListening();
        harness_.runUntil(
            [&] {
                // The condition never holds, so the child acts for the full 2 seconds, and a
                // second answer to the same turn would be caught.
                child.act();
                return false;
            },
            2.0);
        std::vector<double> answers;
        for (const TraceRecord& record : harness_.trace().recordsOf("native")) {
            if (record.field("name")->textOr("") == "onVoiceDetectedNative") {
                answers.push_back(record.t);
            }
        }
        if (silent) {
            EXPECT_TRUE(answers.empty());
        } else {
            ASSERT_EQ(answers.size(), 1u);
            // Answers fall on whole frames, so one may come up to a frame and a half away from the
            // exact delay.
            EXPECT_NEAR(answers[0], turnAt + ScriptedChild::ANSWER_DELAY_SECONDS,
                        RunHarness::FRAME_SECONDS * 1.5);
        }
        // Ends the turn, so that the next pass opens a new one and does not carry on with this
        // one.
        harness_.host().voice().stopListening();
    }
}

TEST(FormatClockTest, ShowsMinutesAndSecondsAndHoursPastAnHour) {
    EXPECT_EQ(formatClock(0.0), "0:00");
    // Parts of a second are dropped: 41.4 shows as 0:41.
    EXPECT_EQ(formatClock(41.4), "0:41");
    // 727 is 12 times 60 plus 7; the seconds are padded to two digits.
    EXPECT_EQ(formatClock(727.0), "12:07");
    // From an hour on, the minutes are padded as well.
    EXPECT_EQ(formatClock(10800.0), "3:00:00");
    // A time below zero shows as zero, with no sign.
    EXPECT_EQ(formatClock(-3.0), "0:00");
}

}  // namespace
