/*
 * Sets up a two-coin game whose restart leaves a set paused flag as it is, so touches stay refused
 * until something else clears it.
 */
#include "activities/coin/Activity6.h"

const CoinCollectingStep::Layout Activity6::LAYOUT = {
    "int06_BG.png",
    {
        {132.0f, 295.0f, "Skeleton"},
        {424.0f, 305.0f, "House"},
    },
    "KRV_CHNL_031.wav",
    HolderPlacement::IN_COMMON_BACKGROUND,
    /*beginClearsPause=*/false,
    /*beginRepeatsVoice=*/false,
    /*moveHidesPlayer=*/false,
    /*touchesWhilePaused=*/false,
};

Activity6::Activity6(const EpisodeStep& step) : CoinCollectingStep(step, LAYOUT) {}

Activity6::~Activity6() = default;
