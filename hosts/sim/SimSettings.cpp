/*
 * Looks up exact "Class.method" keys in the scripted sets; only isMissing also accepts "Class.*"
 * for a whole class.
 */
#include "hosts/sim/SimSettings.h"

bool SimSettings::isMissing(const std::string& shortClass, const std::string& method) const {
    return missing.count(shortClass + "." + method) != 0 || missing.count(shortClass + ".*") != 0;
}

bool SimSettings::answersNullText(const std::string& shortClass, const std::string& method) const {
    return nullText.count(shortClass + "." + method) != 0;
}
