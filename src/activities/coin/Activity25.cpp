/*
 * Describes a three-coin game as data for the shared base, which keeps a reference to the row
 * rather than a copy, so changing LAYOUT would also change activities already built.
 */
#include "activities/coin/Activity25.h"

const CoinCollectActivity::Layout Activity25::LAYOUT = {
    {"Activity25", "QMTZ_LeadIn26.mp4", 3.0f, /*nextFlow=*/31, /*marker=*/25},
    "int24_BG.png",
    {
        {500.0f, 320.0f, "Skeleton"},
        {280.0f, 150.0f, "House"},
        {500.0f, 150.0f, "House"},
    },
    "KRV_CHNL_035.wav",
    HolderPlacement::CENTRE,
    /*beginClearsPause=*/true,
    /*beginRepeatsVoice=*/true,
    /*moveHidesPlayer=*/true,
    /*touchesWhilePaused=*/true,
};

Activity25::Activity25() : CoinCollectActivity(LAYOUT) {}

Activity25::~Activity25() = default;
