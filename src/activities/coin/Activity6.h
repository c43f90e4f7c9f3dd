#pragma once
// A coin collecting activity: two coins; its holder is placed in the common
// background's space and its restart leaves the paused flag to resumeActivity.
// Ends with the playhead marker on index 6; flow step 8 follows.

#include "activities/coin/CoinCollectActivity.h"

class Activity6 : public CoinCollectActivity {
public:
    static const Layout LAYOUT;

    Activity6();

protected:
    ~Activity6() override;
};
