#pragma once
// The base of the touchable widgets: a node that knows whether it takes
// touches, whether a point in world space falls on its content rectangle, and
// whether it is really on screen (itself and every ancestor visible). It also
// carries the linear-layout parameter that a list view reads when it places
// the widget.
//
// A widget registers no listener of its own: containers (the list view) and
// the code that owns the widget decide what a touch does. The touch flag is
// what they consult.

#include "engine/core/Node.h"
#include "engine/ui/LinearLayoutParameter.h"

namespace engine {

class Widget : public Node {
public:
    static Widget* create();

    // Off by default; the list view turns its own on.
    virtual void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    [[nodiscard]] bool isTouchEnabled() const { return touchEnabled_; }

    // True when `worldPoint` lies on the content rectangle (edges included)
    // in this widget's own space. A widget of zero width or height, or one
    // squashed flat by a zero scale, is hit by nothing.
    [[nodiscard]] virtual bool hitTest(const Vec2& worldPoint) const;

    // False when this widget or any ancestor is hidden.
    [[nodiscard]] bool isVisibleWithAncestors() const;

    // A container reads this when it lays the widget out; changing it on a
    // widget that is already placed takes effect at the container's next
    // layout.
    void setLayoutParameter(const LinearLayoutParameter& parameter) { layoutParameter_ = parameter; }
    [[nodiscard]] const LinearLayoutParameter& getLayoutParameter() const { return layoutParameter_; }

protected:
    Widget() = default;

private:
    bool touchEnabled_ = false;
    LinearLayoutParameter layoutParameter_;
};

}  // namespace engine
