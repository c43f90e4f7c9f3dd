// The restore's machine on its own: the states a restore passes through on
// each screen, read frame by frame, and the transition function refusing a
// change that is no edge. What the restore does to the screen (the timers,
// the seek, the cover, the hold) is tested through the controller in
// ExternalEventsTest.

#include "controller/ExternalEventRestore.h"
#include "tests/support/LogCapture.h"
#include "tests/system/controller/ControllerTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Failures name the states.
static void PrintTo(ExternalEventRestore::State state, std::ostream* out) {
    *out << ExternalEventRestore::stateName(state);
}

namespace {

using controllertest::Scenario;
using State = ExternalEventRestore::State;

class ExternalEventRestoreTest : public Scenario {
protected:
    [[nodiscard]] static State state() { return controller()->view().restore.state; }

    // Every state the controller's restore takes after `act`, in order and
    // read frame by frame, until it is back to IDLE or `seconds` have passed.
    std::vector<State> pathOf(const std::function<void()>& act, double seconds) {
        std::vector<State> path;
        act();
        harness_->runUntil(
            [&] {
                if (path.empty() || path.back() != state()) {
                    path.push_back(state());
                }
                return state() == State::IDLE;
            },
            seconds);
        return path;
    }
    void awayAndBack() {
        harness_->background();
        harness_->stepFrames(5);
        EXPECT_EQ(state(), State::BACKGROUND);
        EXPECT_TRUE(controller()->isPaused());
        harness_->foreground();
    }
};

// --- the paths of a background period ----------------------------------------------

TEST_F(ExternalEventRestoreTest, EachScreenTakesItsOwnPathThroughTheStatesWithoutARefusedMove) {
    struct Case {
        const char* name;
        std::function<void()> reach;
        std::vector<State> path;
    };
    const std::vector<Case> cases = {
        {"intro clip",
         [this] {
             reachHome();
             controller()->doActionMainMenu(ActivityController::MENU_START_ACTIVITY);
             harness_->stepFrames(10);
         },
         {State::IDLE}},
        {"splash clip",
         [this] {
             launch();
             harness_->stepFrames(10);
         },
         {State::RESUME_DELAY, State::IDLE}},
        {"started game",
         [this] {
             reachFirstActivity();
             current()->startGame();
             harness_->stepFrames(5);
         },
         {State::RESUME_DELAY, State::SETTLING, State::IDLE}},
        {"lead-in",
         [this] {
             reachFirstActivity();
             harness_->runFor(1.0);
         },
         // The lead-in stands at its completed seek, not paused: the hold
         // counts playing or paused frames only, so it begins once the child
         // resumes from the playhead.
         {State::RESUME_DELAY, State::WAITING_FOR_PLAYER, State::SEEK_ISSUED, State::SETTLING}},
        {"dead video view",
         [this] {
             reachFirstActivity();
             harness_->settings().videoDead = true;
         },
         {State::RESUME_DELAY, State::WAITING_FOR_PLAYER, State::SEEK_ISSUED, State::RELOADED, State::IDLE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness_.reset();
        harness_ = std::make_unique<RunHarness>(settings());
        writeAssets();
        c.reach();
        ASSERT_EQ(state(), State::IDLE);
        testsupport::LogCapture log;
        harness_->background();
        harness_->stepFrames(5);
        EXPECT_EQ(state(), State::BACKGROUND);
        EXPECT_TRUE(controller()->isPaused());
        const std::vector<State> path = pathOf([&] { harness_->foreground(); }, 16.0);
        EXPECT_EQ(path, c.path);
        EXPECT_FALSE(log.contains("no way from"));
        EXPECT_FALSE(controller()->view().restore.resumeInProgress);
    }
}

TEST_F(ExternalEventRestoreTest, AScreenSwitchEndsTheHoldButNotTheWaitForThePlayer) {
    reachFirstActivity();
    current()->startGame();
    awayAndBack();
    ASSERT_TRUE(harness_->runUntil([&] { return state() == State::SETTLING; }, 4.0));
    controller()->doActionPlayHead(4);
    EXPECT_EQ(state(), State::IDLE);

    // A step that ends while its lead-in waits for the player leaves the
    // wait running; only the back key is freed.
    harness_->settings().videoDead = true;
    awayAndBack();
    ASSERT_TRUE(harness_->runUntil([&] { return state() == State::WAITING_FOR_PLAYER; }, 4.0));
    current()->finishRequested = true;
    harness_->stepFrames(1);
    EXPECT_EQ(state(), State::WAITING_FOR_PLAYER);
    EXPECT_FALSE(controller()->view().restore.resumeInProgress);
}

// --- the transition function -------------------------------------------------------

TEST_F(ExternalEventRestoreTest, AChangeThatIsNoEdgeIsRefusedLoggedAndLeavesTheStateAsItWas) {
    struct Case {
        // Legal moves from IDLE that reach the state under test.
        std::vector<State> reach;
        State to;
        const char* line;
    };
    const Case cases[] = {
        {{}, State::WAITING_FOR_PLAYER, "no way from IDLE to WAITING_FOR_PLAYER"},
        {{}, State::SETTLING, "no way from IDLE to SETTLING"},
        {{State::BACKGROUND}, State::SEEK_ISSUED, "no way from BACKGROUND to SEEK_ISSUED"},
        {{State::RESUME_DELAY}, State::SEEK_ISSUED, "no way from RESUME_DELAY to SEEK_ISSUED"},
        {{State::RESUME_DELAY}, State::RELOADED, "no way from RESUME_DELAY to RELOADED"},
        {{State::RESUME_DELAY, State::WAITING_FOR_PLAYER},
         State::SETTLING,
         "no way from WAITING_FOR_PLAYER to SETTLING"},
        {{State::RESUME_DELAY, State::WAITING_FOR_PLAYER, State::SEEK_ISSUED},
         State::WAITING_FOR_PLAYER,
         "no way from SEEK_ISSUED to WAITING_FOR_PLAYER"},
        {{State::RESUME_DELAY, State::WAITING_FOR_PLAYER, State::RELOADED},
         State::SETTLING,
         "no way from RELOADED to SETTLING"},
        {{State::RESUME_DELAY, State::SETTLING},
         State::WAITING_FOR_PLAYER,
         "no way from SETTLING to WAITING_FOR_PLAYER"},
        {{}, static_cast<State>(ExternalEventRestore::STATE_COUNT), "no way from IDLE to UNKNOWN"},
    };
    launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A machine of its own on the running controller: moves touch nothing else.
        ExternalEventRestore restore(*controller());
        for (State step : c.reach) {
            ASSERT_TRUE(restore.moveTo(step, "reaching the case"));
        }
        const State before = restore.state();
        testsupport::LogCapture log;
        EXPECT_FALSE(restore.moveTo(c.to, "the test"));
        EXPECT_EQ(restore.state(), before);
        EXPECT_TRUE(log.contains(c.line)) << (log.lines.empty() ? "no line" : log.lines.back());
        EXPECT_TRUE(log.contains("the test"));
    }
}

}  // namespace
