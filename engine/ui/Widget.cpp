#include "engine/ui/Widget.h"

#include <cmath>

namespace engine {

Widget* Widget::create() {
    auto* widget = new Widget();
    if (!widget->init()) {
        delete widget;
        return nullptr;
    }
    widget->autorelease();
    return widget;
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    const Size& size = getContentSize();
    if (size.width <= 0.0f || size.height <= 0.0f) {
        return false;
    }
    // Inverting a flat transform would log on every touch; a flat widget
    // covers no area, so it simply misses.
    AffineTransform toWorld = getNodeToWorldTransform();
    float determinant = toWorld.a * toWorld.d - toWorld.b * toWorld.c;
    if (!(std::fabs(determinant) > 1e-12f)) {
        return false;
    }
    Vec2 local = toWorld.invert().apply(worldPoint);
    return Rect(0.0f, 0.0f, size.width, size.height).containsPoint(local);
}

bool Widget::isVisibleWithAncestors() const {
    for (const Node* node = this; node != nullptr; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

}  // namespace engine
