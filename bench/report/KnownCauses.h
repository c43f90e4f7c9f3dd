#pragma once
// What the profiles showed behind a target the report can miss on this
// machine, so that a missed mark comes with its cause and its fix rather
// than a blank. Each entry names the profile it comes from; an entry is
// changed when a new profile says otherwise, never to excuse a new miss.

#include <string>

class KnownCauses {
public:
    // The cause and the fix for `target` (the text the report's miss list
    // uses), or the empty text when no profile has explained it.
    [[nodiscard]] static std::string why(const std::string& target);
};
