#pragma once
// A coin collecting activity: two coins; a restart repeats the voice line, a
// drag hides the lead-in's picture, and coins can be collected while the paused
// flag is set.
// Ends with the playhead marker on index 20; flow step 25 follows.

#include "activities/coin/CoinCollectActivity.h"

class Activity20 : public CoinCollectActivity {
public:
    static const Layout LAYOUT;

    Activity20();

protected:
    ~Activity20() override;
};
