#include "activities/coin/Activity13.h"

const CountingActivity::Layout Activity13::LAYOUT = {
    /*beginHidesPlayer=*/false,
};

Activity13::Activity13(const EpisodeStep& step) : CountingActivity(step, LAYOUT) {}

Activity13::~Activity13() = default;
