/*
 * Describes a two-coin game as data and leaves all behaviour to the base. With touchesWhilePaused
 * set, only the started and finished flags decide whether a drag or release reaches the coins.
 */
#include "activities/coin/Activity20.h"

const CoinCollectActivity::Layout Activity20::LAYOUT = {
    {"Activity20", "QMTZ_LeadIn20.mp4", 5.0f, /*nextFlow=*/25, /*marker=*/20},
    "int27_BG.png",
    {
        {300.0f, 310.0f, "Skeleton"},
        {520.0f, 190.0f, "House"},
    },
    "KRV_CHNL_033.wav",
    HolderPlacement::CENTRE,
    /*beginClearsPause=*/true,
    /*beginRepeatsVoice=*/true,
    /*moveHidesPlayer=*/true,
    /*touchesWhilePaused=*/true,
};

Activity20::Activity20() : CoinCollectActivity(LAYOUT) {}

Activity20::~Activity20() = default;
