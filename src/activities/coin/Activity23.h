#pragma once
// A coin collecting activity: three coins; a restart repeats the voice line, a
// drag hides the lead-in's picture, and coins can be collected while the paused
// flag is set.

#include "activities/coin/CoinCollectingStep.h"

class Activity23 : public CoinCollectingStep {
public:
    static const Layout LAYOUT;

    explicit Activity23(const EpisodeStep& step);

protected:
    ~Activity23() override;
};
