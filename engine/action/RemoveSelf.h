#pragma once
// Removes the node it runs on from its parent, as an instant action: the last
// step of a sequence that makes a node go away. With clean-up (the default)
// the node's actions, timers and listeners are dropped too, and the node is
// destroyed unless something else retains it; nothing after this step in the
// same sequence runs then.

#include "engine/action/ActionInstant.h"

namespace engine {

class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);

    void update(float t) override;

    [[nodiscard]] RemoveSelf* clone() const override;
    // A removal cannot be undone by an action: logs and returns null.
    [[nodiscard]] RemoveSelf* reverse() const override;

protected:
    explicit RemoveSelf(bool cleanup);

private:
    bool cleanup_;
};

}  // namespace engine
