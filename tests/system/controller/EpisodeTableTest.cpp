// The episode table against the episode's numbers written out in
// EpisodeNumbers.h: every flow row, what every thumbnail opens, the
// thumbnail that stands for each step, and the numbers that are no step.

#include "controller/EpisodeTable.h"
#include "tests/system/controller/EpisodeNumbers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using episodenumbers::FLOW_ROWS;
using episodenumbers::Row;

void expectStepIs(const EpisodeStep* step, const Row& row) {
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->flow, row.flow);
    EXPECT_STREQ(step->className, row.className);
    EXPECT_EQ(step->argument, row.argument);
    EXPECT_STREQ(step->clip, row.clip);
    EXPECT_FLOAT_EQ(step->startTime, row.startTime);
    EXPECT_EQ(step->nextFlow, row.nextFlow);
    EXPECT_EQ(step->thumbnail, row.thumbnail);
    EXPECT_EQ(step->marker, row.marker);
}

TEST(EpisodeTableTest, EveryFlowRowHoldsTheEpisodesNumbers) {
    for (const Row& row : FLOW_ROWS) {
        SCOPED_TRACE("flow " + std::to_string(row.flow));
        expectStepIs(EpisodeTable::stepForFlow(row.flow), row);
        EXPECT_STREQ(EpisodeTable::classNameForFlow(row.flow), row.className);
    }
    // Nothing between 1 and 33 is a step that the list above does not hold.
    int steps = 0;
    for (int flow = EpisodeTable::FIRST_FLOW; flow <= EpisodeTable::LAST_FLOW; ++flow) {
        steps += EpisodeTable::stepForFlow(flow) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(steps, static_cast<int>(FLOW_ROWS.size()));
}

TEST(EpisodeTableTest, EveryThumbnailOpensItsRowAndTwoOpenTheirNeighboursClassLaterInTheClip) {
    for (int thumbnail = 1; thumbnail <= 27; ++thumbnail) {
        SCOPED_TRACE("thumbnail " + std::to_string(thumbnail));
        const Row* row = episodenumbers::rowForThumbnail(thumbnail);
        ASSERT_NE(row, nullptr);
        expectStepIs(EpisodeTable::stepForPlayhead(thumbnail), *row);
        EXPECT_STREQ(EpisodeTable::classNameForPlayhead(thumbnail), row->className);
    }
    // Flow and thumbnail numbers part from the sixth step on.
    EXPECT_STREQ(EpisodeTable::classNameForFlow(6), "Activity5_2");
    EXPECT_STREQ(EpisodeTable::classNameForPlayhead(6), "Activity6");
}

TEST(EpisodeTableTest, NoStepHasTheNumbersOutsideTheEpisode) {
    for (int flow : episodenumbers::NOT_A_FLOW) {
        SCOPED_TRACE(flow);
        EXPECT_EQ(EpisodeTable::stepForFlow(flow), nullptr);
        EXPECT_EQ(EpisodeTable::classNameForFlow(flow), nullptr);
        EXPECT_EQ(EpisodeTable::playheadNumberForFlow(flow), EpisodeTable::NO_THUMBNAIL);
    }
    for (int thumbnail : episodenumbers::NOT_A_THUMBNAIL) {
        SCOPED_TRACE(thumbnail);
        EXPECT_EQ(EpisodeTable::stepForPlayhead(thumbnail), nullptr);
        EXPECT_EQ(EpisodeTable::classNameForPlayhead(thumbnail), nullptr);
    }
}

TEST(EpisodeTableTest, EveryStepStandsOnItsThumbnailAndASplitsSecondHalfOnTheFirstHalfs) {
    // Flow -> playhead number: the row's own thumbnail, else the first
    // half's for the second half of a split step, and the last thumbnail for
    // the closing clip.
    const std::vector<std::pair<int, int>> cases = {
        {1, 1},   {3, 3},   {4, 4},   {5, 5},   {6, 5},   {7, 6},   {8, 7},   {9, 8},
        {10, 8},  {11, 9},  {12, 10}, {13, 11}, {14, 12}, {15, 12}, {16, 13}, {17, 14},
        {18, 15}, {19, 16}, {20, 17}, {22, 18}, {23, 19}, {24, 20}, {25, 21}, {26, 22},
        {27, 22}, {28, 23}, {29, 24}, {30, 25}, {31, 26}, {32, 27}, {33, 27},
    };
    ASSERT_EQ(cases.size(), FLOW_ROWS.size());
    for (const auto& [flow, playhead] : cases) {
        SCOPED_TRACE("flow " + std::to_string(flow));
        EXPECT_EQ(EpisodeTable::playheadNumberForFlow(flow), playhead);
    }
}

TEST(EpisodeTableTest, ANormalRunVisitsEveryStepButTwentyTwoAndEndsTheEpisode) {
    std::vector<int> visited;
    for (int flow = 1; flow != EpisodeTable::END_OF_EPISODE && visited.size() < 100;) {
        const EpisodeStep* step = EpisodeTable::stepForFlow(flow);
        ASSERT_NE(step, nullptr) << "flow " << flow << " is reached but is no step";
        visited.push_back(flow);
        flow = step->nextFlow;
    }
    const std::vector<int> expected = {1,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                       17, 18, 19, 20, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33};
    EXPECT_EQ(visited, expected);
}

}  // namespace
