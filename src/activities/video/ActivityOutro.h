#pragma once
// The episode's closing clip, with no game and no thumbnail; its row ends the
// episode, and the home screen comes back.
// The step ends on the first update that finds the clip completed; it never
// moves the playhead marker.

#include "activity/CActivity.h"

class ActivityOutro : public CActivity {
public:
    explicit ActivityOutro(const EpisodeStep& step);

    bool updateActivity(float dt) override;

protected:
    ~ActivityOutro() override;
};
