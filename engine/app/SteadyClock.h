/*
 * Declares a concrete clock whose reading is computed out of line.
 */
#pragma once

#include "engine/app/Clock.h"

namespace engine {

class SteadyClock final : public Clock {
public:
    [[nodiscard]] double now() const override;
};

}  // namespace engine
