// The episode's factory: what a number makes (the class of the episode's
// row, with that row's clip, start time and next flow), null with a log line
// for numbers that are no step, every class the table names built into the
// app, and the hand-over of a new object with one reference to the caller.

#include "activity/CActivity.h"
#include "controller/EpisodeTable.h"
#include "controller/KRV_QMTZ_ActivityFactory.h"
#include "engine/app/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FakeHostRuntime.h"
#include "playhead/PlayHead.h"
#include "tests/support/LogCapture.h"
#include "tests/system/controller/EpisodeNumbers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using episodenumbers::Row;

// Checks the factory from two sides: against rows written out for the tests, which pin the
// expected episode, and against the episode table itself, which shows that each class named there
// can be built. Each made activity comes back with one reference that the test must release. The
// fixture supplies a fresh director and a fake host runtime before it asks for the factory, and
// takes them away only after the factory, the playhead and the autorelease pool are emptied.
class KRV_QMTZ_ActivityFactoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::resetInstance();
        engine::Director* director = engine::Director::getInstance();
        director->setFrameSize(engine::Size(1280.0f, 720.0f));
        director->setDesignResolutionSize(1280.0f, 720.0f, engine::ResolutionPolicy::NO_BORDER);
        engine::HostRuntime::setCurrent(&fake_);
        factory_.reset(VidletFactory::getVidletFactory(VIDLET_QMTZ));
        // An assertion that fails in SetUp keeps the test body from running, so the tests can use
        // factory_ without checking it.
        ASSERT_NE(factory_, nullptr);
    }
    void TearDown() override {
        factory_.reset();
        PlayHead::destroyInstance();
        // Pooled objects are released while the runtime and the director still exist, because
        // their destructors may need either of them.
        engine::AutoreleasePool::current().clear();
        engine::HostRuntime::setCurrent(nullptr);
        engine::Director::resetInstance();
    }

    // Checks a made activity against the episode's row and the hand-over,
    // then releases it.
    static void expectMadeAsRowAndRelease(CActivity* activity, const Row& row) {
        // A failed ASSERT leaves only this helper, not the calling test, so a loop goes on to its
        // next row.
        ASSERT_NE(activity, nullptr);
        // A count of one and absence from the pool belong together: a pooled object would also
        // show one reference, but the pool would release it a second time.
        EXPECT_EQ(activity->getReferenceCount(), 1u) << "the caller owns the one reference";
        EXPECT_FALSE(engine::AutoreleasePool::current().contains(activity)) << "not autoreleased";
        EXPECT_EQ(activity->getParent(), nullptr);
        EXPECT_STREQ(activity->getClassName(), row.className);
        EXPECT_EQ(activity->getVideoFileName(), row.clip);
        EXPECT_FLOAT_EQ(activity->getStartTime(), row.startTime);
        EXPECT_EQ(activity->getNextActivity(), row.nextFlow);
        // The activity keeps the row it was made from: its marker and entry
        // argument are read from there too.
        const EpisodeStep* step = activity->getEpisodeStep();
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(step->marker, row.marker);
        EXPECT_EQ(step->argument, row.argument);
        EXPECT_FALSE(activity->isLoadDirect()) << "a made activity has not been entered yet";
        // Gives up the only reference, which destroys the activity, so the caller must not use its
        // pointer afterwards.
        activity->release();
    }

    // Declared before the runtime and the factory, so it is destroyed after them and goes on
    // capturing while they are taken down.
    testsupport::LogCapture logs_;
    engine::FakeHostRuntime fake_;
    // getVidletFactory hands over a raw pointer, and this takes ownership of it.
    std::unique_ptr<VidletFactory> factory_;
};

TEST_F(KRV_QMTZ_ActivityFactoryTest, OnlyThisEpisodeHasAFactory) {
    for (int name : {0, 1, 3, -2}) {
        EXPECT_EQ(VidletFactory::getVidletFactory(static_cast<VIDLETS_NAME>(name)), nullptr);
    }
}

TEST_F(KRV_QMTZ_ActivityFactoryTest, AFlowNumberMakesItsRowsClassWithItsClipStartAndNextFlow) {
    for (const Row& row : episodenumbers::FLOW_ROWS) {
        // The checks sit in a shared helper, so without the trace a failure would not tell which
        // row it belongs to.
        SCOPED_TRACE("flow " + std::to_string(row.flow));
        expectMadeAsRowAndRelease(factory_->getActivity(row.flow), row);
    }
}

