#pragma once
// The first half of thumbnail 5: the lead-in clip only, with no game; its row
// leads on to the second half.
// The step ends on the first update that finds the clip completed; it never
// moves the playhead marker.

#include "activity/CActivity.h"

class Activity5_1 : public CActivity {
public:
    explicit Activity5_1(const EpisodeStep& step);

    bool updateActivity(float dt) override;

protected:
    ~Activity5_1() override;
};
