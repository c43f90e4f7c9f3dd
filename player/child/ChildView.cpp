/*
 * Answers from the scene graph what a viewer would see and where a finger should land. Visibility
 * is judged up the parent chain, and taps go to the harness at the middle of a node's box, so
 * input and clock both come from the same harness.
 */
#include "player/child/ChildView.h"

#include "engine/core/Node.h"
#include "hosts/sim/RunHarness.h"

double ChildView::now() const { return harness_.time(); }

bool ChildView::isShown(const engine::Node* node) {
    return node != nullptr && node->getOpacity() == 255 && isDrawn(node);
}

bool ChildView::isDrawn(const engine::Node* node) {
    if (node == nullptr) {
        return false;
    }
    for (const engine::Node* n = node; n != nullptr; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    return true;
}

std::optional<engine::Vec2> ChildView::centreOf(const engine::Node* node) {
    if (node == nullptr) {
        return std::nullopt;
    }
    // The point is built in the node's own space and the conversion then applies the node's
    // placement: a 100 x 40 box gives (50, 20) before it.
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2.0f, size.height / 2.0f));
}

bool ChildView::tap(const engine::Node* node) {
    std::optional<engine::Vec2> centre = centreOf(node);
    if (!centre) {
        return false;
    }
    harness_.tap(centre->x, centre->y);
    return true;
}
