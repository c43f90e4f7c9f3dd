/*
 * Drives a scheduler by hand, one update(dt) per simulated frame, and checks on which frames its
 * call-backs run. The fixture raises frame_ before each update, and recorders note that number
 * with the dt they receive, so most expectations are exact frame lists. Within an update, the
 * per-target updates run first in order of priority, then the timers. Many tests change the
 * schedule from inside a call-back, since removal, pausing and renewal have to hold for the rest
 * of the same frame. A random churn run repeats this against a small model of what may still run.
 */
#include "engine/sched/Scheduler.h"
#include "tests/support/LogCapture.h"

#include "engine/base/Log.h"
#include "engine/base/Ref.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::Scheduler;

constexpr float kFrame = 1.0f / 60.0f;
constexpr unsigned int kForever = Scheduler::REPEAT_FOREVER;

using testsupport::LogCapture;

struct Call {
    int frame;
    float dt;
};

class SchedulerTest : public ::testing::Test {
protected:
    // Frames count from 1, because frame_ goes up before the update that the call-backs see. Tests
    // that call scheduler_.update() directly leave frame_ where it was.
    void runFrames(int frames, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) {
            ++frame_;
            scheduler_.update(dt);
        }
    }

    // A call-back that records the frame and dt of each call.
    std::function<void(float)> recorder(std::vector<Call>& calls) {
        // The vector is held by reference, so it must stay alive for as long as updates can reach
        // the timer.
        return [this, &calls](float dt) { calls.push_back({frame_, dt}); };
    }

    static std::vector<int> framesOf(const std::vector<Call>& calls) {
        std::vector<int> frames;
        for (const Call& call : calls) {
            frames.push_back(call.frame);
        }
        return frames;
    }

    Scheduler scheduler_;
    int frame_ = 0;
    int plain_ = 0;  // a target that is no engine object
    int other_ = 0;
};

// A small engine object with member call-backs.
class Ticker : public engine::Ref {
public:
    explicit Ticker(const int* clock) : clock_(clock) {}
    void tick(float) { ticks.push_back(*clock_); }
    void tock(float) { tocks.push_back(*clock_); }
    std::vector<int> ticks;
    std::vector<int> tocks;

private:
    const int* clock_;
};

// --- timing ------------------------------------------------------------------

struct TimingCase {
    const char* name;
    float interval;
    // Calls after the first: 2 means three calls in all, 0 a one-shot.
    unsigned int repeat;
    float delay;
    int firstFrame;
    int periodFrames;
    int calls;  // -1: until the end of the run
    // The first call gets the time waited since scheduling, which is the delay if there is one.
    // Later calls get the interval, or the frame's dt for an every-frame timer.
    float firstDt;
    float laterDt;
};

// GoogleTest finds this by argument type and prints the case name in a failure; without it the
// struct would show as raw bytes.
void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

class SchedulerTimingTest : public SchedulerTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(SchedulerTimingTest, FiresOnExactFramesWithoutDrift) {
    const TimingCase& c = GetParam();
    // 6000 frames are 100 simulated seconds, long enough for rounding errors in the summed dt to
    // build up and show as a call one frame early or late.
    constexpr int kRun = 6000;
    std::vector<Call> calls;
    scheduler_.schedule(recorder(calls), &plain_, c.interval, c.repeat, c.delay, false, "t");
    runFrames(kRun);

    std::vector<int> expected;
    // For HalfRepeatedTwice this lists 30, 60 and 90 and stops at its three calls; an endless
    // timer goes on to frame 6000 at most.
    for (int f = c.firstFrame; f <= kRun && (c.calls < 0 || static_cast<int>(expected.size()) < c.calls);
         f += c.periodFrames) {
        expected.push_back(f);
    }
    EXPECT_EQ(framesOf(calls), expected);
    ASSERT_FALSE(calls.empty());
    EXPECT_FLOAT_EQ(calls.front().dt, c.firstDt);
    if (calls.size() > 1) {
        EXPECT_FLOAT_EQ(calls.back().dt, c.laterDt);
    }
    // A timer that has used up its calls removes itself; an endless one is still there.
    EXPECT_EQ(scheduler_.isScheduled("t", &plain_), c.calls < 0);
}

