#pragma once
// This episode's factory. What each number means (class, clip, start time,
// successor, thumbnail) is the data of EpisodeTable; this class only maps the
// numbers to the constructors of the activity classes that exist. A number
// whose class is not built yet answers null, like an unknown number.

#include "controller/VidletFactory.h"

class KRV_QMTZ_ActivityFactory : public VidletFactory {
public:
    [[nodiscard]] CActivity* getActivity(int flowNumber) override;
    [[nodiscard]] CActivity* getActivityFromPlayHead(int thumbnailNumber) override;
};
