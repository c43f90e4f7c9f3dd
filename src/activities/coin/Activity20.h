#pragma once
// A coin collecting activity: two coins; a restart repeats the voice line, a
// drag hides the lead-in's picture, and coins can be collected while the paused
// flag is set.

#include "activities/coin/CoinCollectingStep.h"

class Activity20 : public CoinCollectingStep {
public:
    static const Layout LAYOUT;

    explicit Activity20(const EpisodeStep& step);

protected:
    ~Activity20() override;
};
