/*
 * Supplies the data row for a two-coin game and hands it to the shared base, whose constructor
 * reads the coin list at once, so LAYOUT must be initialised before an instance is made.
 */
#include "activities/coin/Activity11.h"

const CoinCollectActivity::Layout Activity11::LAYOUT = {
    {"Activity11", "QMTZ_LeadIn11.mp4", 5.0f, /*nextFlow=*/14, /*marker=*/11},
    "int11_BG.png",
    {
        {300.0f, 310.0f, "Skeleton"},
        {520.0f, 190.0f, "House"},
    },
    "KRV_CHNL_032.wav",
    HolderPlacement::CENTRE,
    /*beginClearsPause=*/true,
    /*beginRepeatsVoice=*/true,
    /*moveHidesPlayer=*/true,
    /*touchesWhilePaused=*/false,
};

Activity11::Activity11() : CoinCollectActivity(LAYOUT) {}

Activity11::~Activity11() = default;
