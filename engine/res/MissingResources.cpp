/*
 * Forwards each reported miss to one process-wide callback, and drops it while none is installed.
 */
#include "engine/res/MissingResources.h"

#include <utility>

namespace engine {

namespace {
// Built on first use, so it is ready even for a report made during static initialisation.
MissingResources::Observer& observer() {
    static MissingResources::Observer installed;
    return installed;
}
}  // namespace

void MissingResources::report(Kind kind, const std::string& name) {
    if (observer()) {
        observer()(kind, name);
    }
}

MissingResources::Observer MissingResources::setObserver(Observer next) {
    Observer previous = std::move(observer());
    observer() = std::move(next);
    return previous;
}

}  // namespace engine
