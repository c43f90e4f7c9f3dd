#pragma once
// A coin collecting activity: four coins on the picture of the third lead-in.

#include "activities/coin/CoinCollectingStep.h"

class Activity4 : public CoinCollectingStep {
public:
    static const Layout LAYOUT;

    explicit Activity4(const EpisodeStep& step);

protected:
    ~Activity4() override;
};
