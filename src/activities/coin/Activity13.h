#pragma once
// A counting activity: the first of the two; its restart leaves the lead-in's
// picture as it is.

#include "activities/coin/CoinCountingStep.h"

class Activity13 : public CoinCountingStep {
public:
    static const Layout LAYOUT;

    explicit Activity13(const EpisodeStep& step);

protected:
    ~Activity13() override;
};
