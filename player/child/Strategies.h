#pragma once
// Every way the scripted child knows to play, in one table: one strategy per
// activity class, and one for each screen that is not an activity.

#include "player/child/ChildStrategy.h"

#include <memory>
#include <string>

namespace Strategies {

// A fresh strategy for activity class `className`; null when the child does
// not know how to play it.
[[nodiscard]] std::unique_ptr<ChildStrategy> forActivity(const std::string& className);
// The splash and intro clips.
[[nodiscard]] std::unique_ptr<ChildStrategy> forClip();
[[nodiscard]] std::unique_ptr<ChildStrategy> forHome();

}  // namespace Strategies
