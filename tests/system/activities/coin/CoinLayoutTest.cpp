// The coin activities carry their own rows of the episode: clip, start time,
// successor and marker must agree with the episode table the controller and
// the playhead go by.

#include "tests/system/activities/coin/CoinTestSupport.h"


namespace cointest {
namespace {

struct Row {
    int flow;
    const char* className;
    const char* clip;
    float startTime;
    int nextFlow;
    int marker;
};

std::vector<Row> coinRows() {
    std::vector<Row> rows;
    for (const CoinCollectActivity::Layout* l :
         {&Activity4::LAYOUT, &Activity6::LAYOUT, &Activity11::LAYOUT, &Activity20::LAYOUT,
          &Activity23::LAYOUT, &Activity25::LAYOUT}) {
        rows.push_back(
            {member(l->className).flow, l->className, l->clip, l->startTime, l->nextFlow, l->marker});
    }
    for (const CountingActivity::Layout* l : {&Activity13::LAYOUT, &Activity27::LAYOUT}) {
        rows.push_back({member(l->className).flow, l->className, l->clip, l->startTime, l->nextFlow,
                        l->marker == CountingActivity::NO_MARKER ? EpisodeTable::NO_MARKER : l->marker});
    }
    return rows;
}

TEST(CoinLayoutTest, TheLayoutsAgreeWithTheEpisodeTable) {
    for (const Row& row : coinRows()) {
        SCOPED_TRACE(row.className);
        const EpisodeStep* step = EpisodeTable::stepForFlow(row.flow);
        ASSERT_NE(step, nullptr);
        EXPECT_STREQ(step->className, row.className);
        EXPECT_STREQ(step->clip, row.clip);
        EXPECT_FLOAT_EQ(step->startTime, row.startTime);
        EXPECT_EQ(step->nextFlow, row.nextFlow);
        EXPECT_EQ(step->marker, row.marker);
        EXPECT_EQ(EpisodeTable::playheadNumberForFlow(row.flow), member(row.className).thumbnail);
    }
}

}  // namespace
}  // namespace cointest
