#pragma once
// A coin collecting activity: two coins; a restart repeats the voice line and a
// drag hides the lead-in's picture.

#include "activities/coin/CoinCollectingStep.h"

class Activity11 : public CoinCollectingStep {
public:
    static const Layout LAYOUT;

    explicit Activity11(const EpisodeStep& step);

protected:
    ~Activity11() override;
};
