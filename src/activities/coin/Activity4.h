#pragma once
// A coin collecting activity: four coins on the picture of the third lead-in.
// Ends with the playhead marker on index 4; flow step 5 follows.

#include "activities/coin/CoinCollectActivity.h"

class Activity4 : public CoinCollectActivity {
public:
    static const Layout LAYOUT;

    Activity4();

protected:
    ~Activity4() override;
};
