#pragma once
// Moves a node to a position in its parent's space over a duration.
//
// Rule when code moves the node meanwhile: MoveTo wins. Every step places the
// node on the line from where it stood at the start to the end position, so a
// position set by code lasts until the next step, and the node ends exactly
// at the end position. (MoveBy is the one that adds to code's motion.)

#include "engine/action/ActionInterval.h"
#include "engine/base/Vec2.h"

namespace engine {

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);

    void startWithTarget(Node* target) override;
    void update(float t) override;

    [[nodiscard]] MoveTo* clone() const override;
    // There is no inverse without knowing the start: logs and returns null.
    // Use MoveBy where a way back is needed.
    [[nodiscard]] MoveTo* reverse() const override;

protected:
    MoveTo(float duration, const Vec2& position);

private:
    Vec2 start_;
    Vec2 end_;
};

}  // namespace engine
