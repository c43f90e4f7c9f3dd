/*
 * Looks up how the child plays a step: a class name leads to a maker function, and the maker
 * builds a new strategy on each call. Because strategies keep counters and timers of their own, a
 * new object per call means that nothing counted in one step carries over to the next. The clip
 * and home makers go round the table, having no activity class to look up.
 */
#include "player/child/Strategies.h"

#include "player/child/BuzzAround.h"
#include "player/child/CollectCoins.h"
#include "player/child/CountCoins.h"
#include "player/child/FlyingGrab.h"
#include "player/child/PixieDustSprinkle.h"
#include "player/child/PullTongue.h"
#include "player/child/PulleyPull.h"
#include "player/child/SprinkleDust.h"
#include "player/child/TapPlay.h"
#include "player/child/TappingCatch.h"
#include "player/child/TentacleGrab.h"
#include "player/child/TickleTentacles.h"
#include "player/child/TiltStrategy.h"
#include "player/child/TurnSpyglass.h"
#include "player/child/WaitForEnd.h"
#include "player/child/WatchClip.h"
#include "player/child/WaterCannonAim.h"

#include <functional>
#include <map>

namespace Strategies {

namespace {

// One signature for every strategy that needs no constructor arguments, so `make<T>` can stand in
// the table as a plain function.
template <class T>
std::unique_ptr<ChildStrategy> make() {
    return std::make_unique<T>();
}

// WaitForEnd takes arguments, so `make<T>` cannot build it. It stores the bare pointers, which
// literals keep valid for the whole program.
std::unique_ptr<ChildStrategy> waitForRecording() {
    return std::make_unique<WaitForEnd>("recording", "made monkey noises");
}

std::unique_ptr<ChildStrategy> waitForPlayback() {
    return std::make_unique<WaitForEnd>("playback", "heard the noises back");
}

// How the child plays each activity class, by the class names of the
// episode's rows.
const std::map<std::string, std::function<std::unique_ptr<ChildStrategy>()>>& table() {
    // Built at the first lookup and constant from then on. A class name listed twice would
    // compile, but the map would keep just one of its entries.
    static const std::map<std::string, std::function<std::unique_ptr<ChildStrategy>()>> strategies = {
        {"Activity5_1", make<WatchClip>},
        {"Activity8_1", make<WatchClip>},
        {"Activity12_1", make<WatchClip>},
        {"Activity22_1", make<WatchClip>},
        {"ActivityOutro", make<WatchClip>},

        {"Activity4", make<CollectCoins>},
        {"Activity6", make<CollectCoins>},
        {"Activity11", make<CollectCoins>},
        {"Activity20", make<CollectCoins>},
        {"Activity23", make<CollectCoins>},
        {"Activity25", make<CollectCoins>},
        {"Activity13", make<CountCoins>},
        {"Activity27", make<CountCoins>},

        {"Activity1_2", make<TurnSpyglass>},
        {"Activity3", make<PullTongue>},
        {"Activity9", make<SprinkleDust>},
        {"Activity5_2", waitForRecording},
        {"Activity14", waitForPlayback},

        {"Activity8_2", make<TiltStrategy>},
        {"Activity12_2", make<TiltStrategy>},
        {"Activity22_2", make<TiltStrategy>},
        {"Activity10", make<BuzzAround>},

        {"Activity7", make<WaterCannonAim>},
        {"Activity15", make<TentacleGrab>},
        {"Activity16", make<PulleyPull>},
        {"Activity17", make<TappingCatch>},
        {"Activity18GamePlay", make<TappingCatch>},
        {"Activity19", make<FlyingGrab>},
        {"Activity21", make<FlyingGrab>},
        {"Activity24", make<TickleTentacles>},
        {"Activity26", make<PixieDustSprinkle>},
    };
    return strategies;
}

}  // namespace

std::unique_ptr<ChildStrategy> forActivity(const std::string& className) {
    auto found = table().find(className);
    // The match is exact: "Activity5_1" gives a strategy, "Activity5" gives null, so the caller
    // has to check the result.
    return found == table().end() ? nullptr : found->second();
}

std::unique_ptr<ChildStrategy> forClip() { return make<WatchClip>(); }

std::unique_ptr<ChildStrategy> forHome() { return make<TapPlay>(); }

}  // namespace Strategies
