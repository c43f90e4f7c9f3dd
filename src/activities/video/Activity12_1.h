#pragma once
// The first half of thumbnail 12: the lead-in clip only, with no game. Flow
// step 15 (Activity12_2) follows.
// The step ends on the first update that finds the clip completed; it never
// moves the playhead marker.

#include "activity/CActivity.h"

class Activity12_1 : public CActivity {
public:
    Activity12_1();

    bool updateActivity(float dt) override;
    [[nodiscard]] int getNextActivity() override;
    [[nodiscard]] const char* getClassName() const override;

protected:
    ~Activity12_1() override;
};
