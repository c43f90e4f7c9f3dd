#pragma once
// A counting activity: the last counting activity; it leaves the playhead marker where it is,
// hides the lead-in's picture again on a restart, and the closing clip (flow
// step 33) follows.

#include "activities/coin/CountingActivity.h"

class Activity27 : public CountingActivity {
public:
    static const Layout LAYOUT;

    Activity27();

protected:
    ~Activity27() override;
};
