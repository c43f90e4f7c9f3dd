/*
 * Picks the concrete factory by comparing the episode id; an id that does not match is logged
 * before null returns.
 */
#include "controller/VidletFactory.h"

#include "controller/KRV_QMTZ_ActivityFactory.h"
#include "engine/base/Log.h"

VidletFactory* VidletFactory::getVidletFactory(VIDLETS_NAME name) {
    if (name == VIDLET_QMTZ) {
        return new KRV_QMTZ_ActivityFactory();
    }
    engine::log("VidletFactory::getVidletFactory: episode %d is not in this app; no factory",
                static_cast<int>(name));
    return nullptr;
}
