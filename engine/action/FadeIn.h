#pragma once
// Fades a node to fully opaque (opacity 255) over a duration, from the opacity
// it has at the start; callers that want the whole fade set the start
// opacity first.

#include "engine/action/FadeTo.h"

namespace engine {

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);

    [[nodiscard]] FadeIn* clone() const override;
    // A FadeOut of the same duration.
    [[nodiscard]] FadeTo* reverse() const override;

protected:
    explicit FadeIn(float duration);
};

}  // namespace engine
