#pragma once
// A counting activity: the last of the two; it hides the lead-in's picture
// again on a restart.

#include "activities/coin/CoinCountingStep.h"

class Activity27 : public CoinCountingStep {
public:
    static const Layout LAYOUT;

    explicit Activity27(const EpisodeStep& step);

protected:
    ~Activity27() override;
};
