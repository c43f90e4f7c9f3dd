#pragma once
// The first half of thumbnail 8: the lead-in clip only, with no game. Hides
// the playhead when the clip ends; flow step 10 (Activity8_2) follows.
// The step ends on the first update that finds the clip completed; it never
// moves the playhead marker.

#include "activity/CActivity.h"

class Activity8_1 : public CActivity {
public:
    Activity8_1();

    bool updateActivity(float dt) override;
    [[nodiscard]] int getNextActivity() override;
    [[nodiscard]] const char* getClassName() const override;

protected:
    ~Activity8_1() override;
};
