/*
 * Supplies the counting step with the opposite of Activity13's single setting.
 */
#include "activities/coin/Activity27.h"

const CoinCountingStep::Layout Activity27::LAYOUT = {
    /*beginHidesPlayer=*/true,
};

Activity27::Activity27(const EpisodeStep& step) : CoinCountingStep(step, LAYOUT) {}

Activity27::~Activity27() = default;