// A delay stands in for the first interval and is not added to it: QuarterAfterDelay waits 1 s, so
// it fires on frame 60 and then every 15 frames, at 75, 90 and so on. FifthTenCallsAfterDelay
// makes 1 + 9 calls, the last on frame 120.
INSTANTIATE_TEST_SUITE_P(
    Table, SchedulerTimingTest,
    ::testing::Values(TimingCase{"OneSecond", 1.0f, kForever, 0.0f, 60, 60, -1, 1.0f, 1.0f},
                      TimingCase{"Tenth", 0.1f, kForever, 0.0f, 6, 6, -1, 0.1f, 0.1f},
                      TimingCase{"Twentieth", 0.05f, kForever, 0.0f, 3, 3, -1, 0.05f, 0.05f},
                      TimingCase{"ThreeSeconds", 3.0f, kForever, 0.0f, 180, 180, -1, 3.0f, 3.0f},
                      // As a float, 241/60 s lies above the sum of 241 frames.
                      TimingCase{"PeriodRoundedAboveItsFrames", 241.0f / 60.0f, kForever, 0.0f, 241, 241, -1,
                                 241.0f / 60.0f, 241.0f / 60.0f},
                      TimingCase{"HalfRepeatedTwice", 0.5f, 2, 0.0f, 30, 30, 3, 0.5f, 0.5f},
                      TimingCase{"EveryFrameRepeatedThrice", 0.0f, 3, 0.0f, 1, 1, 4, kFrame, kFrame},
                      TimingCase{"QuarterAfterDelay", 0.25f, kForever, 1.0f, 60, 15, -1, 1.0f, 0.25f},
                      TimingCase{"FifthTenCallsAfterDelay", 0.2f, 9, 0.2f, 12, 12, 10, 0.2f, 0.2f},
                      TimingCase{"EveryFrameAfterDelay", 0.0f, kForever, 0.5f, 30, 1, -1, 0.5f, kFrame},
                      TimingCase{"OneShotAfterDelay", 0.0f, 0, 3.0f, 180, 1, 1, 3.0f, 3.0f},
                      TimingCase{"OneShotAfterInterval", 2.0f, 0, 0.0f, 120, 1, 1, 2.0f, 2.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, LongFrameCallsOncePerElapsedIntervalAndCapsAStall) {
    std::vector<Call> calls;
    scheduler_.schedule(recorder(calls), &plain_, 0.1f, false, "t");
    // 1.05 s holds ten whole intervals of 0.1 s and leaves 0.05 s over. The next update brings
    // that to 0.11 s, enough for the eleventh call.
    scheduler_.update(1.05f);
    ASSERT_EQ(calls.size(), 10u);
    for (const Call& call : calls) {
        EXPECT_FLOAT_EQ(call.dt, 0.1f);
    }
    scheduler_.update(0.06f);
    EXPECT_EQ(calls.size(), 11u);

    // A clock that stood still for an hour must not turn into 36,000 calls,
    // and the timer keeps its period afterwards.
    calls.clear();
    scheduler_.update(3600.0f);
    EXPECT_GE(calls.size(), 10u);
    EXPECT_LE(calls.size(), 1000u);
    calls.clear();
    // Whatever the cap cut off must be dropped; a kept backlog would give more than one call here.
    scheduler_.update(0.1f);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(SchedulerTest, EveryFrameTimerGetsScaledDtAndNegativeDtCountsAsZero) {
    std::vector<Call> everyFrame;
    std::vector<Call> second;
    scheduler_.schedule(recorder(everyFrame), &plain_, 0.0f, false, "frame");
    scheduler_.schedule(recorder(second), &plain_, 1.0f, false, "second");

    scheduler_.setTimeScale(2.0f);
    // 30 frames at twice the speed add up to 1 s, so the one-second timer fires on frame 30.
    runFrames(30);
    EXPECT_EQ(framesOf(second), std::vector<int>{30});
    ASSERT_EQ(everyFrame.size(), 30u);
    EXPECT_FLOAT_EQ(everyFrame.back().dt, 2.0f * kFrame);

    scheduler_.setTimeScale(1.0f);
    // These 100 frames move frame_ to 130 but no time. The one-second timer neither advances nor
    // loses time, so its next call comes 60 frames later, on 190.
    runFrames(100, -1.0f);
    EXPECT_EQ(second.size(), 1u);
    EXPECT_FLOAT_EQ(everyFrame.back().dt, 0.0f);
    runFrames(60);
    EXPECT_EQ(framesOf(second), (std::vector<int>{30, 190}));
}

// --- renewal -----------------------------------------------------------------

TEST_F(SchedulerTest, RenewingEveryFrameKeepsTheElapsedTime) {
    // An update that keeps asking for a 0.1 s timer must still see it fire
    // every 0.1 s: one timer, its count never reset.
    std::vector<Call> bursts;
    // Updates run before timers, so from frame 2 on each renewal comes just before the timer's own
    // turn. A reset there would keep it from ever firing.
    scheduler_.scheduleUpdate(
        &plain_, [&](float) { scheduler_.schedule(recorder(bursts), &plain_, 0.1f, false, "burst"); }, 0,
        false);
    runFrames(60);
    // Scheduled on frame 1, it counts from frame 2.
    EXPECT_EQ(framesOf(bursts), (std::vector<int>{7, 13, 19, 25, 31, 37, 43, 49, 55}));
}

struct ShortenCase {
    const char* name;
    bool asDelay;  // a one-shot held back by its delay, or by its interval
    int renewAtFrame;
    int expectedFrame;
};

void PrintTo(const ShortenCase& c, std::ostream* os) { *os << c.name; }

class SchedulerShortenTest : public SchedulerTest, public ::testing::WithParamInterface<ShortenCase> {};

TEST_P(SchedulerShortenTest, ShorterPeriodCountsFromTheOriginalStart) {
    const ShortenCase& c = GetParam();
    std::vector<Call> calls;
    auto scheduleIdle = [&](float seconds) {
        if (c.asDelay) {
            scheduler_.schedule(recorder(calls), &plain_, 0.0f, 0, seconds, false, "idle");
        } else {
            scheduler_.schedule(recorder(calls), &plain_, seconds, 0, 0.0f, false, "idle");
        }
    };
    scheduleIdle(25.0f);
    runFrames(c.renewAtFrame);
    // Renewed at frame 600, the 21 s count from frame 0 and end on 1260, not on 1860. Renewed at
    // 1380, 23 s have already passed, so it fires on the next frame.
    scheduleIdle(21.0f);
    // Runs well past frame 1500, where the old 25 s would end, and past any restarted count, so a
    // second or late call would show.
    runFrames(2000);
    EXPECT_EQ(framesOf(calls), std::vector<int>{c.expectedFrame});
}

INSTANTIATE_TEST_SUITE_P(Table, SchedulerShortenTest,
                         ::testing::Values(ShortenCase{"DelayRenewedEarly", true, 600, 1260},
                                           ShortenCase{"DelayRenewedPastNewPeriod", true, 1380, 1381},
                                           ShortenCase{"IntervalRenewedEarly", false, 600, 1260},
                                           ShortenCase{"IntervalRenewedPastNewPeriod", false, 1380, 1381}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, TimerChangesItsOwnPeriodFromItsCall) {
    std::vector<int> frames;
    std::function<void(float)> tick = [&](float) {
        frames.push_back(frame_);
        // The shorter period counts from this second call on frame 120, which puts the next ones
        // on 150, 180, 210 and 240.
        if (frames.size() == 2) {
            scheduler_.schedule(tick, &plain_, 0.5f, false, "t");
        }
    };
    scheduler_.schedule(tick, &plain_, 1.0f, false, "t");
    runFrames(240);
    EXPECT_EQ(frames, (std::vector<int>{60, 120, 150, 180, 210, 240}));
}

TEST_F(SchedulerTest, OneShotSchedulesItselfAgainFromItsLastCall) {
    std::vector<int> frames;
    std::function<void(float)> once = [&](float) {
        frames.push_back(frame_);
        // Scheduling from inside its last call must win over the removal of a finished one-shot.
        // Each new 0.5 s runs from that call, giving 30, 60 and 90; the third call schedules
        // nothing and the timer is gone.
        if (frames.size() < 3) {
            scheduler_.schedule(once, &plain_, 0.0f, 0, 0.5f, false, "once");
        }
    };
    scheduler_.schedule(once, &plain_, 0.0f, 0, 0.5f, false, "once");
    runFrames(200);
    EXPECT_EQ(frames, (std::vector<int>{30, 60, 90}));
    EXPECT_FALSE(scheduler_.isScheduled("once", &plain_));
}

// --- unscheduling inside call-backs --------------------------------------------

TEST_F(SchedulerTest, UnschedulingItselfFreesNothingWhileItRuns) {
    // The captured text lives in the call-back; reading it after unscheduling
    // would touch freed memory if the timer were destroyed on the spot.
    std::string seen;
    // 64 characters do not fit the small-string buffer of the common standard libraries, so the
    // captured copy lies on the heap, where the address sanitizer can see a read after it is
    // freed.
    const std::string label(64, 'x');
    int calls = 0;
    scheduler_.schedule(
        [&, label](float) {
            ++calls;
            if (calls == 3) {
                scheduler_.unschedule("t", &plain_);
                seen = label;
            }
        },
        &plain_, 0.0f, false, "t");
    runFrames(10);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(seen, label);
    EXPECT_FALSE(scheduler_.isScheduled("t", &plain_));
}

TEST_F(SchedulerTest, UnschedulingAnotherTimerOfTheTargetStopsItThisFrame) {
    std::vector<Call> second;
    // Both timers come due on frame 60, and this one was scheduled first, so it runs first and
    // must stop the other in that very frame. On its later calls there is nothing left to
    // unschedule.
    scheduler_.schedule([&](float) { scheduler_.unschedule("second", &plain_); }, &plain_, 1.0f, false,
                        "first");
    scheduler_.schedule(recorder(second), &plain_, 1.0f, false, "second");
    runFrames(200);
    EXPECT_TRUE(second.empty());
    EXPECT_TRUE(scheduler_.isScheduled("first", &plain_));
}

TEST_F(SchedulerTest, UnschedulingTheTargetOrEverythingStopsTheRestAtOnce) {
    for (bool everything : {false, true}) {
        Scheduler scheduler;
        std::vector<int> log;
        scheduler.scheduleUpdate(
            &plain_, [&](float) { log.push_back(1); }, 10, false);
        scheduler.scheduleUpdate(
            &other_, [&](float) { log.push_back(10); }, 5, false);
        scheduler.schedule(
            [&](float) {
                log.push_back(2);
                if (everything) {
                    scheduler.unscheduleAll();
                } else {
                    scheduler.unscheduleAllForTarget(&plain_);
                }
            },
            &plain_, 0.0f, false, "a");
        scheduler.schedule([&](float) { log.push_back(3); }, &plain_, 0.0f, false, "b");
        scheduler.schedule([&](float) { log.push_back(20); }, &other_, 0.0f, false, "c");
        for (int i = 0; i < 3; ++i) {
            scheduler.update(kFrame);
        }
        if (everything) {
            EXPECT_EQ(log, (std::vector<int>{10, 1, 2}));
        } else {
            // The first frame gives 10, 1, 2 and 20: priority 5 runs before 10, and b is dropped
            // in mid-frame. The other two frames give 10 and 20, since the target lost its update
            // along with its timers.
            EXPECT_EQ(log, (std::vector<int>{10, 1, 2, 20, 10, 20, 10, 20}));
        }
        EXPECT_FALSE(scheduler.isScheduled("b", &plain_));
        EXPECT_EQ(scheduler.isScheduled("c", &other_), !everything);
    }
}

// Destroying a target from its own call-back, as a node cleaned up by its
// timer does: its later timers must not run on the freed object.
class SelfDestroying : public engine::Ref {
public:
    explicit SelfDestroying(Scheduler* scheduler) : scheduler_(scheduler) {}
    // Runs while the scheduler is still inside this object's timer, so removal has to work in the
    // middle of an update.
    ~SelfDestroying() override { scheduler_->unscheduleAllForTarget(this); }
    // Gives up the reference that came with `new`, after which `this` is gone; nothing may follow
    // the release.
    void finish(float) { release(); }
    void touch(float) { ++touched; }
    int touched = 0;

private:
    Scheduler* scheduler_;
};

TEST_F(SchedulerTest, TargetDestroyedInsideItsCallbackRunsNothingMore) {
    auto* target = new SelfDestroying(&scheduler_);
    scheduler_.schedule(engine::schedule_selector(&SelfDestroying::finish), target, 0.5f, false);
    scheduler_.schedule(engine::schedule_selector(&SelfDestroying::touch), target, 0.5f, false);
    // Reaching `touch` would be a use-after-free under the address sanitizer.
    runFrames(100);
    // A new target may take the freed address; it starts clean.
    std::vector<Call> calls;
    // Only the address is passed, since the object behind it is gone. Leftovers of the old target,
    // such as a removal mark, would keep this timer from running.
    scheduler_.schedule(recorder(calls), static_cast<void*>(target), 0.0f, false, "reuse");
    runFrames(1);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(SchedulerTest, UnschedulingWhatWasNeverScheduledDoesNothing) {
    Ticker ticker(&frame_);
    std::vector<Call> calls;
    scheduler_.schedule(recorder(calls), &plain_, 0.0f, false, "kept");
    LogCapture capture;
    scheduler_.unschedule("missing", &plain_);
    // The key exists, but for another target, so the timer must survive; both the target and the
    // name have to match.
    scheduler_.unschedule("kept", &other_);
    scheduler_.unschedule(engine::schedule_selector(&Ticker::tick), &ticker);
    scheduler_.unscheduleUpdate(&plain_);
    scheduler_.unscheduleAllForTarget(&other_);
    scheduler_.unscheduleAllForTarget(nullptr);
    runFrames(2);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_TRUE(capture.lines.empty());
}

// Random scheduling, unscheduling and pausing from inside call-backs, checked
// against a model of what is still scheduled: nothing removed may run again,
// nothing paused may run, and the address sanitizer sees every stale access.
class SchedulerChurn {
public:
    static constexpr int kTargets = 6;
    static constexpr int kKeys = 3;

    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            for (int op = 0; op < 3; ++op) {
                act();
            }
            scheduler_.update(kFrame);
        }
    }
    int calls = 0;

private:
    // One random step, applied to the scheduler and at once to the model. Scheduling a timer takes
    // three of the nine draws, so that removals do not empty the scheduler.
    void act() {
        int t = pick(kTargets);
        int k = pick(kKeys);
        switch (pick(9)) {
            case 0:
            case 1:
            case 2: {
                static constexpr float kIntervals[] = {0.0f, 0.05f, 0.1f};
                static constexpr unsigned int kRepeats[] = {0, 2, kForever};
                // The compiler may evaluate the pick() calls in these arguments in any order, so
                // another compiler can produce a different run from the same seed.
                scheduler_.schedule([this, t, k](float) { onTimer(t, k); }, &targets_[t], kIntervals[pick(3)],
                                    kRepeats[pick(3)], pick(2) == 0 ? 0.0f : 0.05f, pick(4) == 0, key(k));
                // The model says what may run, not what must: a timer that ends after its last
                // repeat stays marked.
                timers_[t][k] = true;
                break;
            }
            case 3:
                scheduler_.unschedule(key(k), &targets_[t]);
                timers_[t][k] = false;
                break;
            case 4:
                scheduler_.unscheduleAllForTarget(&targets_[t]);
                for (bool& live : timers_[t]) {
                    live = false;
                }
                updates_[t] = false;
                break;
            case 5:
                // Priorities from -1 to 1, so an update added in mid-frame can fall before, beside
                // or after the running one.
                scheduler_.scheduleUpdate(
                    &targets_[t], [this, t](float) { onUpdate(t); }, pick(3) - 1, pick(4) == 0);
                updates_[t] = true;
                break;
            case 6:
                scheduler_.unscheduleUpdate(&targets_[t]);
                updates_[t] = false;
                break;
            case 7:
                // Pausing is not in the model; the call-backs ask the scheduler itself whether
                // their target is paused.
                scheduler_.pauseTarget(&targets_[t]);
                break;
            default:
                // Removing everything happens in one of 40 of these draws, 1 in 360 overall; much
                // more often, it would keep the scheduler nearly empty.
                if (pick(40) == 0) {
                    scheduler_.unscheduleAll();
                    for (int i = 0; i < kTargets; ++i) {
                        updates_[i] = false;
                        for (bool& live : timers_[i]) {
                            live = false;
                        }
                    }
                } else {
                    scheduler_.resumeTarget(&targets_[t]);
                }
                break;
        }
    }

    void onTimer(int t, int k) {
        ++calls;
        // Checked before act(), which may itself remove or pause this very timer.
        EXPECT_TRUE(timers_[t][k]) << "timer " << k << " of target " << t << " ran after its removal";
        EXPECT_FALSE(scheduler_.isTargetPaused(&targets_[t]));
        act();
    }

    void onUpdate(int t) {
        ++calls;
        EXPECT_TRUE(updates_[t]) << "update of target " << t << " ran after its removal";
        EXPECT_FALSE(scheduler_.isTargetPaused(&targets_[t]));
        act();
    }

    int pick(int n) { return static_cast<int>(random_() % static_cast<unsigned int>(n)); }
    static std::string key(int k) { return "key" + std::to_string(k); }

    Scheduler scheduler_;
    std::mt19937 random_{12345};
    int targets_[kTargets] = {};
    bool timers_[kTargets][kKeys] = {};
    bool updates_[kTargets] = {};
};

TEST(SchedulerChurnTest, NothingRemovedOrPausedRunsUnderRandomChurn) {
    SchedulerChurn churn;
    churn.run(3000);
    // The churn must actually have exercised call-backs.
    EXPECT_GT(churn.calls, 1000);
}

// --- pausing -------------------------------------------------------------------

TEST_F(SchedulerTest, PauseHoldsTimersAndUpdateWhereTheyStand) {
    std::vector<Call> timer;
    int updates = 0;
    scheduler_.schedule(recorder(timer), &plain_, 1.0f, false, "t");
    scheduler_.scheduleUpdate(
        &plain_, [&](float) { ++updates; }, 0, false);
    runFrames(30);
    scheduler_.pauseTarget(&plain_);
    EXPECT_TRUE(scheduler_.isTargetPaused(&plain_));
    // Scheduled while paused: held with the rest, whatever it asked.
    std::vector<Call> late;
    scheduler_.schedule(recorder(late), &plain_, 0.0f, false, "late");
    runFrames(100);
    EXPECT_TRUE(timer.empty());
    EXPECT_TRUE(late.empty());
    EXPECT_EQ(updates, 30);

    scheduler_.resumeTarget(&plain_);
    EXPECT_FALSE(scheduler_.isTargetPaused(&plain_));
    runFrames(30);
    // 30 frames before the pause and 30 after it make the full second; the 100 between do not
    // count, so the call lands on frame 160.
    EXPECT_EQ(framesOf(timer), std::vector<int>{160});
    EXPECT_EQ(updates, 60);
    EXPECT_EQ(late.size(), 30u);
}

TEST_F(SchedulerTest, PlainTargetStartsPausedOnRequestAndPausingNothingIsANoOp) {
    // Nothing is scheduled for this target yet, so the pause is not recorded and the timer added
    // next runs at once.
    scheduler_.pauseTarget(&other_);
    EXPECT_FALSE(scheduler_.isTargetPaused(&other_));
    std::vector<Call> running;
    scheduler_.schedule(recorder(running), &other_, 0.0f, false, "t");

    std::vector<Call> held;
    scheduler_.schedule(recorder(held), &plain_, 0.0f, true, "t");
    EXPECT_TRUE(scheduler_.isTargetPaused(&plain_));
    runFrames(5);
    EXPECT_EQ(running.size(), 5u);
    EXPECT_TRUE(held.empty());
    scheduler_.resumeTarget(&plain_);
    runFrames(1);
    EXPECT_EQ(framesOf(held), std::vector<int>{6});

    // Once it has nothing left, a target forgets its pause.
    scheduler_.pauseTarget(&plain_);
    scheduler_.unscheduleAllForTarget(&plain_);
    EXPECT_FALSE(scheduler_.isTargetPaused(&plain_));
    held.clear();
    scheduler_.schedule(recorder(held), &plain_, 0.0f, false, "t");
    runFrames(1);
    EXPECT_EQ(held.size(), 1u);
}

TEST_F(SchedulerTest, PausingFromACallbackHoldsTheTargetsLaterTimersThisFrame) {
    std::vector<Call> later;
    // Both timers are due on frame 30, and this one runs first.
    scheduler_.schedule([&](float) { scheduler_.pauseTarget(&plain_); }, &plain_, 0.5f, false, "pause");
    scheduler_.schedule(recorder(later), &plain_, 0.5f, false, "later");
    runFrames(120);
    EXPECT_TRUE(later.empty());
    scheduler_.resumeTarget(&plain_);
    runFrames(1);
    // Held before its turn in the frame of the pause, it fires on the first
    // frame after the resume.
    EXPECT_EQ(framesOf(later), std::vector<int>{121});

    // Pausing itself in a long frame ends that frame's catch-up calls.
    int calls = 0;
    scheduler_.schedule(
        [&](float) {
            ++calls;
            scheduler_.pauseTarget(&other_);
        },
        &other_, 0.1f, false, "self");
    // 1 s would hold about ten calls at 0.1 s; the pause made by the first one must stop the rest.
    scheduler_.update(1.0f);
    EXPECT_EQ(calls, 1);
}

// --- updates ---------------------------------------------------------------------

TEST_F(SchedulerTest, UpdatesRunLowestPriorityFirstThenInSchedulingOrder) {
    int targets[6] = {};
    std::vector<int> order;
    auto mark = [&](int id) { return [&order, id](float) { order.push_back(id); }; };
    scheduler_.scheduleUpdate(&targets[0], mark(0), 5, false);
    scheduler_.scheduleUpdate(&targets[1], mark(1), 0, false);
    scheduler_.scheduleUpdate(&targets[2], mark(2), -1, false);
    scheduler_.scheduleUpdate(&targets[3], mark(3), 0, false);
    scheduler_.scheduleUpdate(&targets[4], mark(4), Scheduler::PRIORITY_SYSTEM, false);
    // Timers come after every update.
    scheduler_.schedule(mark(9), &targets[4], 0.0f, false, "timer");
    runFrames(1);
    // PRIORITY_SYSTEM sorts ahead of -1. Updates 1 and 3 share priority 0 and keep the order in
    // which they were added.
    EXPECT_EQ(order, (std::vector<int>{4, 2, 1, 3, 0, 9}));

    // Re-scheduling moves it and replaces its call-back; no second update.
    order.clear();
    // Priority 5 becomes -5, so this target moves from last among the updates to second.
    scheduler_.scheduleUpdate(&targets[0], mark(50), -5, false);
    scheduler_.unscheduleUpdate(&targets[3]);
    runFrames(1);
    EXPECT_EQ(order, (std::vector<int>{4, 50, 2, 1, 9}));
}

TEST_F(SchedulerTest, UpdatesChangedDuringAFrameTakeEffectSafely) {
    int a = 0;
    int b = 0;
    int c = 0;
    std::vector<std::string> order;
    std::function<void(float)> first = [&](float) {
        order.push_back("a");
        // Replacing its own running call-back and stopping a later one.
        scheduler_.scheduleUpdate(
            &a, [&](float) { order.push_back("a2"); }, 0, false);
        scheduler_.unscheduleUpdate(&b);
        // A lower priority than the running update has its place behind the current position, so c
        // waits for the next frame, where it runs first.
        scheduler_.scheduleUpdate(
            &c, [&](float) { order.push_back("c"); }, -1, false);
    };
    scheduler_.scheduleUpdate(&a, first, 0, false);
    scheduler_.scheduleUpdate(
        &b, [&](float) { order.push_back("b"); }, 1, false);
    runFrames(1);
    // b was stopped before its turn, and the replacement a2 does not run in the frame that set it.
    EXPECT_EQ(order, std::vector<std::string>{"a"});
    runFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "c", "a2"}));
}

