#pragma once
// A coin collecting activity: four coins on the picture of the third lead-in.

#include "activities/coin/CoinCollectActivity.h"

class Activity4 : public CoinCollectActivity {
public:
    static const Layout LAYOUT;

    explicit Activity4(const EpisodeStep& step);

protected:
    ~Activity4() override;
};
