#pragma once
// One finger on the screen: where it is, where it was at the previous report
// and where it went down, all in points with the origin at the bottom left.
// The dispatcher makes one per touch id when the finger goes down and updates
// it until it comes up. It knows nothing of nodes; `Node::convertTouchToNodeSpace`
// does the conversion into a node's space.

#include "engine/base/Ref.h"
#include "engine/base/Vec2.h"

namespace engine {

class Touch : public Ref {
public:
    Touch() = default;

    // The first call also sets the start and previous locations; later calls
    // move the current location to the previous one.
    void setTouchInfo(int id, float x, float y);

    [[nodiscard]] int getId() const { return id_; }
    [[nodiscard]] Vec2 getLocation() const { return location_; }
    [[nodiscard]] Vec2 getPreviousLocation() const { return previousLocation_; }
    [[nodiscard]] Vec2 getStartLocation() const { return startLocation_; }
    // Current location minus the previous one.
    [[nodiscard]] Vec2 getDelta() const { return location_ - previousLocation_; }

private:
    int id_ = 0;
    bool started_ = false;
    Vec2 location_;
    Vec2 previousLocation_;
    Vec2 startLocation_;
};

}  // namespace engine
