#pragma once
// A coin collecting activity: three coins, laid out as in Activity23 with
// another voice line; a restart repeats it, a drag hides the lead-in's picture,
// and coins can be collected while the paused flag is set.
// Ends with the playhead marker on index 25; flow step 31 follows.

#include "activities/coin/CoinCollectActivity.h"

class Activity25 : public CoinCollectActivity {
public:
    static const Layout LAYOUT;

    Activity25();

protected:
    ~Activity25() override;
};
