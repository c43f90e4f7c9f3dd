#include "activities/coin/Activity20.h"

const CoinCollectActivity::Layout Activity20::LAYOUT = {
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

Activity20::Activity20(const EpisodeStep& step) : CoinCollectActivity(step, LAYOUT) {}

Activity20::~Activity20() = default;
