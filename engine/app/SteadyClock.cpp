/*
 * Reads the monotonic clock in seconds, so later readings never go backwards.
 */
#include "engine/app/SteadyClock.h"

#include <chrono>

namespace engine {

double SteadyClock::now() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace engine
