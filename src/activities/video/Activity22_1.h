#pragma once
// The first half of thumbnail 22: the lead-in clip only, with no game; the
// row hands over to its second half (Activity22_2).
// The step ends on the first update that finds the clip completed; it never
// moves the playhead marker.

#include "activity/CActivity.h"

class Activity22_1 : public CActivity {
public:
    explicit Activity22_1(const EpisodeStep& step);

    bool updateActivity(float dt) override;

protected:
    ~Activity22_1() override;
};
