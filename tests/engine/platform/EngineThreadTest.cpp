/*
 * Checks the queue that hands work from other threads to the one bound as the engine's. The
 * binding and the queue are static state shared by the tests, so the fixture binds afresh around
 * each one. Tests post, often from a helper thread that is joined before its results are read, and
 * compare what runPending returns with what really ran.
 */
#include "engine/platform/EngineThread.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using engine::EngineThread;

class EngineThreadTest : public ::testing::Test {
protected:
    void SetUp() override { EngineThread::bindToCurrentThread(); }
    // One test ends with the engine bound to a finished thread. Binding again brings it back and
    // drops leftover tasks, whose captured locals are gone by now.
    void TearDown() override { EngineThread::bindToCurrentThread(); }
};

TEST_F(EngineThreadTest, TasksRunOnTheEngineThreadOnlyInOrderAndTheirOwnPostsWaitForTheNextRun) {
    std::vector<std::string> ran;
    std::thread other([&ran] {
        EXPECT_FALSE(EngineThread::isCurrent());
        EXPECT_TRUE(EngineThread::isBound());
        EngineThread::post([&ran] { ran.push_back("first"); });
        EngineThread::post([&ran] {
            ran.push_back("second");
            EngineThread::post([&ran] { ran.push_back("posted while running"); });
        });
        EXPECT_EQ(EngineThread::runPending(), 0u) << "another thread runs nothing";
    });
    // The join orders the helper's work before the reads below, so ran needs no lock.
    other.join();
    EXPECT_TRUE(EngineThread::isCurrent());
    EXPECT_TRUE(ran.empty());

    EXPECT_EQ(EngineThread::runPending(), 2u);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(EngineThread::runPending(), 1u);
    EXPECT_EQ(ran.back(), "posted while running");
}

TEST_F(EngineThreadTest, ANewBindDropsWhatWaitedAndMovesTheEngineToItsThread) {
    bool ran = false;
    EngineThread::post([&ran] { ran = true; });
    std::thread relaunch([&ran] {
        EngineThread::bindToCurrentThread();
        EXPECT_TRUE(EngineThread::isCurrent());
        EXPECT_EQ(EngineThread::runPending(), 0u);
        EXPECT_FALSE(ran);
    });
    relaunch.join();
    EXPECT_FALSE(EngineThread::isCurrent());
    // Zero has two causes here: the new bind emptied the queue, and this thread is no longer the
    // engine's.
    EXPECT_EQ(EngineThread::runPending(), 0u);
}

// A host that keeps calling while no frame runs must not grow the queue for ever.
TEST_F(EngineThreadTest, BeyondTheLimitTasksAreDroppedAndTheNextRunSaysSoOnce) {
    testsupport::LogCapture logs;
    int ran = 0;
    std::thread host([&ran] {
        for (std::size_t i = 0; i < EngineThread::MAX_PENDING + 10; ++i) {
            // post answers true for the first MAX_PENDING calls and false for the last ten, which
            // are dropped.
            EXPECT_EQ(EngineThread::post([&ran] { ++ran; }), i < EngineThread::MAX_PENDING);
        }
    });
    host.join();
    EXPECT_EQ(EngineThread::pendingCount(), EngineThread::MAX_PENDING);
    EXPECT_EQ(EngineThread::droppedCount(), 10u);

    EXPECT_EQ(EngineThread::runPending(), EngineThread::MAX_PENDING);
    EXPECT_EQ(ran, static_cast<int>(EngineThread::MAX_PENDING));
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_NE(logs.lines[0].find("10 call(s)"), std::string::npos) << logs.lines[0];
    EXPECT_EQ(EngineThread::runPending(), 0u);
    EXPECT_EQ(logs.lines.size(), 1u);
}

}  // namespace
