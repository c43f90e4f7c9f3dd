#pragma once
// Makes a node invisible, as an instant action (a step of a sequence).

#include "engine/action/ActionInstant.h"

namespace engine {

class Hide : public ActionInstant {
public:
    static Hide* create();

    void update(float t) override;

    [[nodiscard]] Hide* clone() const override;
    // A Show.
    [[nodiscard]] ActionInstant* reverse() const override;

protected:
    Hide() = default;
};

}  // namespace engine
