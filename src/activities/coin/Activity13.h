#pragma once
// A counting activity: the first counting activity; it moves the playhead marker to index 13 when
// the count is over, and flow step 17 follows.

#include "activities/coin/CountingActivity.h"

class Activity13 : public CountingActivity {
public:
    static const Layout LAYOUT;

    Activity13();

protected:
    ~Activity13() override;
};
