/*
 * Turns a flow number or a thumbnail number into a newly allocated activity. The two public
 * methods differ only in the EpisodeTable lookup they use; the row found, or null, goes to
 * `create`, which looks for the row's class name in the registry and calls the function stored
 * beside it. That function passes the same row to the constructor. Nothing is kept between calls,
 * so asking twice for one number makes two separate objects.
 */
#include "controller/KRV_QMTZ_ActivityFactory.h"

#include "activities/coin/Activity11.h"
#include "activities/coin/Activity13.h"
#include "activities/coin/Activity20.h"
#include "activities/coin/Activity23.h"
#include "activities/coin/Activity25.h"
#include "activities/coin/Activity27.h"
#include "activities/coin/Activity4.h"
#include "activities/coin/Activity6.h"
#include "activities/motion/Activity10.h"
#include "activities/motion/Activity12_2.h"
#include "activities/motion/Activity22_2.h"
#include "activities/motion/Activity8_2.h"
#include "activities/touch/Activity15.h"
#include "activities/touch/Activity16.h"
#include "activities/touch/Activity17.h"
#include "activities/touch/Activity18GamePlay.h"
#include "activities/touch/Activity19.h"
#include "activities/touch/Activity21.h"
#include "activities/touch/Activity24.h"
#include "activities/touch/Activity26.h"
#include "activities/touch/Activity7.h"
#include "activities/video/Activity12_1.h"
#include "activities/video/Activity22_1.h"
#include "activities/video/Activity5_1.h"
#include "activities/video/Activity8_1.h"
#include "activities/video/ActivityOutro.h"
#include "activities/voice/Activity14.h"
#include "activities/voice/Activity1_2.h"
#include "activities/voice/Activity3.h"
#include "activities/voice/Activity5_2.h"
#include "activities/voice/Activity9.h"
#include "controller/EpisodeTable.h"
#include "engine/base/Log.h"

#include <cstring>

namespace {

using Make = CActivity* (*)(const EpisodeStep& step);

// Every activity class is made from its row of the episode.
template <class T>
CActivity* make(const EpisodeStep& step) {
    // A plain `new` with no autorelease: the pointer passes through `create` to the caller, who
    // has to release it.
    return new T(step);
}

// Nothing ties the two fields together at compile time: a name set beside another class's `make`
// would build that other class without a log line.
struct Registration {
    const char* className;
    // A bare function pointer, so that the table can be constexpr.
    Make make;
};

// The classes built into this app, by the class names of the episode's rows.
// One line a class, so that adding a class is adding a line.
// clang-format off
constexpr Registration REGISTRY[] = {
    {"Activity1_2", make<Activity1_2>},
    {"Activity3", make<Activity3>},
    {"Activity4", make<Activity4>},
    {"Activity5_1", make<Activity5_1>},
    {"Activity5_2", make<Activity5_2>},
    {"Activity6", make<Activity6>},
    {"Activity7", make<Activity7>},
    {"Activity8_1", make<Activity8_1>},
    {"Activity8_2", make<Activity8_2>},
    {"Activity9", make<Activity9>},
    {"Activity10", make<Activity10>},
    {"Activity11", make<Activity11>},
    {"Activity12_1", make<Activity12_1>},
    {"Activity12_2", make<Activity12_2>},
    {"Activity13", make<Activity13>},
    {"Activity14", make<Activity14>},
    {"Activity15", make<Activity15>},
    {"Activity16", make<Activity16>},
    {"Activity17", make<Activity17>},
    {"Activity18GamePlay", make<Activity18GamePlay>},
    {"Activity19", make<Activity19>},
    {"Activity20", make<Activity20>},
    {"Activity21", make<Activity21>},
    {"Activity22_1", make<Activity22_1>},
    {"Activity22_2", make<Activity22_2>},
    {"Activity23", make<Activity23>},
    {"Activity24", make<Activity24>},
    {"Activity25", make<Activity25>},
    {"Activity26", make<Activity26>},
    {"Activity27", make<Activity27>},
    {"ActivityOutro", make<ActivityOutro>},
};
// clang-format on

// The activity of `step`, or null with a line saying why: the number is no
// step at all, or its class is not built into this app.
CActivity* create(const EpisodeStep* step, const char* caller, const char* numbering, int number) {
    // Tested first because both the loop and the last log line read the row's `className`.
    if (step == nullptr) {
        engine::log("KRV_QMTZ_ActivityFactory::%s: %s %d is no step of the episode; no activity", caller,
                    numbering, number);
        return nullptr;
    }
    // The first match wins, so a second entry of the same name would never be reached. A row of
    // class "Activity3" fails against "Activity1_2", matches the second entry and is built by
    // `make<Activity3>`.
    for (const Registration& registration : REGISTRY) {
        // Compares characters, not pointers, and the whole name with its case: "Activity12" would
        // match neither "Activity12_1" nor "Activity12_2".
        if (std::strcmp(registration.className, step->className) == 0) {
            return registration.make(*step);
        }
    }
    // Here the number is a real step but its class has no entry, so the line also gives the class
    // name to look for in the registry.
    engine::log("KRV_QMTZ_ActivityFactory::%s: %s %d (%s) is not built into this app; no activity", caller,
                numbering, number, step->className);
    return nullptr;
}

}  // namespace

// The two texts serve only the log: if 99 is no step, the line reads "getActivity: flow number 99
// is no step of the episode" after the factory's name.
CActivity* KRV_QMTZ_ActivityFactory::getActivity(int flowNumber) {
    return create(EpisodeTable::stepForFlow(flowNumber), "getActivity", "flow number", flowNumber);
}

CActivity* KRV_QMTZ_ActivityFactory::getActivityFromPlayHead(int thumbnailNumber) {
    return create(EpisodeTable::stepForPlayhead(thumbnailNumber), "getActivityFromPlayHead", "thumbnail",
                  thumbnailNumber);
}
