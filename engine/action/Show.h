#pragma once
// Makes a node visible, as an instant action (a step of a sequence).

#include "engine/action/ActionInstant.h"

namespace engine {

class Show : public ActionInstant {
public:
    static Show* create();

    void update(float t) override;

    [[nodiscard]] Show* clone() const override;
    // A Hide.
    [[nodiscard]] ActionInstant* reverse() const override;

protected:
    Show() = default;
};

}  // namespace engine
