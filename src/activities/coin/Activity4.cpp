/*
 * Lays out four coins, two of each type; a restart with coins still uncollected begins the game
 * again without the voice line, and a drag leaves the video player's visibility alone.
 */
#include "activities/coin/Activity4.h"

#include "engine/base/Log.h"

const CoinCollectingStep::Layout Activity4::LAYOUT = {
    "int03_BG.png",
    {
        {340.0f, 350.0f, "Skeleton"},
        {525.0f, 360.0f, "House"},
        {310.0f, 180.0f, "Skeleton"},
        {495.0f, 190.0f, "House"},
    },
    "KRV_CHNL_030.wav",
    HolderPlacement::CENTRE,
    /*beginClearsPause=*/true,
    /*beginRepeatsVoice=*/false,
    /*moveHidesPlayer=*/false,
    /*touchesWhilePaused=*/false,
};

Activity4::Activity4(const EpisodeStep& step) : CoinCollectingStep(step, LAYOUT) {}

Activity4::~Activity4() { engine::log("Destruct : ~Activity4"); }
