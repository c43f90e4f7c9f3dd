#pragma once
// The first half of thumbnail 22: the lead-in clip only, with no game. Flow
// step 27 (Activity22_2) follows.
// The step ends on the first update that finds the clip completed; it never
// moves the playhead marker.

#include "activity/CActivity.h"

class Activity22_1 : public CActivity {
public:
    Activity22_1();

    bool updateActivity(float dt) override;
    [[nodiscard]] int getNextActivity() override;
    [[nodiscard]] const char* getClassName() const override;

protected:
    ~Activity22_1() override;
};
