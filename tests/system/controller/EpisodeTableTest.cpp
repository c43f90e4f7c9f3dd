#include "controller/EpisodeTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

TEST(EpisodeTableTest, NoStepHasTheNumbersOutsideTheEpisode) {
    for (int flow : {-1, 0, 2, 21, 34, 35, 1000}) {
        SCOPED_TRACE(flow);
        EXPECT_EQ(EpisodeTable::stepForFlow(flow), nullptr);
        EXPECT_EQ(EpisodeTable::classNameForFlow(flow), nullptr);
        EXPECT_EQ(EpisodeTable::playheadNumberForFlow(flow), EpisodeTable::NO_THUMBNAIL);
    }
    for (int thumbnail : {-5, 0, 28, 34}) {
        SCOPED_TRACE(thumbnail);
        EXPECT_EQ(EpisodeTable::stepForPlayhead(thumbnail), nullptr);
        EXPECT_EQ(EpisodeTable::classNameForPlayhead(thumbnail), nullptr);
    }
}

TEST(EpisodeTableTest, ANormalRunVisitsEveryStepButTwentyTwoAndEndsTheEpisode) {
    std::vector<int> visited;
    for (int flow = 1; flow != EpisodeTable::END_OF_EPISODE && visited.size() < 100;) {
        const EpisodeStep* step = EpisodeTable::stepForFlow(flow);
        ASSERT_NE(step, nullptr) << "flow " << flow << " is reached but is no step";
        EXPECT_EQ(step->flow, flow);
        visited.push_back(flow);
        flow = step->nextFlow;
    }
    std::vector<int> expected = {1};
    for (int flow = 3; flow <= 33; ++flow) {
        if (flow != 21 && flow != 22) {
            expected.push_back(flow);
        }
    }
    EXPECT_EQ(visited, expected);
}

TEST(EpisodeTableTest, EveryThumbnailOpensOneStepAndTheSplitHalvesHaveNone) {
    std::set<int> withoutThumbnail;
    for (int flow = 1; flow <= 33; ++flow) {
        const EpisodeStep* step = EpisodeTable::stepForFlow(flow);
        if (step != nullptr && step->thumbnail == EpisodeTable::NO_THUMBNAIL) {
            withoutThumbnail.insert(flow);
        }
    }
    EXPECT_EQ(withoutThumbnail, (std::set<int>{6, 10, 15, 22, 27, 33}));
    for (int thumbnail = 1; thumbnail <= EpisodeTable::THUMBNAIL_COUNT; ++thumbnail) {
        SCOPED_TRACE(thumbnail);
        const EpisodeStep* step = EpisodeTable::stepForPlayhead(thumbnail);
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(step->thumbnail, thumbnail);
        const EpisodeStep* row = EpisodeTable::stepForFlow(step->flow);
        ASSERT_NE(row, nullptr);
        // The object a thumbnail opens is its flow row's class and clip.
        EXPECT_STREQ(step->className, row->className);
        EXPECT_STREQ(step->clip, row->clip);
        EXPECT_EQ(step->nextFlow, row->nextFlow);
    }
}

TEST(EpisodeTableTest, TwoThumbnailsOpenTheirNeighboursClassLaterInTheClip) {
    struct Case {
        int thumbnail;
        const char* className;
        int argument;
        float startTime;
        int flow;
    };
    const std::vector<Case> cases = {
        {1, "Activity1_2", 1, 0.0f, 1},
        {2, "Activity1_2", 2, 99.0f, 1},
        {17, "Activity17", 0, 105.0f, 20},
        {18, "Activity17", 1, 177.0f, 20},
        {6, "Activity6", EpisodeTable::NO_ARGUMENT, 0.0f, 7},
        {27, "Activity27", EpisodeTable::NO_ARGUMENT, 52.1f, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thumbnail);
        const EpisodeStep* step = EpisodeTable::stepForPlayhead(c.thumbnail);
        ASSERT_NE(step, nullptr);
        EXPECT_STREQ(step->className, c.className);
        EXPECT_EQ(step->argument, c.argument);
        EXPECT_FLOAT_EQ(step->startTime, c.startTime);
        EXPECT_EQ(step->flow, c.flow);
    }
    EXPECT_STREQ(EpisodeTable::classNameForFlow(6), "Activity5_2");
    EXPECT_STREQ(EpisodeTable::classNameForPlayhead(6), "Activity6");
}

TEST(EpisodeTableTest, EveryStepHasAPlayheadNumber) {
    // Flow -> playhead number where the two differ or a step has no
    // thumbnail of its own; every other step keeps its own thumbnail.
    const std::vector<std::pair<int, int>> differing = {
        {6, 5}, {7, 6}, {8, 7}, {9, 8}, {10, 8}, {15, 12}, {22, 18}, {26, 22}, {27, 22}, {32, 27}, {33, 27},
    };
    for (const auto& [flow, playhead] : differing) {
        SCOPED_TRACE(flow);
        EXPECT_EQ(EpisodeTable::playheadNumberForFlow(flow), playhead);
    }
    for (int flow = 1; flow <= 33; ++flow) {
        SCOPED_TRACE(flow);
        const EpisodeStep* step = EpisodeTable::stepForFlow(flow);
        if (step == nullptr) {
            continue;
        }
        const int playhead = EpisodeTable::playheadNumberForFlow(flow);
        ASSERT_GE(playhead, 1);
        ASSERT_LE(playhead, EpisodeTable::THUMBNAIL_COUNT);
        if (step->thumbnail != EpisodeTable::NO_THUMBNAIL) {
            EXPECT_EQ(playhead, step->thumbnail);
        }
    }
}

TEST(EpisodeTableTest, MarkersFollowTheFinishingStep) {
    const std::vector<std::pair<int, int>> markers = {
        {1, 2},
        {3, 3},
        {5, EpisodeTable::NO_MARKER},
        {6, 5},
        {10, 8},
        {20, EpisodeTable::NO_MARKER},
        {22, 18},
        {31, 26},
        {32, EpisodeTable::NO_MARKER},
        {33, EpisodeTable::NO_MARKER},
    };
    for (const auto& [flow, marker] : markers) {
        SCOPED_TRACE(flow);
        ASSERT_NE(EpisodeTable::stepForFlow(flow), nullptr);
        EXPECT_EQ(EpisodeTable::stepForFlow(flow)->marker, marker);
    }
}

}  // namespace
