#include "activity/CActivity.h"
#include "controller/EpisodeTable.h"
#include "controller/KRV_QMTZ_ActivityFactory.h"
#include "engine/app/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FakeHostRuntime.h"
#include "playhead/PlayHead.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

class KRV_QMTZ_ActivityFactoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::resetInstance();
        engine::Director* director = engine::Director::getInstance();
        director->setFrameSize(engine::Size(1280.0f, 720.0f));
        director->setDesignResolutionSize(1280.0f, 720.0f, engine::ResolutionPolicy::NO_BORDER);
        engine::HostRuntime::setCurrent(&fake_);
        factory_.reset(VidletFactory::getVidletFactory(VIDLET_QMTZ));
        ASSERT_NE(factory_, nullptr);
    }
    void TearDown() override {
        factory_.reset();
        PlayHead::destroyInstance();
        engine::AutoreleasePool::current().clear();
        engine::HostRuntime::setCurrent(nullptr);
        engine::Director::resetInstance();
    }

    // Checks a created activity against the table entry it stands for, then
    // releases it; answers its class name, or "" for null.
    static std::string checkAndRelease(CActivity* activity, const EpisodeStep* step) {
        if (activity == nullptr) {
            return "";
        }
        EXPECT_NE(step, nullptr);
        EXPECT_EQ(activity->getReferenceCount(), 1u) << "the caller owns the one reference";
        EXPECT_EQ(activity->getParent(), nullptr);
        if (step != nullptr) {
            EXPECT_STREQ(activity->getClassName(), step->className);
            EXPECT_EQ(activity->getVideoFileName(), step->clip);
            EXPECT_FLOAT_EQ(activity->getStartTime(), step->startTime);
            EXPECT_EQ(activity->getNextActivity(), step->nextFlow);
        }
        std::string name = activity->getClassName();
        activity->release();
        return name;
    }

    engine::FakeHostRuntime fake_;
    std::unique_ptr<VidletFactory> factory_;
};

TEST_F(KRV_QMTZ_ActivityFactoryTest, OnlyThisEpisodeHasAFactory) {
    for (int name : {0, 1, 3, -2}) {
        EXPECT_EQ(VidletFactory::getVidletFactory(static_cast<VIDLETS_NAME>(name)), nullptr);
    }
}

TEST_F(KRV_QMTZ_ActivityFactoryTest, FlowNumbersBuildTheTablesClasses) {
    std::set<int> built;
    for (int flow = -2; flow <= 40; ++flow) {
        SCOPED_TRACE(flow);
        if (!checkAndRelease(factory_->getActivity(flow), EpisodeTable::stepForFlow(flow)).empty()) {
            built.insert(flow);
        }
    }
    // Every step of the episode; 2 and 21 are no steps.
    std::set<int> steps;
    for (int flow = 1; flow <= 33; ++flow) {
        if (flow != 2 && flow != 21) {
            steps.insert(flow);
        }
    }
    EXPECT_EQ(built, steps);
}

TEST_F(KRV_QMTZ_ActivityFactoryTest, ThumbnailsBuildTheTablesClasses) {
    std::set<int> built;
    for (int thumbnail = -2; thumbnail <= 35; ++thumbnail) {
        SCOPED_TRACE(thumbnail);
        if (!checkAndRelease(factory_->getActivityFromPlayHead(thumbnail),
                             EpisodeTable::stepForPlayhead(thumbnail))
                 .empty()) {
            built.insert(thumbnail);
        }
    }
    std::set<int> thumbnails;
    for (int thumbnail = 1; thumbnail <= 27; ++thumbnail) {
        thumbnails.insert(thumbnail);
    }
    EXPECT_EQ(built, thumbnails);
}

TEST_F(KRV_QMTZ_ActivityFactoryTest, AJumpToThumbnailFiveContinuesWithTheSplitsSecondHalf) {
    CActivity* activity = factory_->getActivityFromPlayHead(5);
    ASSERT_NE(activity, nullptr);
    EXPECT_STREQ(activity->getClassName(), "Activity5_1");
    EXPECT_EQ(activity->getNextActivity(), 6);
    EXPECT_STREQ(EpisodeTable::classNameForFlow(activity->getNextActivity()), "Activity5_2");
    activity->release();
}

}  // namespace
