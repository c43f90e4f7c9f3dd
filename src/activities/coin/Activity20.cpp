/*
 * Lays two coins at the same points as Activity11 on another picture, but lets drags and releases
 * through while the paused flag is set.
 */
#include "activities/coin/Activity20.h"

const CoinCollectingStep::Layout Activity20::LAYOUT = {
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

Activity20::Activity20(const EpisodeStep& step) : CoinCollectingStep(step, LAYOUT) {}

Activity20::~Activity20() = default;
