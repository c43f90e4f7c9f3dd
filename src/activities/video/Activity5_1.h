#pragma once
// The first half of thumbnail 5: the lead-in clip only, with no game; the
// row hands over to its second half (Activity5_2).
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
