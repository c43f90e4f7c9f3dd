#pragma once
// Stands for a step of the episode table that a scenario does not build: it
// carries the step's class name, plays the step's own lead-in from its start
// time and never ends, so the trace and the playhead see the real step.

#include "activity/CActivity.h"
#include "controller/EpisodeTable.h"

namespace testsupport {

class TableStandIn : public CActivity {
public:
    explicit TableStandIn(const EpisodeStep& step)
        : CActivity(step.clip, step.startTime), className_(step.className) {}
    bool updateActivity(float) override { return false; }
    int getNextActivity() override { return EpisodeTable::END_OF_EPISODE; }
    [[nodiscard]] const char* getClassName() const override { return className_; }

    // Null where the table has no such step, as the real factory answers.
    [[nodiscard]] static CActivity* forStep(const EpisodeStep* step) {
        return step != nullptr ? new TableStandIn(*step) : nullptr;
    }
    [[nodiscard]] static CActivity* forFlow(int flow) { return forStep(EpisodeTable::stepForFlow(flow)); }
    [[nodiscard]] static CActivity* forThumbnail(int thumbnail) {
        return forStep(EpisodeTable::stepForPlayhead(thumbnail));
    }

private:
    const char* className_;
};

}  // namespace testsupport