// --- targets -------------------------------------------------------------------------

TEST_F(SchedulerTest, SelectorAndKeyTimersAreKeyedByTargetAndName) {
    Ticker first(&frame_);
    Ticker second(&frame_);
    auto tick = engine::schedule_selector(&Ticker::tick);
    auto tock = engine::schedule_selector(&Ticker::tock);
    scheduler_.schedule(tick, &first, 0.5f, false);
    scheduler_.schedule(tock, &first, 1.0f, kForever, 0.0f, false);
    scheduler_.schedule(tick, &second, 1.0f, false);
    std::vector<Call> one;
    std::vector<Call> two;
    std::vector<Call> otherTarget;
    scheduler_.schedule(recorder(one), &plain_, 0.5f, false, "one");
    scheduler_.schedule(recorder(two), &plain_, 1.0f, false, "two");
    scheduler_.schedule(recorder(otherTarget), &other_, 1.0f, false, "one");
    // The same key again renews: still one timer each.
    scheduler_.schedule(tick, &first, 0.5f, false);
    scheduler_.schedule(recorder(one), &plain_, 0.5f, false, "one");

    runFrames(60);
    EXPECT_EQ(first.ticks, (std::vector<int>{30, 60}));
    EXPECT_EQ(first.tocks, std::vector<int>{60});
    EXPECT_EQ(second.ticks, std::vector<int>{60});
    EXPECT_EQ(framesOf(one), (std::vector<int>{30, 60}));
    EXPECT_EQ(framesOf(two), std::vector<int>{60});
    EXPECT_EQ(framesOf(otherTarget), std::vector<int>{60});

    // Each removal must hit one timer: tock on the same object, tick on the other one and the key
    // "one" on other_ all go on.
    scheduler_.unschedule(tick, &first);
    scheduler_.unschedule("one", &plain_);
    EXPECT_FALSE(scheduler_.isScheduled(tick, &first));
    EXPECT_TRUE(scheduler_.isScheduled(tock, &first));
    EXPECT_TRUE(scheduler_.isScheduled(tick, &second));
    EXPECT_FALSE(scheduler_.isScheduled("one", &plain_));
    EXPECT_TRUE(scheduler_.isScheduled("one", &other_));
    runFrames(60);
    // Removed timers stay at two calls from the first 60 frames; tock and "two" reach two only
    // now, by their call on frame 120.
    EXPECT_EQ(first.ticks.size(), 2u);
    EXPECT_EQ(first.tocks.size(), 2u);
    EXPECT_EQ(one.size(), 2u);
    EXPECT_EQ(two.size(), 2u);
}

