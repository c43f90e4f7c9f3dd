#pragma once
// A coin collecting activity: three coins; a restart repeats the voice line, a
// drag hides the lead-in's picture, and coins can be collected while the paused
// flag is set.
// Ends with the playhead marker on index 23; flow step 29 follows.

#include "activities/coin/CoinCollectActivity.h"

class Activity23 : public CoinCollectActivity {
public:
    static const Layout LAYOUT;

    Activity23();

protected:
    ~Activity23() override;
};
