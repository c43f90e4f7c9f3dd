#pragma once
// The parts list of a composite action (a sequence, a spawn) as its
// factories take it. A null entry is a caller's slip, such as a create()
// that failed: it is skipped with a log line rather than run, so the
// composite plays what it was given.

#include <span>
#include <vector>

namespace engine {

class FiniteTimeAction;

// The non-null entries of `actions`, in order. `caller` names the factory in
// the log lines; `whenEmpty` says what the composite does when no part is
// left ("the sequence ends on its first step").
[[nodiscard]] std::vector<FiniteTimeAction*> actionParts(std::span<FiniteTimeAction* const> actions,
                                                         const char* caller, const char* whenEmpty);

}  // namespace engine
