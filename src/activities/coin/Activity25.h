#pragma once
// A coin collecting activity: three coins, laid out as in Activity23 with
// another voice line; a restart repeats it, a drag hides the lead-in's picture,
// and coins can be collected while the paused flag is set.

#include "activities/coin/CoinCollectingStep.h"

class Activity25 : public CoinCollectingStep {
public:
    static const Layout LAYOUT;

    explicit Activity25(const EpisodeStep& step);

protected:
    ~Activity25() override;
};
