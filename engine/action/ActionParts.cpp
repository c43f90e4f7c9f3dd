/*
 * Copies the usable pointers of a list into a new vector, taking no reference on the actions.
 */
#include "engine/action/ActionParts.h"

#include "engine/base/Log.h"

#include <cstddef>

namespace engine {

std::vector<FiniteTimeAction*> actionParts(std::span<FiniteTimeAction* const> actions, const char* caller,
                                           const char* whenEmpty) {
    std::vector<FiniteTimeAction*> parts;
    parts.reserve(actions.size());
    for (std::size_t i = 0; i < actions.size(); ++i) {
        if (actions[i] == nullptr) {
            // The index counts in the caller's list: {a, null, b} logs 1.
            log("%s: action %zu is null; it is skipped", caller, i);
            continue;
        }
        parts.push_back(actions[i]);
    }
    // Also true when every entry was null, after their own log lines.
    if (parts.empty()) {
        log("%s: no actions; %s", caller, whenEmpty);
    }
    return parts;
}

}  // namespace engine
