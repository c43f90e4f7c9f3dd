/*
 * Sets up a two-coin game that ignores drags and releases while the paused flag is set; the base
 * class keeps a reference to this static layout.
 */
#include "activities/coin/Activity11.h"

const CoinCollectingStep::Layout Activity11::LAYOUT = {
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

Activity11::Activity11(const EpisodeStep& step) : CoinCollectingStep(step, LAYOUT) {}

Activity11::~Activity11() = default;
