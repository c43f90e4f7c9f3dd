/*
 * Supplies the counting step's single setting and leaves all behaviour to the base class.
 */
#include "activities/coin/Activity13.h"

const CoinCountingStep::Layout Activity13::LAYOUT = {
    /*beginHidesPlayer=*/false,
};

Activity13::Activity13(const EpisodeStep& step) : CoinCountingStep(step, LAYOUT) {}

Activity13::~Activity13() = default;
