#include "player/child/Strategies.h"

#include "player/child/TapPlay.h"
#include "player/child/WatchClip.h"

#include <functional>
#include <map>

namespace Strategies {

namespace {

template <class T>
std::unique_ptr<ChildStrategy> make() {
    return std::make_unique<T>();
}

// Each activity issue adds the classes it builds.
const std::map<std::string, std::function<std::unique_ptr<ChildStrategy>()>>& table() {
    static const std::map<std::string, std::function<std::unique_ptr<ChildStrategy>()>> strategies = {
        {"Activity5_1", make<WatchClip>},   {"Activity8_1", make<WatchClip>},
        {"Activity12_1", make<WatchClip>},  {"Activity22_1", make<WatchClip>},
        {"ActivityOutro", make<WatchClip>},
    };
    return strategies;
}

}  // namespace

std::unique_ptr<ChildStrategy> forActivity(const std::string& className) {
    auto found = table().find(className);
    return found == table().end() ? nullptr : found->second();
}

std::unique_ptr<ChildStrategy> forClip() { return make<WatchClip>(); }

std::unique_ptr<ChildStrategy> forHome() { return make<TapPlay>(); }

}  // namespace Strategies
