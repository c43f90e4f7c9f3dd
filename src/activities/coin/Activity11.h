#pragma once
// A coin collecting activity: two coins; a restart repeats the voice line and a
// drag hides the lead-in's picture.
// Ends with the playhead marker on index 11; flow step 14 follows.

#include "activities/coin/CoinCollectActivity.h"

class Activity11 : public CoinCollectActivity {
public:
    static const Layout LAYOUT;

    Activity11();

protected:
    ~Activity11() override;
};
