#pragma once
// Stands for a step a scenario does not build: it plays a short clip of its
// own from 0 and never finishes, so that the controller, once that clip shows
// frames, deletes the step before it as it would on the device.

#include "activity/CActivity.h"
#include "controller/EpisodeTable.h"

namespace testsupport {

class StandInStep : public CActivity {
public:
    // The clip every stand-in plays; a scenario's run directory holds it.
    static constexpr const char* CLIP = "next_step_stand_in.mp4";

    explicit StandInStep(int flow) : CActivity(CLIP, 0.0f), flow_(flow) {}
    bool updateActivity(float) override { return false; }
    int getNextActivity() override { return flow_ + 1; }
    [[nodiscard]] const char* getClassName() const override { return "StandInStep"; }
    [[nodiscard]] int flow() const { return flow_; }

    // A stand-in for any number from 1 to `last`, null for any other.
    [[nodiscard]] static CActivity* forNumber(int number, int last = EpisodeTable::LAST_FLOW) {
        return number >= 1 && number <= last ? new StandInStep(number) : nullptr;
    }

private:
    int flow_;
};

}  // namespace testsupport
