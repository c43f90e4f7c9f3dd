/*
 * Lays out three coins, one Skeleton and two House, in design points: with a scale factor of 2 the
 * first would be placed at 250, 160.
 */
#include "activities/coin/Activity23.h"

const CoinCollectingStep::Layout Activity23::LAYOUT = {
    "int24_BG.png",
    {
        {500.0f, 320.0f, "Skeleton"},
        {280.0f, 150.0f, "House"},
        {500.0f, 150.0f, "House"},
    },
    "KRV_CHNL_034.wav",
    HolderPlacement::CENTRE,
    /*beginClearsPause=*/true,
    /*beginRepeatsVoice=*/true,
    /*moveHidesPlayer=*/true,
    /*touchesWhilePaused=*/true,
};

Activity23::Activity23(const EpisodeStep& step) : CoinCollectingStep(step, LAYOUT) {}

Activity23::~Activity23() = default;
