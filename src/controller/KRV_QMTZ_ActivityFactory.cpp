/*
 * Turns a flow number or a thumbnail number into a newly built activity through two separate
 * switches. The switches do not read EpisodeTable to choose the class; they repeat its pairing of
 * numbers and classes, so a change to a row's class, argument or thumbnail has to be made here as
 * well. EpisodeTable is asked only when a number has no case, and then just for the class name
 * that decides which message none() logs. The factory keeps no state, and the same number gives a
 * new object each time.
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

namespace {

// Says why a number gives no activity: not a step at all, or a step whose
// class this build does not have.
CActivity* none(const char* caller, const char* numbering, int number, const char* className) {
    // The class name doubles as the test: null means EpisodeTable has no such step. The test also
    // keeps a null pointer away from the %s for the class name in the other message.
    if (className == nullptr) {
        engine::log("KRV_QMTZ_ActivityFactory::%s: %s %d is no step of the episode; no activity", caller,
                    numbering, number);
    } else {
        // Reached when the table names a class but the switch has no case for it. If case 22 were
        // taken out, for example, the log would name Activity18GamePlay here.
        engine::log("KRV_QMTZ_ActivityFactory::%s: %s %d (%s) is not built into this app; no activity",
                    caller, numbering, number, className);
    }
    return nullptr;
}

}  // namespace

CActivity* KRV_QMTZ_ActivityFactory::getActivity(int flowNumber) {
    switch (flowNumber) {
        case 1:
            // The argument 1 has to agree with row 1 of the table; thumbnail 2 builds the same
            // class with 2.
            return new Activity1_2(1);
        case 3:
            return new Activity3();
        case 4:
            return new Activity4();
        case 5:
            return new Activity5_1();
        case 6:
            return new Activity5_2();
        case 7:
            return new Activity6();
        case 8:
            return new Activity7();
        case 9:
            return new Activity8_1();
        case 10:
            return new Activity8_2();
        case 11:
            return new Activity9();
        case 12:
            return new Activity10();
        case 13:
            return new Activity11();
        case 14:
            return new Activity12_1();
        case 15:
            return new Activity12_2();
        case 16:
            return new Activity13();
        case 17:
            return new Activity14();
        case 18:
            return new Activity15();
        case 19:
            return new Activity16();
        case 20:
            // Thumbnail 17 passes this same constant, so both ways in build the activity alike;
            // thumbnail 18 passes another.
            return new Activity17(Activity17::ENTRY_FLOW);
        case 22:
            return new Activity18GamePlay();
        case 23:
            return new Activity19();
        case 24:
            return new Activity20();
        case 25:
            return new Activity21();
        case 26:
            return new Activity22_1();
        case 27:
            return new Activity22_2();
        case 28:
            return new Activity23();
        case 29:
            return new Activity24();
        case 30:
            return new Activity25();
        case 31:
            return new Activity26();
        case 32:
            return new Activity27();
        case 33:
            return new ActivityOutro();
        default:
            // Flow 2, flow 21 and numbers outside 1-33 end here; the table gives null for them, so
            // the log says they are no step.
            return none("getActivity", "flow number", flowNumber, EpisodeTable::classNameForFlow(flowNumber));
    }
}

CActivity* KRV_QMTZ_ActivityFactory::getActivityFromPlayHead(int thumbnailNumber) {
    switch (thumbnailNumber) {
        case 1:
            return new Activity1_2(1);
        case 2:
            return new Activity1_2(2);
        case 3:
            return new Activity3();
        case 4:
            return new Activity4();
        case 5:
            return new Activity5_1();
        case 6:
            // Thumbnail 6 is flow 7: flow 6, Activity5_2, is the second half of a split step and
            // has no case in this switch. From 6 on, the same number means a different activity in
            // the two switches, so a flow number must not be passed here.
            return new Activity6();
        case 7:
            return new Activity7();
        case 8:
            return new Activity8_1();
        case 9:
            return new Activity9();
        case 10:
            return new Activity10();
        case 11:
            return new Activity11();
        case 12:
            return new Activity12_1();
        case 13:
            return new Activity13();
        case 14:
            return new Activity14();
        case 15:
            return new Activity15();
        case 16:
            return new Activity16();
        case 17:
            return new Activity17(Activity17::ENTRY_FLOW);
        case 18:
            return new Activity17(Activity17::ENTRY_SECOND_THUMBNAIL);
        case 19:
            return new Activity19();
        case 20:
            return new Activity20();
        case 21:
            return new Activity21();
        case 22:
            return new Activity22_1();
        case 23:
            return new Activity23();
        case 24:
            return new Activity24();
        case 25:
            return new Activity25();
        case 26:
            return new Activity26();
        case 27:
            // The last thumbnail is flow 32; the closing ActivityOutro, flow 33, is built by
            // getActivity alone.
            return new Activity27();
        default:
            // Thumbnails 1-27 all have a case, so a number that arrives here is outside that range
            // and its class name is null.
            return none("getActivityFromPlayHead", "thumbnail", thumbnailNumber,
                        EpisodeTable::classNameForPlayhead(thumbnailNumber));
    }
}