// --- bad input -----------------------------------------------------------------------

TEST_F(SchedulerTest, BadInputLogsOneLineAndFallsBackSafely) {
    LogCapture capture;
    std::vector<Call> calls;
    // Five calls that cannot be scheduled: no target, an empty key, no call-back, and no target
    // again for a selector and for an update. Each is refused with a line of its own.
    scheduler_.schedule(recorder(calls), nullptr, 1.0f, false, "t");
    scheduler_.schedule(recorder(calls), &plain_, 1.0f, false, "");
    scheduler_.schedule(std::function<void(float)>(), &plain_, 1.0f, false, "t");
    scheduler_.schedule(engine::schedule_selector(&Ticker::tick), nullptr, 1.0f, false);
    scheduler_.scheduleUpdate(nullptr, recorder(calls), 0, false);
    EXPECT_EQ(capture.lines.size(), 5u);
    EXPECT_FALSE(scheduler_.isScheduled("", &plain_));
    EXPECT_FALSE(scheduler_.isScheduled("t", &plain_));

    // Below zero counts as zero: every frame, right away.
    capture.lines.clear();
    // Interval and delay are both negative, and each is logged by itself.
    scheduler_.schedule(recorder(calls), &plain_, -2.0f, kForever, -1.0f, false, "negative");
    EXPECT_EQ(capture.lines.size(), 2u);
    capture.lines.clear();
    // NaN counts as a frame of zero length: the every-frame timer is still called, with dt 0,
    // which makes the first of the three calls.
    scheduler_.update(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(capture.lines.size(), 1u);
    runFrames(2);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_FLOAT_EQ(calls.front().dt, 0.0f);
    EXPECT_FLOAT_EQ(calls.back().dt, kFrame);

    // An update started from inside a call-back would run call-backs twice.
    capture.lines.clear();
    int nested = 0;
    scheduler_.schedule(
        [&](float) {
            ++nested;
            // The inner update is refused with one line, while the outer one carries on.
            scheduler_.update(kFrame);
        },
        &other_, 0.0f, false, "nested");
    runFrames(1);
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(capture.lines.size(), 1u);
}

}  // namespace
