#include "activities/coin/Activity27.h"

const CountingActivity::Layout Activity27::LAYOUT = {
    /*beginHidesPlayer=*/true,
};

Activity27::Activity27(const EpisodeStep& step) : CountingActivity(step, LAYOUT) {}

Activity27::~Activity27() = default;