TEST_F(KRV_QMTZ_ActivityFactoryTest, AThumbnailMakesTheClassItOpensWithItsStartTime) {
    for (int thumbnail = 1; thumbnail <= 27; ++thumbnail) {
        SCOPED_TRACE("thumbnail " + std::to_string(thumbnail));
        // The lookup must succeed for each number from 1 to 27; the assertion also protects the
        // dereference below.
        const Row* row = episodenumbers::rowForThumbnail(thumbnail);
        ASSERT_NE(row, nullptr);
        expectMadeAsRowAndRelease(factory_->getActivityFromPlayHead(thumbnail), *row);
    }
}

TEST_F(KRV_QMTZ_ActivityFactoryTest, NumbersThatAreNoStepMakeNothingAndSaySo) {
    for (int flow : episodenumbers::NOT_A_FLOW) {
        SCOPED_TRACE("flow " + std::to_string(flow));
        EXPECT_EQ(factory_->getActivity(flow), nullptr);
        // The text goes on after the number, so a log line for flow 28 cannot pass for one about
        // flow 2.
        EXPECT_TRUE(logs_.contains("getActivity: flow number " + std::to_string(flow) +
                                   " is no step of the episode"));
    }
    for (int thumbnail : episodenumbers::NOT_A_THUMBNAIL) {
        SCOPED_TRACE("thumbnail " + std::to_string(thumbnail));
        EXPECT_EQ(factory_->getActivityFromPlayHead(thumbnail), nullptr);
        EXPECT_TRUE(logs_.contains("getActivityFromPlayHead: thumbnail " + std::to_string(thumbnail) +
                                   " is no step of the episode"));
    }
}

TEST_F(KRV_QMTZ_ActivityFactoryTest, EveryClassTheTableNamesIsBuiltIntoTheApp) {
    // Walks the table itself, not the written-out rows: a row added to the
    // table whose class the registry lacks would make nothing.
    auto expectMadeFrom = [](CActivity* activity, const EpisodeStep* step) {
        // The message reads the step, so callers must pass one that is not null; both loops check
        // that first.
        ASSERT_NE(activity, nullptr) << step->className << " is not registered";
        EXPECT_STREQ(activity->getClassName(), step->className);
        EXPECT_EQ(activity->getNextActivity(), step->nextFlow);
        EXPECT_EQ(activity->getVideoFileName(), step->clip);
        activity->release();
    };
    for (int flow = EpisodeTable::FIRST_FLOW; flow <= EpisodeTable::LAST_FLOW; ++flow) {
        // Flow numbers may have gaps, and a number without a row is skipped. Thumbnails may not,
        // so the second loop asserts that a step exists.
        if (const EpisodeStep* step = EpisodeTable::stepForFlow(flow)) {
            SCOPED_TRACE("flow " + std::to_string(flow));
            expectMadeFrom(factory_->getActivity(flow), step);
        }
    }
    for (int thumbnail = 1; thumbnail <= EpisodeTable::THUMBNAIL_COUNT; ++thumbnail) {
        SCOPED_TRACE("thumbnail " + std::to_string(thumbnail));
        const EpisodeStep* step = EpisodeTable::stepForPlayhead(thumbnail);
        ASSERT_NE(step, nullptr);
        expectMadeFrom(factory_->getActivityFromPlayHead(thumbnail), step);
    }
    // Checked once after both loops, as the capture holds the log lines of the whole test.
    EXPECT_FALSE(logs_.contains("is not built into this app"));
}

TEST_F(KRV_QMTZ_ActivityFactoryTest, AJumpToThumbnailFiveContinuesWithTheSplitsSecondHalf) {
    // Thumbnail 5 opens the first half, whose next flow is 6. Flow 6 is the second half and leads
    // to 7, so a jump plays both halves in order even though they share one thumbnail.
    CActivity* activity = factory_->getActivityFromPlayHead(5);
    ASSERT_NE(activity, nullptr);
    EXPECT_STREQ(activity->getClassName(), "Activity5_1");
    EXPECT_EQ(activity->getNextActivity(), 6);
    activity->release();
    CActivity* next = factory_->getActivity(6);
    ASSERT_NE(next, nullptr);
    EXPECT_STREQ(next->getClassName(), "Activity5_2");
    EXPECT_EQ(next->getNextActivity(), 7);
    next->release();
}

}  // namespace
