/*
 * Configures a counting game purely through its static row, where NO_MARKER takes the place of a
 * playhead index.
 */
#include "activities/coin/Activity27.h"

const CountingActivity::Layout Activity27::LAYOUT = {
    {"Activity27", "QMTZ_LeadIn28.mp4", 52.1f, /*nextFlow=*/33, /*marker=*/NO_MARKER},
    /*beginHidesPlayer=*/true,
};

Activity27::Activity27() : CountingActivity(LAYOUT) {}

Activity27::~Activity27() = default;
