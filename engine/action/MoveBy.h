#pragma once
// Moves a node by an offset over a duration.
//
// Rule when code moves the node meanwhile: the motions add up. Each step
// looks at where the node is now, compared with where this action last put
// it, and carries any difference (code's own move) into its path. So a node
// that code nudges 5 points up while a MoveBy runs ends 5 points above the
// MoveBy's end, and two MoveBys on one node add their offsets.

#include "engine/action/ActionInterval.h"
#include "engine/base/Vec2.h"

namespace engine {

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);

    void startWithTarget(Node* target) override;
    void update(float t) override;

    [[nodiscard]] MoveBy* clone() const override;
    // The opposite offset over the same duration.
    [[nodiscard]] MoveBy* reverse() const override;

protected:
    MoveBy(float duration, const Vec2& delta);

private:
    Vec2 delta_;
    // Start of the path, shifted by every move that code made meanwhile.
    Vec2 start_;
    // Where the node stood after this action's last step.
    Vec2 previous_;
};

}  // namespace engine
