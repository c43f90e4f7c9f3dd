/*
 * Returns a custom event's text by reference, falling back to one shared static string so that the
 * reference stays valid without data.
 */
#include "engine/event/EventCustom.h"

namespace engine {

const std::string& EventCustom::getUserDataText() const {
    static const std::string empty;
    return userData_ ? *userData_ : empty;
}

}  // namespace engine
