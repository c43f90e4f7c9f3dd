#include "controller/KRV_QMTZ_ActivityFactory.h"

#include "activities/video/Activity12_1.h"
#include "activities/video/Activity22_1.h"
#include "activities/video/Activity5_1.h"
#include "activities/video/Activity8_1.h"
#include "activities/video/ActivityOutro.h"
#include "controller/EpisodeTable.h"
#include "engine/base/Log.h"

namespace {

// Says why a number gives no activity: not a step at all, or a step whose
// class this build does not have.
CActivity* none(const char* caller, const char* numbering, int number, const char* className) {
    if (className == nullptr) {
        engine::log("KRV_QMTZ_ActivityFactory::%s: %s %d is no step of the episode; no activity", caller,
                    numbering, number);
    } else {
        engine::log("KRV_QMTZ_ActivityFactory::%s: %s %d (%s) is not built into this app; no activity",
                    caller, numbering, number, className);
    }
    return nullptr;
}

}  // namespace

CActivity* KRV_QMTZ_ActivityFactory::getActivity(int flowNumber) {
    switch (flowNumber) {
        case 5:
            return new Activity5_1();
        case 9:
            return new Activity8_1();
        case 14:
            return new Activity12_1();
        case 26:
            return new Activity22_1();
        case 33:
            return new ActivityOutro();
        default:
            return none("getActivity", "flow number", flowNumber, EpisodeTable::classNameForFlow(flowNumber));
    }
}

CActivity* KRV_QMTZ_ActivityFactory::getActivityFromPlayHead(int thumbnailNumber) {
    switch (thumbnailNumber) {
        case 5:
            return new Activity5_1();
        case 8:
            return new Activity8_1();
        case 12:
            return new Activity12_1();
        case 22:
            return new Activity22_1();
        default:
            return none("getActivityFromPlayHead", "thumbnail", thumbnailNumber,
                        EpisodeTable::classNameForPlayhead(thumbnailNumber));
    }
}
