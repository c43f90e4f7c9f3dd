#include "engine/action/RemoveSelf.h"

#include "engine/base/Log.h"
#include "engine/core/Node.h"

namespace engine {

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* action = new RemoveSelf(cleanup);
    action->autorelease();
    return action;
}

RemoveSelf::RemoveSelf(bool cleanup) : cleanup_(cleanup) {}

void RemoveSelf::update(float /*t*/) {
    if (target_ == nullptr) {
        return;
    }
    // The node may be destroyed inside this call, and this action detached
    // from it: nothing may touch either afterwards.
    Node* node = target_;
    node->removeFromParentAndCleanup(cleanup_);
}

RemoveSelf* RemoveSelf::clone() const { return RemoveSelf::create(cleanup_); }

RemoveSelf* RemoveSelf::reverse() const {
    log("RemoveSelf::reverse: a removal has no reverse; returning null");
    return nullptr;
}

}  // namespace engine
