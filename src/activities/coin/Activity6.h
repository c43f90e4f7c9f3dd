#pragma once
// A coin collecting activity: two coins; its holder is placed in the common
// background's space and its restart leaves the paused flag to resumeActivity.

#include "activities/coin/CoinCollectingStep.h"

class Activity6 : public CoinCollectingStep {
public:
    static const Layout LAYOUT;

    explicit Activity6(const EpisodeStep& step);

protected:
    ~Activity6() override;
};
