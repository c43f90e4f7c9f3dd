#pragma once
// This episode's factory. What each number means (class, clip, start time,
// successor, thumbnail, marker) is the data of EpisodeTable; this class finds
// the number's row and makes the row's class, by name, from a registry of
// the classes built into the app, handing the activity its row. A row whose
// class is not registered answers null, like an unknown number.

#include "controller/VidletFactory.h"

class KRV_QMTZ_ActivityFactory : public VidletFactory {
public:
    [[nodiscard]] CActivity* getActivity(int flowNumber) override;
    [[nodiscard]] CActivity* getActivityFromPlayHead(int thumbnailNumber) override;
};
