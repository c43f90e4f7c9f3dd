#pragma once
// The first half of thumbnail 8: the lead-in clip only, with no game; its row
// leads on to the second half. Hides the playhead when the clip ends.
// The step ends on the first update that finds the clip completed; it never
// moves the playhead marker.

#include "activity/CActivity.h"

class Activity8_1 : public CActivity {
public:
    explicit Activity8_1(const EpisodeStep& step);

    bool updateActivity(float dt) override;

protected:
    ~Activity8_1() override;
};
