#pragma once
// The episode's closing clip, with no game and no thumbnail; when it ends the
// episode is over and the home screen comes back.
// The step ends on the first update that finds the clip completed; it never
// moves the playhead marker.

#include "activity/CActivity.h"

class ActivityOutro : public CActivity {
public:
    ActivityOutro();

    bool updateActivity(float dt) override;
    [[nodiscard]] int getNextActivity() override;
    [[nodiscard]] const char* getClassName() const override;

protected:
    ~ActivityOutro() override;
};
