#pragma once
// Fades a node to fully transparent (opacity 0) over a duration, from the opacity
// it has at the start; callers that want the whole fade set the start
// opacity first.

#include "engine/action/FadeTo.h"

namespace engine {

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);

    [[nodiscard]] FadeOut* clone() const override;
    // A FadeIn of the same duration.
    [[nodiscard]] FadeTo* reverse() const override;

protected:
    explicit FadeOut(float duration);
};

}  // namespace engine
