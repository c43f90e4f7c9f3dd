#pragma once
// The first half of thumbnail 5: the lead-in clip only, with no game. Flow
// step 6 (Activity5_2) follows.
// The step ends on the first update that finds the clip completed; it never
// moves the playhead marker.

#include "activity/CActivity.h"

class Activity5_1 : public CActivity {
public:
    Activity5_1();

    bool updateActivity(float dt) override;
    [[nodiscard]] int getNextActivity() override;
    [[nodiscard]] const char* getClassName() const override;

protected:
    ~Activity5_1() override;
};
