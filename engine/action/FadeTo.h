#pragma once
// Changes a node's own opacity (0–255) to a value over a duration, from the
// opacity it had at the start. Children follow only where the node cascades
// its opacity.

#include "engine/action/ActionInterval.h"

#include <cstdint>

namespace engine {

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);

    void startWithTarget(Node* target) override;
    void update(float t) override;

    [[nodiscard]] FadeTo* clone() const override;
    // No inverse without knowing the start: logs and returns null.
    [[nodiscard]] FadeTo* reverse() const override;

protected:
    FadeTo(float duration, std::uint8_t opacity);

private:
    std::uint8_t from_ = 255;
    std::uint8_t to_;
};

}  // namespace engine
