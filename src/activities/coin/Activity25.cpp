/*
 * Differs from Activity23 in its voice line alone, which plays at the start and again on a restart
 * that finds coins still uncollected.
 */
#include "activities/coin/Activity25.h"

const CoinCollectingStep::Layout Activity25::LAYOUT = {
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

Activity25::Activity25(const EpisodeStep& step) : CoinCollectingStep(step, LAYOUT) {}

Activity25::~Activity25() = default;
