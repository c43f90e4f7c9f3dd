/*
 * Configures a counting game purely through its static row; its restart does not ask for the
 * lead-in's picture to be hidden.
 */
#include "activities/coin/Activity13.h"

const CountingActivity::Layout Activity13::LAYOUT = {
    {"Activity13", "QMTZ_LeadIn14.mp4", 46.0f, /*nextFlow=*/17, /*marker=*/13},
    /*beginHidesPlayer=*/false,
};

Activity13::Activity13() : CountingActivity(LAYOUT) {}

Activity13::~Activity13() = default;
