// How every step of the episode is entered, on the simulated host through
// the real controller and the real factory: reached by its flow number the
// step's lead-in plays from the clip's beginning, whatever its start time;
// opened from its thumbnail it starts at the start time, which for
// thumbnails 2 and 18 lies later in their neighbour's clip. One case per
// flow row and per thumbnail, from the numbers written out in
// EpisodeNumbers.h.

#include "controller/KRV_QMTZ_ActivityFactory.h"
#include "tests/support/EpisodeScenario.h"
#include "tests/support/RecordingFactory.h"
#include "tests/system/controller/EpisodeNumbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

using episodenumbers::Row;

// The episode's own factory, with the numbers it was asked for written down.
class EntryFactory : public testsupport::RecordingFactory<EntryFactory> {
protected:
    CActivity* activityForFlow(int flow) override { return episode_.getActivity(flow); }
    CActivity* activityForThumbnail(int thumbnail) override {
        return episode_.getActivityFromPlayHead(thumbnail);
    }

private:
    KRV_QMTZ_ActivityFactory episode_;
};

struct EntryCase {
    bool byThumbnail;
    // The flow number, or the thumbnail number.
    int number;
    Row row;
};

void PrintTo(const EntryCase& c, std::ostream* os) {
    *os << (c.byThumbnail ? "thumbnail " : "flow ") << c.number << " (" << c.row.className << ")";
}

std::vector<EntryCase> entryCases() {
    std::vector<EntryCase> cases;
    for (const Row& row : episodenumbers::FLOW_ROWS) {
        cases.push_back({false, row.flow, row});
    }
    for (int thumbnail = 1; thumbnail <= 27; ++thumbnail) {
        if (const Row* row = episodenumbers::rowForThumbnail(thumbnail)) {
            cases.push_back({true, thumbnail, *row});
        }
    }
    return cases;
}

// Each lead-in lasts this much past the latest start time it is entered at.
constexpr double kClipTail = 3.0;

class EpisodeEntryTest : public testsupport::EpisodeScenario<EntryFactory>,
                         public ::testing::WithParamInterface<EntryCase> {
protected:
    void writeAssets() const override {
        writeLaunchAssets();
        std::map<std::string, double> lengths;
        for (const EntryCase& c : entryCases()) {
            double& length = lengths[c.row.clip];
            length = std::max(length, static_cast<double>(c.row.startTime) + kClipTail);
        }
        for (const auto& [clip, length] : lengths) {
            writeClip(clip, length);
        }
    }
};

TEST_P(EpisodeEntryTest, ByFlowTheLeadInPlaysFromItsBeginningByThumbnailFromItsStartTime) {
    const EntryCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(reachHome());
    if (c.byThumbnail) {
        chooseThumbnail(c.number);
    } else {
        controller()->setScreen(c.number, true, false);
    }
    ASSERT_NE(current(), nullptr);
    // Until the lead-in shows frames, and a little past: the gameplay step
    // stops its clip there as a backdrop, so "playing" is not waited for.
    ASSERT_TRUE(runUntil([] { return player() != nullptr && position() > 0; }, 3.0));
    harness_->stepFrames(3);
    EXPECT_EQ(EntryFactory::last->requests.back(),
              std::string(c.byThumbnail ? "thumb " : "flow ") + std::to_string(c.number));
    EXPECT_EQ(currentClass(), c.row.className);
    EXPECT_EQ(current()->getVideoFileName(), c.row.clip);
    EXPECT_FLOAT_EQ(current()->getStartTime(), c.row.startTime);
    EXPECT_EQ(current()->isLoadDirect(), c.byThumbnail);
    const int from = c.byThumbnail ? static_cast<int>(c.row.startTime * 1000.0f) : 0;
    EXPECT_GE(position(), from);
    EXPECT_LT(position(), from + 1000)
        << (c.byThumbnail ? "from the start time" : "from the clip's beginning");
}

INSTANTIATE_TEST_SUITE_P(Steps, EpisodeEntryTest, ::testing::ValuesIn(entryCases()),
                         [](const ::testing::TestParamInfo<EntryCase>& info) {
                             return std::string(info.param.byThumbnail ? "Thumbnail" : "Flow") +
                                    std::to_string(info.param.number) + "_" + info.param.row.className;
                         });

}  // namespace
